#include "foundation/tables/EditorTextTable.h"

#include "foundation/RuntimeError.h"

TGroupedTextTable& EditorTextTable() {
  static TGroupedTextTable table(EditorTextGroupSizes);
  return table;
}

void LoadEditorTextTable(std::span<const char* const> rows) {
  EditorTextTable().Load(rows);
}

TTextRef EditorTextRow(unsigned row) {
  const EditorText::Detail::TSlot slot = EditorText::Detail::SlotOfRow(row);
  if (!slot.valid)
    throw TRuntimeError("Not a text row of the editor text table.");
  return TTextRef(&EditorText::Detail::Table, slot.group, slot.index);
}

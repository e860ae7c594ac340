/*
 * Builds the process-wide text table on first use, fills it from the resource or from ready rows,
 * and turns row numbers into references that carry a group and an entry.
 */
#include "foundation/tables/EditorTextTable.h"

#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"

TGroupedTextTable& EditorTextTable() {
  static TGroupedTextTable table(EditorTextGroupSizes);
  return table;
}

void LoadEditorTextTable(std::span<const char* const> rows) {
  EditorTextTable().Load(rows);
}

void LoadEditorTextTable() {
  // The library has shown its missing-resource box already.
  ResourceManager::TResourcePtr<ResourceManager::TTextResource> text(ResourceManager::AcquireText("ZEditr.txt"));
  if (!text)
    throw TRuntimeError();
  LoadEditorTextTable(text->GetLines());
}

// Rows 0, 1 and 250 are headers and raise; row 251 gives group 2, entry 0.
TTextRef EditorTextRow(unsigned row) {
  const EditorText::Detail::TSlot slot = EditorText::Detail::SlotOfRow(row);
  if (!slot.valid)
    throw TRuntimeError("Not a text row of the editor text table.");
  return TTextRef(&EditorText::Detail::Table, slot.group, slot.index);
}

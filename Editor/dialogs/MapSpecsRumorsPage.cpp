/*
 * Edits the rumours of a working map copy on top of a shared list page. OnInitDialog hands the
 * copy's rumours to the base, and OnOK writes `items` back before comparing the copy with the
 * source.
 */
#include "Editor/dialogs/MapSpecsRumorsPage.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

TMapSpecsRumorsPage::TMapSpecsRumorsPage(const TGameMap* source, TGameMap* copy)
    : TItemListPage(165, EditorText::Shared<166>.c_str(), {IdList, IdAdd, IdEdit, IdRemove, IdRemoveAll, IdListLabel},
                    MaxRumors),
      source(source), copy(copy) {}

void TMapSpecsRumorsPage::CreateControls() { CreateListControls(WS_VISIBLE | WS_TABSTOP | LBS_SORT); }

bool TMapSpecsRumorsPage::OnInitDialog() {
  StartList({EditorText::Entry<26, 0>, EditorText::Entry<26, 1>, EditorText::Entry<26, 2>, EditorText::Entry<26, 3>,
             EditorText::Entry<26, 4>},
            copy->GetRumors());
  return true;
}

// The list sorts by name.
int TMapSpecsRumorsPage::InsertItem(std::size_t index) {
  // Sorting separates rows from indices, so the index is kept as item data: adding "b" and then
  // "a" puts "a" in row 0 with value 1.
  const int item = list.AddString(items[index].name);
  list.SetItemData(item, index);
  return item;
}

std::optional<TRumor> TMapSpecsRumorsPage::RunEditor(const TRumor& rumor) {
  TEditRumorDlg dialog(this, rumor);
  // A cancelled dialog yields no value, which differs from a rumour left unchanged.
  if (dialog.DoModal() != IDOK)
    return std::nullopt;
  return dialog.result;
}

void TMapSpecsRumorsPage::OnOK() {
  copy->SetRumors(items);
  NoteChange(copy->GetRumors() != source->GetRumors());
}

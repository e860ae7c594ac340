#include "Editor/dialogs/MapSpecsRumorsPage.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TMapSpecsRumorsPage::TMapSpecsRumorsPage(const TGameMap* source, TGameMap* copy)
    : TPropsPage(165, EditorText::Shared<166>.c_str()), source(source), copy(copy) {
  MapNotify(IdAdd, BN_CLICKED, [this] { OnAdd(); });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
  MapNotify(IdRemove, BN_CLICKED, [this] { OnRemove(); });
  MapNotify(IdRemoveAll, BN_CLICKED, [this] { OnRemoveAll(); });
  MapNotify(IdList, LBN_SELCHANGE, [this] { EnableItemButtons(list.GetCurSel() >= 0); });
  MapNotify(IdList, LBN_DBLCLK, [this] { OnEdit(); });
  MapNotify(IdList, LBN_DELETEKEY, [this] { OnRemove(); });
}

void TMapSpecsRumorsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  listLabel.Create(this, IdListLabel);
  layout->addWidget(listLabel.GetWidget());
  auto* row = new QHBoxLayout;
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LBS_SORT);
  row->addWidget(list.GetWidget(), 1);
  auto* buttons = new QVBoxLayout;
  addButton.Create(this, IdAdd, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeAllButton.Create(this, IdRemoveAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  for (CButton* b : {&addButton, &editButton, &removeButton, &removeAllButton})
    buttons->addWidget(b->GetWidget());
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row, 1);
}

bool TMapSpecsRumorsPage::OnInitDialog() {
  listLabel.SetWindowText(EditorText::Entry<26, 0>.c_str());
  addButton.SetWindowText(EditorText::Entry<26, 1>.c_str());
  editButton.SetWindowText(EditorText::Entry<26, 2>.c_str());
  removeButton.SetWindowText(EditorText::Entry<26, 3>.c_str());
  removeAllButton.SetWindowText(EditorText::Entry<26, 4>.c_str());
  ClearModified();
  rumors = copy->GetRumors();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (std::size_t i = 0; i < rumors.size(); ++i)
    list.SetItemData(list.AddString(rumors[i].name), i);
  list.SetCurSel(-1);
  addButton.EnableWindow(list.GetCount() < MaxRumors);
  EnableItemButtons(false);
  removeAllButton.EnableWindow(list.GetCount() > 0);
  return true;
}

void TMapSpecsRumorsPage::EnableItemButtons(bool enable) {
  editButton.EnableWindow(enable);
  removeButton.EnableWindow(enable);
}

void TMapSpecsRumorsPage::OnAdd() {
  // The list is full however Add was reached.
  if (rumors.size() >= MaxRumors)
    return;
  TEditRumorDlg dialog(this, TRumor{});
  if (dialog.DoModal() != IDOK)
    return;
  rumors.push_back(dialog.result);
  int item = list.AddString(dialog.result.name);
  list.SetItemData(item, rumors.size() - 1);
  list.SetCurSel(item);
  EnableItemButtons(true);
  addButton.EnableWindow(list.GetCount() < MaxRumors);
  removeAllButton.EnableWindow(true);
}

void TMapSpecsRumorsPage::OnEdit() {
  int item = list.GetCurSel();
  if (item < 0)
    return;
  std::size_t index = list.GetItemData(item);
  if (index >= rumors.size())
    return;
  TEditRumorDlg dialog(this, rumors[index]);
  if (dialog.DoModal() != IDOK)
    return;
  rumors[index] = dialog.result;
  list.DeleteString(item);
  item = list.AddString(dialog.result.name);
  list.SetItemData(item, index);
  list.SetCurSel(item);
}

void TMapSpecsRumorsPage::OnRemove() {
  int item = list.GetCurSel();
  if (item < 0)
    return;
  std::size_t index = list.GetItemData(item);
  if (index >= rumors.size())
    return;
  rumors.erase(rumors.begin() + static_cast<std::ptrdiff_t>(index));
  list.DeleteString(item);
  int count = list.GetCount();
  if (count == 0) {
    addButton.EnableWindow(true);
    EnableItemButtons(false);
    removeAllButton.EnableWindow(false);
    addButton.SetFocus();
    return;
  }
  addButton.EnableWindow(count < MaxRumors);
  for (int i = 0; i < count; ++i)
    if (std::size_t value = list.GetItemData(i); value > index)
      list.SetItemData(i, value - 1);
  list.SetCurSel(item < count ? item : count - 1);
}

void TMapSpecsRumorsPage::OnRemoveAll() {
  if (list.GetCurSel() < 0)
    list.SetCurSel(0);
  for (int n = list.GetCount(); n > 0; --n)
    OnRemove();
}

void TMapSpecsRumorsPage::OnOK() {
  copy->SetRumors(rumors);
  NoteChange(copy->GetRumors() != source->GetRumors());
}

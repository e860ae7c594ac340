/*
 * Lets the user pick what loses the map, a listed object or a number of days, and turns the pick
 * into a condition object. The dialogs work in steps: OnInitDialog fills the list, Show selects an
 * existing condition's value, OnOK reads the selection into a field, and CreateCondition builds
 * from that field without looking at the controls. Show has to follow OnInitDialog, which in the
 * days dialog puts the value back to the first choice.
 */
#include "Editor/dialogs/LossConditionDlg.h"

#include "Editor/dialogs/MapSpecsItems.h"
#include "foundation/tables/EditorTextTable.h"

#include <QVBoxLayout>

// The keys are held by reference, so the caller's vector must outlive the dialog.
TLoseObjectDlg::TLoseObjectDlg(unsigned templateId, const TGameMap* map, const std::vector<TObjectKey>& keys,
                               bool heroes, int listId, int labelId)
    : TLossConditionDlg(templateId), map(map), keys(keys), heroes(heroes), listId(listId), labelId(labelId) {}

void TLoseObjectDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  label.Create(this, labelId);
  objectList.list.Create(this, listId, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  layout->addWidget(label.GetWidget());
  layout->addWidget(objectList.list.GetWidget());
}

bool TLoseObjectDlg::OnInitDialog() {
  label.SetWindowText(heroes ? EditorText::Entry<29, 6>.c_str() : EditorText::Entry<29, 5>.c_str());
  CDialog::OnInitDialog();
  objectList.Fill(*map, keys, heroes);
  return true;
}

std::unique_ptr<TLossCondition> TLoseTownDlg::CreateCondition() const {
  // Uses the key held by objectList, so a new selection counts only after OnOK has read it.
  return std::make_unique<TLCLoseTown>(GetKey());
}

std::unique_ptr<TLossCondition> TLoseHeroDlg::CreateCondition() const {
  return std::make_unique<TLCLoseHero>(GetKey());
}

void TTimeExpiresDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  label.Create(this, IdLabel);
  times.Create(this, IdTimes, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  layout->addWidget(label.GetWidget());
  layout->addWidget(times.GetWidget());
}

bool TTimeExpiresDlg::OnInitDialog() {
  static constexpr std::array<TTextRef, 23> texts = {
    EditorText::Shared<53>, EditorText::Shared<54>, EditorText::Shared<55>, EditorText::Shared<56>,
    EditorText::Shared<57>, EditorText::Shared<58>, EditorText::Shared<59>, EditorText::Shared<60>,
    EditorText::Shared<61>, EditorText::Shared<62>, EditorText::Shared<63>, EditorText::Shared<64>,
    EditorText::Shared<65>, EditorText::Shared<66>, EditorText::Shared<67>, EditorText::Shared<68>,
    EditorText::Shared<69>, EditorText::Shared<70>, EditorText::Shared<71>, EditorText::Shared<72>,
    EditorText::Shared<73>, EditorText::Shared<74>, EditorText::Shared<75>};
  label.SetWindowText(EditorText::Entry<29, 7>.c_str());
  CDialog::OnInitDialog();
  times.ResetContent();
  // The item data is an index into Days, so texts and Days must keep the same length and order.
  for (std::size_t i = 0; i < texts.size(); ++i)
    times.SetItemData(times.AddString(texts[i].c_str()), i);
  times.SetCurSel(0);
  days = Days[0];
  return true;
}

void TTimeExpiresDlg::OnOK() {
  // With nothing selected the index is negative and days stays as it was. That is how an unlisted
  // number given to Show, such as 10, survives OK.
  const int item = times.GetCurSel();
  if (item >= 0 && times.GetItemData(item) < Days.size())
    days = Days[times.GetItemData(item)];
}

std::unique_ptr<TLossCondition> TTimeExpiresDlg::CreateCondition() const {
  return std::make_unique<TLCTimeExpires>(days);
}

void TTimeExpiresDlg::Show(const TLCTimeExpires& condition) {
  days = condition.days;
  // Stays -1 when no choice matches, which clears the selection. For 14 days the match is Days[6],
  // so the item whose data is 6 gets selected.
  int item = -1;
  for (std::size_t i = 0; i < Days.size() && item < 0; ++i)
    if (Days[i] == days)
      item = FindValueItem(times, i);
  times.SetCurSel(item);
}

#include "Editor/dialogs/MapSpecsLossCondPage.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

#include <QVBoxLayout>

#include <new>

TMapSpecsLossCondPage::TMapSpecsLossCondPage(const TGameMap* source, TGameMap* copy,
                                             const std::vector<TObjectKey>& towns,
                                             const std::vector<TObjectKey>& heroes)
    : TPropsPage(203, EditorText::Shared<164>.c_str()), source(source), copy(copy), hasTowns(!towns.empty()),
      hasHeroes(!heroes.empty()) {
  try {
    children = {std::make_unique<TNullLossConditionDlg>(), std::make_unique<TLoseTownDlg>(copy, towns),
                std::make_unique<TLoseHeroDlg>(copy, heroes), std::make_unique<TTimeExpiresDlg>()};
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  for (int id : KindButtonIds)
    MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
}

void TMapSpecsLossCondPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  layout->addWidget(label.GetWidget());
  for (int k = 0; k < KindCount; ++k) {
    kindButtons[k].Create(this, KindButtonIds[k], "",
                          BS_AUTORADIOBUTTON | WS_VISIBLE | (k == 0 ? WS_GROUP | WS_TABSTOP : 0));
    layout->addWidget(kindButtons[k].GetWidget());
  }
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(placeholder.GetWidget(), 1);
}

void TMapSpecsLossCondPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, KindButtonIds[0], selected); }

bool TMapSpecsLossCondPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<29, 0>.c_str());
  static constexpr TTextRef kindTexts[KindCount] = {EditorText::Entry<29, 1>, EditorText::Entry<29, 2>,
                                                    EditorText::Entry<29, 3>, EditorText::Entry<29, 4>};
  for (int k = 0; k < KindCount; ++k)
    kindButtons[k].SetWindowText(kindTexts[k].c_str());
  ClearModified();
  selected = 0;
  const TLossCondition* condition = copy->GetLossCondition();
  CPropertyPage::OnInitDialog();
  if (!hasTowns)
    kindButtons[1].EnableWindow(false);
  if (!hasHeroes)
    kindButtons[2].EnableWindow(false);
  for (auto& child : children) {
    child->CreateOver(this, IdPlaceholder);
    child->ShowWindow(SW_HIDE);
  }
  children[0]->ShowWindow(SW_SHOW);
  if (condition)
    condition->Accept(*this);
  return true;
}

void TMapSpecsLossCondPage::Select(int kind) {
  children[static_cast<std::size_t>(selected)]->ShowWindow(SW_HIDE);
  selected = kind;
  UpdateData(false);
  children[static_cast<std::size_t>(selected)]->ShowWindow(SW_SHOW);
}

void TMapSpecsLossCondPage::OnKindClicked() {
  const int old = selected;
  UpdateData(true);
  if (selected < 0 || selected >= KindCount)
    selected = old;
  children[static_cast<std::size_t>(old)]->ShowWindow(SW_HIDE);
  children[static_cast<std::size_t>(selected)]->ShowWindow(SW_SHOW);
}

void TMapSpecsLossCondPage::VisitTimeExpires(const TLCTimeExpires& c) {
  Select(3);
  static_cast<TTimeExpiresDlg&>(Child(3)).Show(c);
}
void TMapSpecsLossCondPage::VisitLoseHero(const TLCLoseHero& c) {
  Select(2);
  static_cast<TLoseHeroDlg&>(Child(2)).Show(c.hero);
}
void TMapSpecsLossCondPage::VisitLoseTown(const TLCLoseTown& c) {
  Select(1);
  static_cast<TLoseTownDlg&>(Child(1)).Show(c.town);
}

void TMapSpecsLossCondPage::OnOK() {
  TLossConditionDlg& child = Child(selected);
  child.OnOK();
  copy->SetLossCondition(child.CreateCondition());
  const TLossCondition* now = copy->GetLossCondition();
  const TLossCondition* before = source->GetLossCondition();
  NoteChange((now == nullptr) != (before == nullptr) ||
             (now && before && !LossConditionsAreEquivalent(*now, *before)));
}

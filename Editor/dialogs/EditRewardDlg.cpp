#include "Editor/dialogs/EditRewardDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <new>

TEditRewardDlg::TEditRewardDlg(CWnd* parent, const TSeersHut::TReward* current, int formatIndex)
    : CDialog(333, parent) {
  try {
    table = std::make_unique<TKindTable>(formatIndex);
    if (current)
      reward = current->Clone();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  kinds = {&table->none,         &table->experience,     &table->mana,     &table->morale,
           &table->luck,         &table->resource,       &table->primarySkill, &table->secondarySkill,
           &table->artifact,     &table->spell,          &table->creature};
  for (int id : KindIds)
    MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
}

TEditRewardDlg::~TEditRewardDlg() { OnDestroy(); }

void TEditRewardDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  kindLabel.Create(this, IdKindLabel);
  grid->addWidget(kindLabel.GetWidget(), 0, 0, 1, 3);
  for (int k = 0; k < KindCount; ++k) {
    radios[k].Create(this, KindIds[k], "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0));
    grid->addWidget(radios[k].GetWidget(), 1 + k % 4, k / 4);
  }
  AddKindPlaceholder(*this, placeholder, grid, 5, 3);
  layout->addLayout(grid, 1);
  AddModalButtonRow(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Entry<45, 0>.c_str());
}

void TEditRewardDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdFirstKind, selected); }

bool TEditRewardDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  kindLabel.SetWindowText(EditorText::Entry<45, 1>.c_str());
  static constexpr TTextRef kindTexts[KindCount] = {
    EditorText::Entry<45, 2>, EditorText::Entry<45, 3>, EditorText::Entry<45, 4>,  EditorText::Entry<45, 5>,
    EditorText::Entry<45, 6>, EditorText::Entry<45, 7>, EditorText::Entry<45, 8>,  EditorText::Entry<45, 9>,
    EditorText::Entry<45, 10>, EditorText::Entry<45, 11>, EditorText::Entry<45, 12>};
  for (int k = 0; k < KindCount; ++k)
    radios[k].SetWindowText(kindTexts[k].c_str());
  selected = 0;
  CDialog::OnInitDialog();
  if (!CreateKindDialogs(*this, KindWindows())) {
    EndDialog(IDCANCEL);
    return true;
  }
  shown = -1;
  ShowKindDialog(KindWindows(), shown, 0);
  if (reward)
    reward->Accept(*this);
  return true;
}

void TEditRewardDlg::SelectKind(int kind) {
  selected = kind;
  UpdateData(false);
  ShowKindDialog(KindWindows(), shown, kind);
}

void TEditRewardDlg::OnKindClicked() {
  UpdateData(true);
  if (selected >= 0 && selected < KindCount)
    ShowKindDialog(KindWindows(), shown, selected);
}

void TEditRewardDlg::OnOK() {
  CDialog::OnOK();
  if (!IsEnded() || selected < 0 || selected >= KindCount)
    return;
  TRewardTypeDlg& kind = *kinds[selected];
  kind.OnOK();
  try {
    reward = kind.CreateReward();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

void TEditRewardDlg::OnDestroy() {
  if (table)
    for (TRewardTypeDlg* kind : kinds)
      if (kind && kind->IsCreated())
        kind->DestroyWindow();
}

void TEditRewardDlg::VisitCreature(const TSeersHut::TRewardCreature& r) { table->creature.Load(r); SelectKind(10); }
void TEditRewardDlg::VisitSpell(const TSeersHut::TRewardSpell& r) { table->spell.Load(r); SelectKind(9); }
void TEditRewardDlg::VisitArtifact(const TSeersHut::TRewardArtifact& r) { table->artifact.Load(r); SelectKind(8); }
void TEditRewardDlg::VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) {
  table->secondarySkill.Load(r);
  SelectKind(7);
}
void TEditRewardDlg::VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) {
  table->primarySkill.Load(r);
  SelectKind(6);
}
void TEditRewardDlg::VisitResource(const TSeersHut::TRewardResource& r) { table->resource.Load(r); SelectKind(5); }
void TEditRewardDlg::VisitLuck(const TSeersHut::TRewardLuck& r) { table->luck.Load(r); SelectKind(4); }
void TEditRewardDlg::VisitMorale(const TSeersHut::TRewardMorale& r) { table->morale.Load(r); SelectKind(3); }
void TEditRewardDlg::VisitMana(const TSeersHut::TRewardMana& r) { table->mana.Load(r); SelectKind(2); }
void TEditRewardDlg::VisitExperience(const TSeersHut::TRewardExperience& r) {
  table->experience.Load(r);
  SelectKind(1);
}

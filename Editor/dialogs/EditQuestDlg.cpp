#include "Editor/dialogs/EditQuestDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <new>

TEditQuestDlg::TKindTable::TKindTable(TQuestTypeDlg::TClient* client, const TGameMap& map)
    : none(client), experience(client, map.GetFormat()), primarySkills(client, map.GetFormat()),
      defeatHero(client, map), defeatMonster(client, map), artifacts(client, map.GetFormat()),
      creatures(client, map.GetFormat()), resources(client, map.GetFormat()), specificHero(client, map),
      specificPlayer(client, map.GetFormat()) {}

TEditQuestDlg::TEditQuestDlg(CWnd* parent, const TQuest* current, const TGameMap* map)
    : CDialog(325, parent), map(map) {
  try {
    table = std::make_unique<TKindTable>(this, *map);
    if (current)
      quest = current->Clone();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  kinds = {&table->none,      &table->experience, &table->primarySkills, &table->defeatHero,   &table->defeatMonster,
           &table->artifacts, &table->creatures,  &table->resources,     &table->specificHero, &table->specificPlayer};
  for (int id : KindIds)
    MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
}

// The kind dialogs' windows live in ours; they go first.
TEditQuestDlg::~TEditQuestDlg() { OnDestroy(); }

void TEditQuestDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  kindLabel.Create(this, IdKindLabel);
  grid->addWidget(kindLabel.GetWidget(), 0, 0, 1, 2);
  for (int k = 0; k < KindCount; ++k) {
    radios[k].Create(this, KindIds[k], "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0));
    grid->addWidget(radios[k].GetWidget(), 1 + k % 5, k / 5);
  }
  AddKindPlaceholder(*this, placeholder, grid, 6, 2);
  layout->addLayout(grid, 1);
  AddModalButtonRow(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Entry<44, 0>.c_str());
}

void TEditQuestDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdFirstKind, selected); }

std::vector<CDialog*> TEditQuestDlg::KindWindows() const { return {kinds.begin(), kinds.end()}; }

bool TEditQuestDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  kindLabel.SetWindowText(EditorText::Entry<44, 1>.c_str());
  static constexpr TTextRef kindTexts[KindCount] = {
    EditorText::Entry<44, 2>, EditorText::Entry<44, 3>, EditorText::Entry<44, 4>, EditorText::Entry<44, 5>,
    EditorText::Entry<44, 6>, EditorText::Entry<44, 7>, EditorText::Entry<44, 8>, EditorText::Entry<44, 9>,
    EditorText::Entry<44, 31>, EditorText::Entry<44, 32>};
  for (int k = 0; k < KindCount; ++k)
    radios[k].SetWindowText(kindTexts[k].c_str());
  initialising = true;
  selected = 0;
  CDialog::OnInitDialog();
  if (!CreateKindDialogs(*this, KindWindows())) {
    EndDialog(IDCANCEL);
    return true;
  }
  for (int k = 0; k < KindCount; ++k)
    radios[k].EnableWindow(kinds[k]->IsAvailable());
  shown = -1;
  ShowKindDialog(KindWindows(), shown, 0);
  if (quest)
    quest->Accept(*this);
  initialising = false;
  return true;
}

void TEditQuestDlg::EnableOK(TQuestTypeDlg&, bool enable) {
  if (!initialising)
    okButton.EnableWindow(enable);
}

void TEditQuestDlg::SelectKind(int kind) {
  selected = kind;
  UpdateData(false);
  ShowKindDialog(KindWindows(), shown, kind);
  okButton.EnableWindow(kinds[kind]->IsComplete());
}

void TEditQuestDlg::OnKindClicked() {
  UpdateData(true);
  if (selected < 0 || selected >= KindCount)
    return;
  ShowKindDialog(KindWindows(), shown, selected);
  okButton.EnableWindow(kinds[selected]->IsComplete());
}

void TEditQuestDlg::OnOK() {
  // However OK was reached, an incomplete kind builds nothing.
  if (selected < 0 || selected >= KindCount || !kinds[selected]->IsComplete())
    return;
  CDialog::OnOK();
  if (!IsEnded())
    return;
  TQuestTypeDlg& kind = *kinds[selected];
  kind.OnOK();
  try {
    quest = kind.CreateQuest();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

void TEditQuestDlg::OnDestroy() {
  if (table)
    for (TQuestTypeDlg* kind : kinds)
      if (kind && kind->IsCreated())
        kind->DestroyWindow();
  initialising = true;
}

void TEditQuestDlg::VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) {
  table->specificPlayer.Load(q);
  SelectKind(9);
}
void TEditQuestDlg::VisitBeASpecificHero(const TQuestBeASpecificHero& q) {
  table->specificHero.Load(q);
  SelectKind(8);
}
void TEditQuestDlg::VisitBringResources(const TQuestBringResources& q) {
  table->resources.Load(q);
  SelectKind(7);
}
void TEditQuestDlg::VisitBringCreatures(const TQuestBringCreatures& q) {
  table->creatures.Load(q);
  SelectKind(6);
}
void TEditQuestDlg::VisitBringArtifacts(const TQuestBringArtifacts& q) {
  table->artifacts.Load(q);
  SelectKind(5);
}
void TEditQuestDlg::VisitDefeatMonster(const TQuestDefeatMonster& q) {
  table->defeatMonster.Load(q);
  SelectKind(4);
}
void TEditQuestDlg::VisitDefeatHero(const TQuestDefeatHero& q) {
  table->defeatHero.Load(q);
  SelectKind(3);
}
void TEditQuestDlg::VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) {
  table->primarySkills.Load(q);
  SelectKind(2);
}
void TEditQuestDlg::VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) {
  table->experience.Load(q);
  SelectKind(1);
}

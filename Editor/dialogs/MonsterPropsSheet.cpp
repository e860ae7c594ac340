/*
 * Edits a monster on two pages, one for count, disposition, flags and message, the other for
 * resources and an artifact. Each page reads the monster into its own members in OnInitDialog, and
 * in OnOK collects the controls and notes whether anything differs. The pages hold the monster as
 * const and never change it while the sheet is open. After the sheet closes, DoModal lets each
 * modified page write its members back. Both comparisons are therefore made against the monster as
 * it was at the start.
 */
#include "Editor/dialogs/MonsterPropsSheet.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/Monster.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Has no range check: the caller must keep i within the five dispositions. The table is built at
// the first call and then reused.
const TTextRef& DispositionText(int i) {
  static const TTextRef texts[TMonsterPropsGeneralPage::DispositionCount] = {
    EditorText::Entry<30, 6>, EditorText::Entry<30, 7>, EditorText::Entry<30, 8>, EditorText::Entry<30, 9>,
    EditorText::Entry<30, 10>};
  return texts[i];
}

// Entry 0 of this group is the caption of the group box, so resource i takes entry i + 1.
const TTextRef& ResourceText(int i) {
  static const TTextRef texts[ResourceCount] = {EditorText::Entry<31, 1>, EditorText::Entry<31, 2>,
                                                EditorText::Entry<31, 3>, EditorText::Entry<31, 4>,
                                                EditorText::Entry<31, 5>, EditorText::Entry<31, 6>,
                                                EditorText::Entry<31, 7>};
  return texts[i];
}

}  // namespace

TMonsterPropsGeneralPage::TMonsterPropsGeneralPage(const TMonster* monster, int formatIndex)
    : TPropsPage(TemplateId, GeneralPageTitle()), monster(monster), formatIndex(formatIndex),
      field(countEdit, spin, randomRadio, givenRadio, choice, MaxMonsterCount) {
  MapNotify(IdCount, EN_KILLFOCUS, [this] { field.OnKillFocus(); });
  MapNotify(IdRandom, BN_CLICKED, [this] { field.OnChoice(GroupChoice()); });
  MapNotify(IdGiven, BN_CLICKED, [this] { field.OnChoice(GroupChoice()); });
}

void TMonsterPropsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* nameRow = new QHBoxLayout;
  nameLabel.Create(this, IdNameLabel);
  name.Create(this, IdName);
  nameRow->addWidget(nameLabel.GetWidget());
  nameRow->addWidget(name.GetWidget(), 1);
  layout->addLayout(nameRow);

  countGroup.Create(this, IdCountGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* countGrid = new QGridLayout(countGroup.GetWidget());
  randomRadio.Create(this, IdRandom, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  givenRadio.Create(this, IdGiven, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  countEdit.Create(this, IdCount, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(this, IdSpin);
  // As the buddy of the edit, the spin's arrows change the number shown there.
  spin.SetBuddy(&countEdit);
  // WS_GROUP here closes the group of the two count radios before it.
  flag1Box.Create(this, IdFlag1, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  countGrid->addWidget(randomRadio.GetWidget(), 0, 0);
  countGrid->addWidget(givenRadio.GetWidget(), 1, 0);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(countEdit.GetWidget());
  countRow->addWidget(spin.GetWidget());
  countGrid->addLayout(countRow, 1, 1);
  countGrid->addWidget(flag1Box.GetWidget(), 2, 0, 1, 2);
  layout->addWidget(countGroup.GetWidget());

  dispositionGroup.Create(this, IdDispositionGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* dispositionGrid = new QGridLayout(dispositionGroup.GetWidget());
  for (int i = 0; i < DispositionCount; ++i) {
    // Only the first radio starts a group, so the five exclude each other but not the count
    // radios, and the checked one's index is the disposition value itself.
    dispositionRadios[i].Create(this, IdDisposition0 + i, "",
                                BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    // The first three radios fill the left column and the rest the right: radio 4 lands in row 1,
    // column 1.
    dispositionGrid->addWidget(dispositionRadios[i].GetWidget(), i < 3 ? i : i - 3, i < 3 ? 0 : 1);
  }
  layout->addWidget(dispositionGroup.GetWidget());

  flag0Box.Create(this, IdFlag0, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  layout->addWidget(flag0Box.GetWidget());
  messageLabel.Create(this, IdMessageLabel);
  messageEdit.Create(this, IdMessage, MessageEditStyle);
  layout->addWidget(messageLabel.GetWidget());
  layout->addWidget(messageEdit.GetWidget(), 1);
}

void TMonsterPropsGeneralPage::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IdRandom, choice);
  DDX_Radio(dx, IdDisposition0, disposition);
  DDX_Check(dx, IdFlag0, flag0);
  DDX_Check(dx, IdFlag1, flag1);
}

bool TMonsterPropsGeneralPage::OnInitDialog() {
  nameLabel.SetWindowText(EditorText::Entry<30, 0>.c_str());
  countGroup.SetWindowText(EditorText::Entry<30, 1>.c_str());
  randomRadio.SetWindowText(EditorText::Entry<30, 2>.c_str());
  givenRadio.SetWindowText(EditorText::Entry<30, 3>.c_str());
  flag1Box.SetWindowText(EditorText::Entry<30, 4>.c_str());
  dispositionGroup.SetWindowText(EditorText::Entry<30, 5>.c_str());
  for (int i = 0; i < DispositionCount; ++i)
    dispositionRadios[i].SetWindowText(DispositionText(i).c_str());
  flag0Box.SetWindowText(EditorText::Entry<30, 11>.c_str());
  messageLabel.SetWindowText(EditorText::Entry<30, 12>.c_str());

  ClearModified();
  name.SetWindowText(monster->GetTypeName());
  count = monster->GetCount();
  // A count of zero means random and selects the first radio; a count of 12 selects the second and
  // is shown in the edit.
  choice = count != 0 ? 1 : 0;
  disposition = monster->GetBehaviour();
  flag0 = monster->GetFlag(0) ? 1 : 0;
  flag1 = monster->GetFlag(1) ? 1 : 0;
  message = monster->GetMessage();
  // This shows the radios and check boxes from the members through DoDataExchange, so the members
  // are loaded before it. The count and the message are not part of that exchange and are set by
  // hand below.
  CPropertyPage::OnInitDialog();
  field.Show(count, MaxDigits, MaxMonsterCount);
  // The message is held with other line breaks than the edit control uses. OnOK converts them back
  // before comparing, otherwise an untouched text of several lines could look changed.
  messageEdit.SetWindowText(ToEditLineBreaks(message));
  LimitMessageEdit(messageEdit, formatIndex);
  return true;
}

void TMonsterPropsGeneralPage::OnOK() {
  // Fetches the radios and check boxes first, because the disposition test and the comparison
  // below use those members.
  UpdateData(true);
  message = FromEditLineBreaks(messageEdit.GetWindowText());
  count = field.Read();
  // A disposition the file held outside the five radios stays as it was.
  if (disposition < 0)
    disposition = monster->GetBehaviour();
  // The flags are kept as int for DDX_Check, so they are turned into bool before they meet the
  // monster's flags.
  NoteChange(count != monster->GetCount() || disposition != monster->GetBehaviour() ||
             (flag0 != 0) != monster->GetFlag(0) || (flag1 != 0) != monster->GetFlag(1) ||
             message != monster->GetMessage());
}

// Writes the members that OnOK collected, so it is meant to run after OnOK. It copies every value,
// including those that did not change.
void TMonsterPropsGeneralPage::WriteBack(TMonster& target) const {
  target.SetCount(count);
  target.SetBehaviour(disposition);
  target.SetFlag(0, flag0 != 0);
  target.SetFlag(1, flag1 != 0);
  target.SetMessage(message);
}

TMonsterPropsTreasurePage::TMonsterPropsTreasurePage(const TMonster* monster, int formatIndex)
    : TPropsPage(TemplateId, EditorText::Shared<170>.c_str()), monster(monster), formatIndex(formatIndex) {}

void TMonsterPropsTreasurePage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GetWidget());
  for (int i = 0; i < ResourceCount; ++i) {
    rows[i].Create(*this, IdLabel0 + i, IdAmount0 + i, IdSpin0 + i);
    // The first four resources start at grid column 0 and the others at column 3: resource 5 goes
    // to row 1, column 3.
    rows[i].AddTo(grid, i < 4 ? i : i - 4, i < 4 ? 0 : 3);
  }
  layout->addWidget(group.GetWidget());
  auto* artifactRow = new QHBoxLayout;
  artifactLabel.Create(this, IdArtifactLabel);
  // The list sorts by name, so a position does not tell the artifact. Each item carries its value,
  // and selection goes through that value both ways.
  artifactList.Create(this, IdArtifact, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
  artifactRow->addWidget(artifactLabel.GetWidget());
  artifactRow->addWidget(artifactList.GetWidget(), 1);
  layout->addLayout(artifactRow);
  layout->addStretch();
}

bool TMonsterPropsTreasurePage::OnInitDialog() {
  group.SetWindowText(EditorText::Entry<31, 0>.c_str());
  for (int i = 0; i < ResourceCount; ++i)
    rows[i].label.SetWindowText(ResourceText(i).c_str());
  artifactLabel.SetWindowText(EditorText::Entry<31, 8>.c_str());
  ClearModified();
  // Loads working copies; the edits are filled from them below and read again only in OnOK.
  amounts = monster->GetResources();
  artifact = monster->GetArtifact();
  CPropertyPage::OnInitDialog();
  for (int i = 0; i < ResourceCount; ++i) {
    rows[i].amount.LimitText(MaxDigits);
    rows[i].amount.SetWindowText(std::to_string(amounts[i]));
    rows[i].spin.SetRange32(0, SpinMax);
  }
  artifactList.ResetContent();
  AddValueItem(artifactList, EditorText::Shared<8>.c_str(), -1);
  // The format limits how many artifacts are considered, and the second test drops single ones
  // within that range.
  for (int a = 0; a < ListedArtifactCount(formatIndex); ++a)
    if (IsListableArtifact(a))
      AddValueItem(artifactList, ArtifactTraits[a].name, a);
  // An artifact the list lacks shows no selection and is kept.
  SelectItemOfValue(artifactList, artifact);
  return true;
}

void TMonsterPropsTreasurePage::OnOK() {
  bool differs = false;
  for (int i = 0; i < ResourceCount; ++i) {
    amounts[i] = ParseCount(rows[i].amount.GetWindowText());
    // The loop does not stop at the first difference, because WriteBack needs all amounts parsed.
    // If only resource 0 changed, the others are still read from their edits.
    differs = differs || amounts[i] != monster->GetResource(i);
  }
  // The monster's own artifact is the fallback when the list has no selection, so one that the
  // list cannot show survives OK.
  artifact = SelectedValue(artifactList, monster->GetArtifact());
  NoteChange(differs || artifact != monster->GetArtifact());
}

void TMonsterPropsTreasurePage::WriteBack(TMonster& target) const {
  for (int i = 0; i < ResourceCount; ++i)
    target.SetResource(i, amounts[i]);
  target.SetArtifact(artifact);
}

TMonsterPropsSheet::TMonsterPropsSheet(CWnd* parent, TMonster* monster, int formatIndex)
    : TPropsSheet(ClassSheetCaption(54), parent), monster(monster) {
  // The sheet keeps pointers to its pages so that it can reach them again once the dialog has
  // closed.
  general = &AddOwnedPage<TMonsterPropsGeneralPage>(monster, formatIndex);
  treasure = &AddOwnedPage<TMonsterPropsTreasurePage>(monster, formatIndex);
}

int TMonsterPropsSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  // The modified state decides, not the dialog's result. OnInitDialog clears it and OnOK notes the
  // outcome of its comparison, so a page whose values equal the monster's writes nothing. Each
  // page is judged alone: a changed artifact does not cause the general page to be written.
  if (general->IsModified())
    general->WriteBack(*monster);
  if (treasure->IsModified())
    treasure->WriteBack(*monster);
  return result;
}

/*
 * Edits one hero's army, artifacts, biography, skills and spells on separate property pages. A
 * page takes its value from copy, the sheet's working hero, and its OnOK writes value and
 * customise flag back there, then compares copy with received to note whether anything changed.
 * OnCustomise only enables or disables the army editor; on the other pages it also swaps the
 * hero's own value with the default. It remembers the last state, so a repeated command does
 * nothing. The skill and spells pages take most of this from THeroCustomisedPage.
 */
#include "Editor/dialogs/HeroPropsPages.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/HeroValueEditors.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Ids.h"

#include <QHBoxLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <new>

namespace {

bool IsTicked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

} // namespace

// ---- Creatures

THeroPropsCreaturesPage::THeroPropsCreaturesPage(THeroPropsCreaturesPageParentSheet* sheet, const THero* received,
                                                 THero* copy, int formatIndex, bool randomChoices)
    : TPropsPage(TemplateId, EditorText::Shared<162>.c_str()), sheet(sheet), received(received), copy(copy) {
  // Only the object is made here; its window waits for CreateOver in OnInitDialog. Passing the
  // page as client lets the army editor report through OnStackCountChanged.
  army = NewUnique<TArmyDlg>(static_cast<TArmyDlgClient*>(this), &copy->GetArmy(), formatIndex, randomChoices);
  MapCommand(IdCustomise, [this] { OnCustomise(); });
}

void THeroPropsCreaturesPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  customise.Create(this, IdCustomise, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  placeholder.Create(this, ChildEditorPlaceholderId);
  formationGroup.Create(this, IdFormationGroup, "", BS_GROUPBOX | WS_VISIBLE);
  // WS_GROUP opens the radio group at loose, so DDX_Radio numbers loose 0 and tight 1.
  loose.Create(this, IdLoose, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE | WS_TABSTOP);
  tight.Create(this, IdTight, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  auto* radios = new QHBoxLayout(formationGroup.GroupBox());
  radios->addWidget(loose.GetWidget());
  radios->addWidget(tight.GetWidget());
  radios->addStretch();
  layout->addWidget(customise.GetWidget());
  layout->addWidget(placeholder.GetWidget());
  layout->addWidget(formationGroup.GetWidget());
  layout->addStretch();
}

void THeroPropsCreaturesPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdLoose, formation); }

bool THeroPropsCreaturesPage::OnInitDialog() {
  customise.SetWindowText(EditorText::Shared<187>.c_str());
  formationGroup.SetWindowText(EditorText::Entry<20, 0>.c_str());
  loose.SetWindowText(EditorText::Entry<20, 1>.c_str());
  tight.SetWindowText(EditorText::Entry<20, 2>.c_str());
  ClearModified();
  // Set before the base call, which runs the data exchange that moves formation into the radio
  // buttons.
  formation = copy->GetFormation() ? 1 : 0;
  CPropertyPage::OnInitDialog();
  if (!army->CreateOver(this, ChildEditorPlaceholderId))
    throw TRuntimeError();
  const bool custom = copy->IsCustom(CustomArmy);
  armyEnabled = true;
  if (!custom) {
    army->Enable(false);
    armyEnabled = false;
  }
  // The tick comes last: until then OnStackCountChanged finds the box off, so no count reported
  // during set-up can touch the OK button.
  customise.SetCheck(custom ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void THeroPropsCreaturesPage::OnDestroy() {
  if (army && army->IsCreated())
    army->DestroyWindow();
}

// An empty army is invalid input only while the box is ticked. The sheet counts these calls, so
// just the crossing of zero is passed on: 0 to 1 enables OK, 1 to 2 does nothing, 1 to 0 disables
// it.
void THeroPropsCreaturesPage::OnStackCountChanged(int newCount, int oldCount) {
  if (!IsTicked(customise))
    return;
  if (newCount > 0 && oldCount == 0)
    sheet->EnableOK();
  else if (newCount == 0 && oldCount > 0)
    sheet->DisableOK();
}

void THeroPropsCreaturesPage::OnCustomise() {
  if (IsTicked(customise) && !armyEnabled) {
    army->Enable(true);
    armyEnabled = true;
    if (army->OccupiedCount() == 0)
      sheet->DisableOK();
  } else if (!IsTicked(customise) && armyEnabled) {
    // With the box off an empty army is no longer invalid input, so its hold on OK is given up.
    if (army->OccupiedCount() == 0)
      sheet->EnableOK();
    army->Enable(false);
    armyEnabled = false;
  }
}

void THeroPropsCreaturesPage::OnOK() {
  UpdateData(true);
  // The army editor must fill result before it is read below. The army is stored whether or not
  // the box is ticked; the flag alone records that choice.
  army->OnOK();
  const bool custom = IsTicked(customise);
  copy->SetCustom(CustomArmy, custom);
  copy->SetArmy(army->result);
  copy->SetFormation(formation == 1);
  NoteChange(copy->IsCustom(CustomArmy) != received->IsCustom(CustomArmy) || !(copy->GetArmy() == received->GetArmy()) ||
             copy->GetFormation() != received->GetFormation());
}

// ---- Artifacts

THeroPropsArtifactsPage::THeroPropsArtifactsPage(const THero* received, THero* copy, int formatIndex)
    : TPropsPage(TemplateId, EditorText::Shared<174>.c_str()), received(received), copy(copy),
      formatIndex(formatIndex) {
  MapCommand(IdCustomise, [this] { OnCustomise(); });
}

void THeroPropsArtifactsPage::CreateControls() {
  LayOutCustomisedEditor(*this, customise, IdCustomise, placeholder);
}

void THeroPropsArtifactsPage::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IdCustomise, customiseState); }

bool THeroPropsArtifactsPage::OnInitDialog() {
  customise.SetWindowText(EditorText::Shared<187>.c_str());
  ClearModified();
  customiseState = copy->IsCustom(CustomArtifacts) ? 1 : 0;
  customArtifacts = copy->GetArtifacts();
  CPropertyPage::OnInitDialog();
  editor = NewUnique<TArtifactsDlg>(this, formatIndex, ChildEditorPlaceholderId);
  editor->SetArtifacts(customiseState ? customArtifacts : defaultArtifacts);
  if (!customiseState)
    editor->Enable(false);
  return true;
}

// Before the editor exists the value is only kept, and OnInitDialog shows it later. With the box
// ticked the hero's own artifacts stay on show, and the new default appears once the box goes off.
void THeroPropsArtifactsPage::SetDefaultArtifacts(const THeroArtifacts& artifacts) {
  defaultArtifacts = artifacts;
  if (editor && !customiseState)
    editor->SetArtifacts(defaultArtifacts);
}

void THeroPropsArtifactsPage::OnCustomise() {
  const int was = customiseState;
  customiseState = IsTicked(customise) ? 1 : 0;
  if (customiseState && !was) {
    editor->Enable(true);
    editor->SetArtifacts(customArtifacts);
  } else if (!customiseState && was) {
    // Read the editor before the default overwrites it, or the hero's own artifacts would be lost
    // when the box is ticked again.
    customArtifacts = editor->GetArtifacts();
    editor->SetArtifacts(defaultArtifacts);
    editor->Enable(false);
  }
}

void THeroPropsArtifactsPage::OnOK() {
  // Refreshes customiseState from the box. When it is off the editor holds the default, so it is
  // not read, and the artifacts last kept in customArtifacts are stored beside the cleared flag.
  UpdateData(true);
  if (customiseState)
    customArtifacts = editor->GetArtifacts();
  copy->SetCustom(CustomArtifacts, customiseState != 0);
  copy->SetArtifacts(customArtifacts);
  NoteChange(copy->IsCustom(CustomArtifacts) != received->IsCustom(CustomArtifacts) ||
             !(copy->GetArtifacts() == received->GetArtifacts()));
}

// ---- Biography

THeroPropsBiographyPage::THeroPropsBiographyPage(const THero* received, THero* copy, int formatIndex)
    : TPropsPage(TemplateId, EditorText::Entry<47, 0>.c_str()), received(received), copy(copy),
      formatIndex(formatIndex) {
  MapCommand(IdCustomise, [this] { OnCustomise(); });
}

void THeroPropsBiographyPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  customise.Create(this, IdCustomise, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  text.Create(this, IdText, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  layout->addWidget(customise.GetWidget());
  layout->addWidget(text.GetWidget(), 1);
}

bool THeroPropsBiographyPage::OnInitDialog() {
  customise.SetWindowText(EditorText::Entry<47, 1>.c_str());
  ClearModified();
  customText = ToEditLineBreaks(copy->GetBiography());
  customState = copy->IsCustom(CustomBiography);
  CPropertyPage::OnInitDialog();
  customise.SetCheck(customState ? BST_CHECKED : BST_UNCHECKED);
  // The first edition stores no biographies of its own.
  if (formatIndex == 0)
    customise.EnableWindow(false);
  text.SetWindowText(customState ? customText : defaultText);
  text.EnableWindow(customState);
  return true;
}

void THeroPropsBiographyPage::SetDefaultBiography(const std::string& biography) {
  defaultText = ToEditLineBreaks(biography);
  // With the box ticked the edit holds the hero's own text, which must not be replaced. An edit
  // not yet created gets the default from OnInitDialog.
  if (!customState && text.IsCreated())
    text.SetWindowText(defaultText);
}

void THeroPropsBiographyPage::OnCustomise() {
  const bool on = IsTicked(customise);
  if (on && !customState) {
    text.SetWindowText(customText);
    text.EnableWindow(true);
  } else if (!on && customState) {
    customText = text.GetWindowText();
    text.EnableWindow(false);
    text.SetWindowText(defaultText);
  }
  customState = on;
}

// Unlike the artifacts, the hero's own biography is not kept in the copy once the box is off: an
// empty string is stored instead.
void THeroPropsBiographyPage::OnOK() {
  if (customState) {
    customText = text.GetWindowText();
    copy->SetCustom(CustomBiography, true);
    copy->SetBiography(FromEditLineBreaks(customText));
  } else {
    copy->SetCustom(CustomBiography, false);
    copy->SetBiography(std::string());
  }
  NoteChange(copy->IsCustom(CustomBiography) != received->IsCustom(CustomBiography) ||
             copy->GetBiography() != received->GetBiography());
}

// ---- Primary skills

THeroPropsPriSkillsPage::THeroPropsPriSkillsPage(const THero* received, THero* copy, int formatIndex)
    : THeroCustomisedPage(TemplateId, EditorText::Entry<52, 0>.c_str(), IdCustomise, EditorText::Entry<52, 1>,
                          received, copy, formatIndex) {}

bool THeroPropsPriSkillsPage::OnInitDialog() {
  // A default set before this point would be lost, so TIdentifiedHeroPropsSheet loads the defaults
  // after the pages are made.
  defaultValue = TPrimarySkills();
  THeroCustomisedPage::OnInitDialog();
  // Only the last edition stores a hero's own primary skills.
  if (formatIndex < 2)
    customise.EnableWindow(false);
  return true;
}

// ---- Secondary skills

THeroPropsSecSkillsPage::THeroPropsSecSkillsPage(const THero* received, THero* copy)
    : THeroCustomisedPage(TemplateId, EditorText::Shared<163>.c_str(), IdCustomise, EditorText::Shared<187>,
                          received, copy, 0) {}

// ---- Spells

THeroPropsSpellsPage::THeroPropsSpellsPage(const THero* received, THero* copy, int formatIndex)
    : THeroCustomisedPage(TemplateId, EditorText::Entry<53, 0>.c_str(), IdCustomise, EditorText::Entry<53, 1>,
                          received, copy, formatIndex) {}

// At index 0 the box is locked but keeps the tick the base call gave it, so OnOK writes the stored
// flag back as it was.
bool THeroPropsSpellsPage::OnInitDialog() {
  THeroCustomisedPage::OnInitDialog();
  if (formatIndex == 0)
    customise.EnableWindow(false);
  return true;
}

// Unlike the base version, this does not read the editor when the box goes off, so customValue
// keeps what OnInitDialog read. A hero opened with one spell and given a second shows the first
// alone after the box goes off and on.
void THeroPropsSpellsPage::OnCustomise() {
  const bool on = IsTicked(customise);
  if (on && !customState) {
    // The hero's own spells as the sheet opened: ticks made in between are gone.
    editor->EnableChecks(true);
    editor->SetSpells(customValue);
  } else if (!on && customState) {
    editor->SetSpells(defaultValue);
    editor->EnableChecks(false);
  }
  customState = on;
}

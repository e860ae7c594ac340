/*
 * Lets the user choose a town's standard or custom garrison and its formation. The army editor is
 * built from the source map's town, while the check box and radios start from the sheet's map
 * copy. The editor's window is laid over a placeholder and stays enabled only while the custom box
 * is checked. OK writes everything to the copy's town and compares the flags with the unedited
 * town to decide whether anything changed.
 */
#include "Editor/dialogs/TownPropsGarrisonPage.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"
#include "model/Town.h"

#include <QVBoxLayout>

namespace {
constexpr int RandomTownClass = 77;
}

TTownPropsGarrisonPage::TTownPropsGarrisonPage(const TGameMap* source, TGameMap* copy, int level, int index)
    : TPropsPage(TemplateId, EditorText::Shared<171>.c_str()), source(source), copy(copy), level(level), index(index),
      unedited(dynamic_cast<const TTown*>(source->GetLevel(level).GetObject(index))) {
  // The editor reads the garrison of the town handed in: the copy's town may be
  // replaced while the sheet is open (editing the visiting hero assigns a new copy).
  try {
    army = std::make_unique<TArmyDlg>(&unedited->GetGarrison(), copy->GetFormat(),
                                      unedited->GetObjectClass() == RandomTownClass);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  MapNotify(IdCustom, BN_CLICKED, [this] { OnCustomClicked(); });
}

// Looks the town up again on each call, so no pointer into the copy outlives a replacement of its
// town.
TTown* TTownPropsGarrisonPage::CopyTown() const {
  return dynamic_cast<TTown*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

void TTownPropsGarrisonPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  customBox.Create(this, IdCustom, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(customBox.GetWidget());
  formationGroup.Create(this, IdFormationGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inGroup = new QHBoxLayout(formationGroup.GetWidget());
  // WS_GROUP starts the radio group here, so DDX_Radio counts this button as 0 and the grouped one
  // as 1.
  spreadRadio.Create(this, IdSpread, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  groupedRadio.Create(this, IdGrouped, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  inGroup->addWidget(spreadRadio.GetWidget());
  inGroup->addWidget(groupedRadio.GetWidget());
  layout->addWidget(formationGroup.GetWidget());
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(placeholder.GetWidget(), 1);
}

void TTownPropsGarrisonPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdSpread, formation); }

bool TTownPropsGarrisonPage::OnInitDialog() {
  customBox.SetWindowText(EditorText::Shared<187>.c_str());
  formationGroup.SetWindowText(EditorText::Entry<40, 0>.c_str());
  spreadRadio.SetWindowText(EditorText::Entry<40, 1>.c_str());
  groupedRadio.SetWindowText(EditorText::Entry<40, 2>.c_str());
  ClearModified();
  const TTown* town = CopyTown();
  const bool custom = town->HasFlag(TownCustomGarrison);
  // Set before the base OnInitDialog, whose data exchange checks the radio that matches this
  // value.
  formation = town->HasFlag(TownFormation) ? 1 : 0;
  CPropertyPage::OnInitDialog();
  // The army window is created only if it does not exist yet, so a repeated initialization keeps
  // the one already there.
  if (!army->GetWidget() && !army->CreateOver(this, IdPlaceholder))
    return false;
  customBox.SetCheck(custom ? BST_CHECKED : BST_UNCHECKED);
  if (!custom)
    army->Enable(false);
  return true;
}

void TTownPropsGarrisonPage::OnCustomClicked() {
  const bool on = customBox.GetCheck() != 0;
  if (on != army->IsWindowEnabled())
    army->Enable(on);
}

// UpdateData brings the chosen radio into formation, and the army editor's OnOK runs before its
// result and modified are read. The army is stored even with the custom box clear; the flag alone
// tells the two cases apart.
void TTownPropsGarrisonPage::OnOK() {
  UpdateData(true);
  army->OnOK();
  TTown* town = CopyTown();
  town->SetFlag(TownCustomGarrison, customBox.GetCheck() != 0);
  town->SetGarrison(army->result);
  town->SetFlag(TownFormation, formation == 1);
  NoteChange(town->HasFlag(TownCustomGarrison) != unedited->HasFlag(TownCustomGarrison) || army->modified ||
             town->HasFlag(TownFormation) != unedited->HasFlag(TownFormation));
}

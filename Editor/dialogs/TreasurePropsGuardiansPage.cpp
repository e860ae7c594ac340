/*
 * Shows a check box for whether a treasure is guarded, with an army dialog laid over the
 * placeholder below it. The box switches the army dialog on and off, and OnOK keeps both results
 * for the owner to fetch; the page itself only reads the treasure.
 */
#include "Editor/dialogs/TreasurePropsGuardiansPage.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/Treasure.h"

#include <QVBoxLayout>

TTreasurePropsGuardiansPage::TTreasurePropsGuardiansPage(const TTreasure* treasure, int formatIndex, unsigned helpId)
    : TPropsPage(TemplateId, EditorText::Shared<173>.c_str()), treasure(treasure) {
  try {
    army = std::make_unique<TArmyDlg>(&treasure->GetGuards(), formatIndex, false);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  SetHelpID(helpId);
  MapNotify(IdGuarded, BN_CLICKED, [this] { OnGuardedClicked(); });
}

void TTreasurePropsGuardiansPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  guardedBox.Create(this, IdGuarded, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(guardedBox.GetWidget());
  layout->addWidget(placeholder.GetWidget(), 1);
}

void TTreasurePropsGuardiansPage::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IdGuarded, guarded); }

bool TTreasurePropsGuardiansPage::OnInitDialog() {
  guardedBox.SetWindowText(EditorText::Shared<187>.c_str());
  ClearModified();
  // Set before the base initialisation, which in MFC runs the data exchange that copies it into
  // the box.
  guarded = treasure->HasGuards() ? 1 : 0;
  CPropertyPage::OnInitDialog();
  if (!army->GetWidget() && !army->CreateOver(this, IdPlaceholder))
    return false;
  army->Enable(guarded != 0);
  return true;
}

void TTreasurePropsGuardiansPage::OnGuardedClicked() {
  guarded = guardedBox.GetCheck();
  army->Enable(guarded != 0);
}

void TTreasurePropsGuardiansPage::OnOK() {
  // Runs even with the box off, and before the army's modified flag is used below.
  army->OnOK();
  guarded = guardedBox.GetCheck();
  hasGuards = guarded != 0;
  NoteChange(hasGuards != treasure->HasGuards() || army->modified);
}

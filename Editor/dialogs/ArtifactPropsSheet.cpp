/*
 * Builds the property sheet of an artifact from a general page, which shows the type name and
 * edits the message, and a guardians page. The message is loaded, shown and read through helpers
 * of the treasure base page.
 */
#include "Editor/dialogs/ArtifactPropsSheet.h"

#include "Editor/dialogs/TreasurePropsGuardiansPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/MapObjects.h"

#include <QGridLayout>

TArtifactPropsGeneralPage::TArtifactPropsGeneralPage(const TGameArtifact* artifact, int formatIndex)
    : TTreasurePropsGeneralPage(TemplateId, artifact, formatIndex) {}

void TArtifactPropsGeneralPage::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  AddNameLine(grid, 0);
  AddMessage(grid, 1, true);
}

bool TArtifactPropsGeneralPage::OnInitDialog() {
  nameLabel.SetWindowText(EditorText::Entry<5, 0>.c_str());
  messageLabel.SetWindowText(EditorText::Entry<5, 1>.c_str());
  note.SetWindowText(EditorText::Entry<5, 2>.c_str());
  name.SetWindowText(treasure->GetTypeName());
  ClearModified();
  LoadMessage();
  CPropertyPage::OnInitDialog();
  ShowMessage();
  return true;
}

void TArtifactPropsGeneralPage::OnOK() { NoteChange(ReadMessage()); }

TArtifactPropsSheet::TArtifactPropsSheet(CWnd* parent, TGameArtifact* artifact, int formatIndex)
    : TTreasurePropsSheet(5, parent, artifact) {
  // AddOwnedPage returns a reference to a page the sheet owns, so general is a plain pointer and
  // must not be deleted here.
  general = &AddOwnedPage<TArtifactPropsGeneralPage>(artifact, formatIndex);
  SetGeneralPage(*general);
  AddGuardiansPage(formatIndex, 282);
}

/*
 * Provides the shared parts of the treasure sheets: the message handling of the general page, and
 * a sheet that collects the pages and writes them back. Pages keep their own results while the
 * sheet runs; DoModal then copies those of the modified pages into the treasure.
 */
#include "Editor/dialogs/TreasurePropsSheet.h"

#include "Editor/dialogs/BlackBoxPropsContentsPage.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/TreasurePropsGuardiansPage.h"
#include "model/Treasure.h"

#include <QGridLayout>

// Starts with the treasure's message, so the result holds the current text even before the page is
// shown.
TTreasurePropsGeneralPage::TTreasurePropsGeneralPage(unsigned templateId, const TTreasure* treasure, int formatIndex)
    : TPropsPage(templateId, GeneralPageTitle()), treasure(treasure), formatIndex(formatIndex),
      result(treasure->GetMessage()) {}

void TTreasurePropsGeneralPage::AddNameLine(QGridLayout* grid, int row) {
  nameLabel.Create(this, IdNameLabel);
  name.Create(this, IdName);
  grid->addWidget(nameLabel.GetWidget(), row, 0);
  grid->addWidget(name.GetWidget(), row, 1);
}

void TTreasurePropsGeneralPage::AddMessage(QGridLayout* grid, int row, bool withNote) {
  messageLabel.Create(this, IdMessageLabel);
  messageEdit.Create(this, IdMessage, MessageEditStyle);
  // Takes the grid rows from row to row + 1, and row + 2 as well with the note; only the edit's
  // row stretches.
  grid->addWidget(messageLabel.GetWidget(), row, 0, 1, 2);
  grid->addWidget(messageEdit.GetWidget(), row + 1, 0, 1, 2);
  grid->setRowStretch(row + 1, 1);
  if (withNote) {
    note.Create(this, IdNote);
    grid->addWidget(note.GetWidget(), row + 2, 0, 1, 2);
  }
}

void TTreasurePropsGeneralPage::LoadMessage() {
  result = treasure->GetMessage();
}

void TTreasurePropsGeneralPage::ShowMessage() {
  messageEdit.SetWindowText(ToEditLineBreaks(result));
  LimitMessageEdit(messageEdit, formatIndex);
}

bool TTreasurePropsGeneralPage::ReadMessage() {
  // Converted back before comparing, so the edit's own line breaks do not count as a change.
  result = FromEditLineBreaks(messageEdit.GetWindowText());
  return result != treasure->GetMessage();
}

void TTreasurePropsGeneralPage::WriteBack(TTreasure& target) const { target.SetMessage(result); }

TTreasurePropsSheet::TTreasurePropsSheet(int captionClass, CWnd* parent, TTreasure* treasure)
    : TPropsSheet(ClassSheetCaption(captionClass), parent), treasure(treasure) {}

TTreasurePropsSheet::~TTreasurePropsSheet() = default;

void TTreasurePropsSheet::AddGuardiansPage(int formatIndex, unsigned helpId) {
  guardians = &AddOwnedPage<TTreasurePropsGuardiansPage>(treasure, formatIndex, helpId);
}

void TTreasurePropsSheet::AddContentsPage(TBlackBox& box, int formatIndex, unsigned helpId) {
  contentsBox = &box;
  contents = &AddOwnedPage<TBlackBoxPropsContentsPage>(&box, formatIndex, helpId);
}

void TTreasurePropsSheet::WriteContents() {
  // The modified test comes before GetMutableContents, so the contents of an unchanged box are not
  // detached for nothing.
  if (contentsBox && contents && contents->IsModified())
    contents->WriteBack(contentsBox->GetMutableContents());
}

int TTreasurePropsSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  // The modal result is not consulted here: the modified flags of the pages alone decide what is
  // written.
  if (general && general->IsModified())
    general->WriteBack(*treasure);
  if (guardians && guardians->IsModified()) {
    treasure->SetHasGuards(guardians->GetHasGuards());
    treasure->SetGuards(guardians->GetArmy());
  }
  WriteContents();
  return result;
}

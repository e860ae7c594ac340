/*
 * Builds the property sheet of a treasure box from a general page that edits only the message, a
 * guardians page and a contents page. The constructor dereferences the box, so it must not be
 * null.
 */
#include "Editor/dialogs/BlackBoxPropsSheet.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/Treasure.h"

#include <QGridLayout>

TBlackBoxPropsGeneralPage::TBlackBoxPropsGeneralPage(const TBlackBox* box, int formatIndex)
    : TTreasurePropsGeneralPage(TemplateId, box, formatIndex) {}

void TBlackBoxPropsGeneralPage::CreateControls() { AddMessage(new QGridLayout(GetWidget()), 0, false); }

bool TBlackBoxPropsGeneralPage::OnInitDialog() {
  messageLabel.SetWindowText(EditorText::Entry<6, 0>.c_str());
  ClearModified();
  // LoadMessage comes before the base initialisation and ShowMessage after it; keep that order.
  LoadMessage();
  CPropertyPage::OnInitDialog();
  ShowMessage();
  return true;
}

void TBlackBoxPropsGeneralPage::OnOK() { NoteChange(ReadMessage()); }

TBlackBoxPropsSheet::TBlackBoxPropsSheet(CWnd* parent, TBlackBox* box, int formatIndex)
    : TTreasurePropsSheet(6, parent, box) {
  general = &AddOwnedPage<TBlackBoxPropsGeneralPage>(box, formatIndex);
  SetGeneralPage(*general);
  AddGuardiansPage(formatIndex, 283);
  AddContentsPage(*box, formatIndex, 244);
}

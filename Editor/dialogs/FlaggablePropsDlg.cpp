/*
 * Lets the user choose the owner of a flaggable object with a group of nine radios, which
 * TOwnerRadios builds for other dialogs too. The owner is shifted by one to become a radio index
 * on the way in and shifted back on the way out. The object changes only in DoModal, after the
 * dialog has closed with OK.
 */
#include "Editor/dialogs/FlaggablePropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameObject.h"

#include <QGridLayout>
#include <QVBoxLayout>

void TOwnerRadios::Create(CDialog& dialog) {
  group.Create(&dialog, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GetWidget());
  // WS_GROUP stands on this first radio alone, so the player radios made after it belong to the
  // same group and DDX_Radio counts from here.
  none.Create(&dialog, IdNone, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  grid->addWidget(none.GetWidget(), 0, 0, 1, 2);
  for (int p = 0; p < 8; ++p) {
    players[p].Create(&dialog, IdPlayer0 + p, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
    // Players fill two columns of four below the no-owner radio: index 5 goes to row 2, column 1.
    grid->addWidget(players[p].GetWidget(), 1 + p % 4, p / 4);
  }
}

void TOwnerRadios::SetTexts(const char* groupText, const char* noneText, const char* playerFormat) {
  group.SetWindowText(groupText);
  none.SetWindowText(noneText);
  for (int p = 0; p < 8; ++p)
    players[p].SetWindowText(FormatCString(playerFormat, p + 1, PlayerColorNames[p].c_str()));
}

TFlaggablePropsDlg::TFlaggablePropsDlg(CWnd* parent, TFlaggableObject* object)
    : TObjectEditDlg(TemplateId, parent), object(object) {
  // A double click on an owner chooses it and closes the dialog.
  MapNotify(TOwnerRadios::IdNone, BN_DOUBLECLICKED, [this] { OnOK(); });
  for (int p = 0; p < 8; ++p)
    MapNotify(TOwnerRadios::IdPlayer0 + p, BN_DOUBLECLICKED, [this] { OnOK(); });
}

void TFlaggablePropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  radios.Create(*this);
  layout->addWidget(radios.group.GetWidget());
  FinishControls(layout, *object);
}

// The index runs in creation order: 0 for no owner, p + 1 for player p, and -1 when no radio is
// checked.
void TFlaggablePropsDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, TOwnerRadios::IdNone, choice); }

bool TFlaggablePropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  radios.SetTexts(EditorText::Entry<18, 0>.c_str(), EditorText::Entry<18, 1>.c_str(),
                  EditorText::Entry<18, 2>.c_str());
  modified = false;
  // Owner -1 gives radio 0 and owner 2 gives radio 3. It is set before the base call, which shows
  // it.
  choice = object->GetOwner() + 1;
  CDialog::OnInitDialog();
  return true;
}

void TFlaggablePropsDlg::OnOK() {
  UpdateData(true);
  // No radio chosen (an owner the file gave that is no player) keeps the stored one.
  modified = modified || (choice >= 0 && choice != object->GetOwner() + 1);
  CDialog::OnOK();
}

int TFlaggablePropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // Undoes the shift, so radio 3 stores owner 2; a choice of -1 leaves the object's owner alone.
  if (result == IDOK && choice >= 0)
    object->SetOwner(choice - 1);
  return result;
}

/*
 * Edits a map event on top of the treasure sheet, adding player boxes and two flags to the general
 * page. OnInitDialog copies the event's values into the page, OnOK reads the controls back and
 * reports whether anything differs, and WriteBack puts the values into a target object. The page
 * itself only reads the event it was given, so OnOK can still compare with the stored values.
 */
#include "Editor/dialogs/EventPropsSheet.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/Treasure.h"

#include <QGridLayout>

// The set of present players is copied, but the event is held by pointer and must outlive the
// page.
TEventPropsGeneralPage::TEventPropsGeneralPage(const TEvent* event, const std::bitset<PlayerCount>* present,
                                               int formatIndex)
    : TTreasurePropsGeneralPage(TemplateId, event, formatIndex), event(event), present(*present),
      players(event->GetPlayers().to_ulong()) {}

void TEventPropsGeneralPage::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  AddMessage(grid, 0, false);
  playersGroup.Create(this, IdPlayersGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* boxes = new QGridLayout(playersGroup.GetWidget());
  for (int p = 0; p < PlayerCount; ++p) {
    playerBoxes[p].Create(this, IdPlayer0 + p, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    // Players fill two rows column by column: player index 5 goes to row 1, column 2.
    boxes->addWidget(playerBoxes[p].GetWidget(), p % 2, p / 2);
  }
  grid->addWidget(playersGroup.GetWidget(), 2, 0, 1, 2);
  computerBox.Create(this, IdComputer, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  cancelBox.Create(this, IdCancelAfterVisit, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  grid->addWidget(computerBox.GetWidget(), 3, 0, 1, 2);
  grid->addWidget(cancelBox.GetWidget(), 4, 0, 1, 2);
}

// Only the two flags are exchanged here; the player boxes are set and read by hand because absent
// players need separate treatment.
void TEventPropsGeneralPage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IdComputer, computer);
  DDX_Check(dx, IdCancelAfterVisit, cancelAfterVisit);
}

bool TEventPropsGeneralPage::OnInitDialog() {
  messageLabel.SetWindowText(EditorText::Entry<6, 0>.c_str());
  playersGroup.SetWindowText(EditorText::Entry<7, 0>.c_str());
  for (int p = 0; p < PlayerCount; ++p)
    playerBoxes[p].SetWindowText(FormatCString(EditorText::Entry<7, 1>.c_str(), p + 1));
  computerBox.SetWindowText(EditorText::Entry<7, 2>.c_str());
  cancelBox.SetWindowText(EditorText::Entry<7, 3>.c_str());
  ClearModified();
  LoadMessage();
  // These members are set before the base call, whose data exchange shows them in the boxes.
  computer = event->GetComputerFlag() ? 1 : 0;
  cancelAfterVisit = event->GetCancelAfterVisit() ? 1 : 0;
  players = event->GetPlayers();
  CPropertyPage::OnInitDialog();
  ShowMessage();
  for (int p = 0; p < PlayerCount; ++p) {
    // An absent player's box is shown unchecked and disabled even if the stored bit is set, so the
    // box does not tell the stored value for that player.
    playerBoxes[p].SetCheck(present[p] && players[p] ? BST_CHECKED : BST_UNCHECKED);
    playerBoxes[p].EnableWindow(present[p]);
  }
  return true;
}

void TEventPropsGeneralPage::OnOK() {
  UpdateData(true);
  const bool messageDiffers = ReadMessage();
  // Absent players keep their bits.
  for (int p = 0; p < PlayerCount; ++p)
    if (present[p])
      players[p] = playerBoxes[p].GetCheck() != 0;
  // The comparison covers the whole player set; since absent players kept their bits, they cannot
  // make it differ.
  NoteChange(messageDiffers || (computer != 0) != event->GetComputerFlag() ||
             (cancelAfterVisit != 0) != event->GetCancelAfterVisit() || players != event->GetPlayers());
}

void TEventPropsGeneralPage::WriteBack(TTreasure& target) const {
  TTreasurePropsGeneralPage::WriteBack(target);
  // A target that is not an event gets only the common treasure values. For an event every player
  // bit is written, those of absent players included.
  if (auto* e = dynamic_cast<TEvent*>(&target)) {
    for (int p = 0; p < PlayerCount; ++p)
      e->SetPlayerAllowed(p, players[p]);
    e->SetComputerFlag(computer != 0);
    e->SetCancelAfterVisit(cancelAfterVisit != 0);
  }
}

TEventPropsSheet::TEventPropsSheet(CWnd* parent, TEvent* event, const std::bitset<PlayerCount>* present,
                                   int formatIndex)
    : TTreasurePropsSheet(26, parent, event) {
  // The page has to exist before SetGeneralPage, and is added ahead of the guardians and contents
  // pages.
  general = &AddOwnedPage<TEventPropsGeneralPage>(event, present, formatIndex);
  SetGeneralPage(*general);
  AddGuardiansPage(formatIndex, 280);
  AddContentsPage(*event, formatIndex, 281);
}

/*
 * Loads a timed event into the page's fields and controls, and on OK gathers them again and notes
 * whether anything differs from the event. The event is only read here; the owning sheet copies
 * the public fields over later if the page is modified. Name, message and the human and computer
 * flags travel through the data exchange, while players, first day and repetition are moved by
 * hand in OnInitDialog and OnOK. While the user edits, the handlers hold the OK button, the day's
 * range and the human and computer pair to their rules.
 */
#include "Editor/dialogs/EditTimedEventGeneralPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The event is kept as a pointer and read again in OnInitDialog and OnOK, so it must outlive the
// page and stay unchanged until OnOK has compared with it.
TEditTimedEventGeneralPage::TEditTimedEventGeneralPage(TEditTimedEventGeneralPageParentSheet* parent,
                                                       const TTimedEvent* event, std::uint8_t playersPresent,
                                                       int formatIndex)
    : TPropsPage(262, GeneralPageTitle()), parent(parent), event(event), playersPresent(playersPresent),
      formatIndex(formatIndex) {
  MapNotify(IdName, EN_CHANGE, [this] { OnNameChanged(); });
  MapNotify(IdFirstDay, EN_KILLFOCUS, [this] { OnFirstDayKillFocus(); });
  MapNotify(IdComputer, BN_CLICKED, [this] { OnComputerClicked(); });
  MapNotify(IdHuman, BN_CLICKED, [this] { OnHumanClicked(); });
}

void TEditTimedEventGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  messageLabel.Create(this, IdMessageLabel);
  messageEdit.Create(this, IdMessage, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  grid->addWidget(nameLabel.GetWidget(), 0, 0);
  grid->addWidget(nameEdit.GetWidget(), 0, 1);
  grid->addWidget(messageLabel.GetWidget(), 1, 0, Qt::AlignTop);
  grid->addWidget(messageEdit.GetWidget(), 1, 1);
  layout->addLayout(grid, 1);

  playersGroup.Create(this, IdPlayersGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* players = new QGridLayout(playersGroup.GroupBox());
  // Two rows of four: index 5 lands in row 1, column 1. The control ids run on from IdFirstPlayer
  // in the same order.
  for (int p = 0; p < 8; ++p) {
    playerBoxes[p].Create(this, IdFirstPlayer + p, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    players->addWidget(playerBoxes[p].GetWidget(), p / 4, p % 4);
  }
  humanBox.Create(this, IdHuman, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  computerBox.Create(this, IdComputer, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  players->addWidget(humanBox.GetWidget(), 2, 0, 1, 2);
  players->addWidget(computerBox.GetWidget(), 2, 2, 1, 2);
  layout->addWidget(playersGroup.GetWidget());

  auto* row = new QHBoxLayout;
  firstDayLabel.Create(this, IdFirstDayLabel);
  firstDayEdit.Create(this, IdFirstDay, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  firstDaySpin.Create(this, IdFirstDaySpin);
  firstDaySpin.SetBuddy(&firstDayEdit);
  repeatLabel.Create(this, IdRepeatLabel);
  repeatList.Create(this, IdRepeat, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  row->addWidget(firstDayLabel.GetWidget());
  row->addWidget(firstDayEdit.GetWidget());
  row->addWidget(firstDaySpin.GetWidget());
  row->addWidget(repeatLabel.GetWidget());
  row->addWidget(repeatList.GetWidget(), 1);
  layout->addLayout(row);
}

void TEditTimedEventGeneralPage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IdName, name);
  DDX_Text(dx, IdMessage, message);
  DDX_Check(dx, IdComputer, computer);
  DDX_Check(dx, IdHuman, human);
}

bool TEditTimedEventGeneralPage::OnInitDialog() {
  nameLabel.SetWindowText(EditorText::Entry<12, 0>.c_str());
  messageLabel.SetWindowText(EditorText::Entry<12, 1>.c_str());
  playersGroup.SetWindowText(EditorText::Entry<12, 2>.c_str());
  for (int p = 0; p < 8; ++p)
    playerBoxes[p].SetWindowText(FormatCString(EditorText::Entry<12, 3>.c_str(), p + 1));
  computerBox.SetWindowText(EditorText::Entry<12, 4>.c_str());
  firstDayLabel.SetWindowText(EditorText::Entry<12, 5>.c_str());
  repeatLabel.SetWindowText(EditorText::Entry<12, 6>.c_str());
  humanBox.SetWindowText(EditorText::Entry<12, 7>.c_str());

  ClearModified();
  name = event->name;
  message = ToEditLineBreaks(event->message);
  // Starts the state that OnNameChanged compares with, so it has to match the name that is about
  // to be shown.
  nameBlank = IsBlankString(name);
  players = event->players;
  human = event->appliesToHuman ? 1 : 0;
  computer = event->appliesToComputer ? 1 : 0;
  firstDay = event->firstDay;
  repeatInterval = event->repeatInterval;
  CPropertyPage::OnInitDialog();

  if (formatIndex == 0)
    messageEdit.LimitText(MaxMessageInFirstEdition);
  if (nameBlank)
    parent->DisableOK();
  // Bit p stands for the box at index p: a playersPresent of 5 enables boxes 0 and 2 only. A
  // disabled box is left unchecked even if the event has that player's bit, and the bit itself
  // stays in `players`.
  for (int p = 0; p < 8; ++p) {
    if (playersPresent >> p & 1)
      playerBoxes[p].SetCheck(players >> p & 1 ? BST_CHECKED : BST_UNCHECKED);
    else
      playerBoxes[p].EnableWindow(false);
  }
  firstDayEdit.LimitText(3);
  // Days are stored from zero and shown from one, so a stored 0 appears as 1 and the highest
  // choice, 672, is stored as 671.
  firstDayEdit.SetWindowText(std::to_string(firstDay + 1));
  firstDaySpin.SetRange32(1, MaxFirstDay);
  static constexpr std::array<TTextRef, 11> repeatTexts = {
    EditorText::Shared<30>, EditorText::Shared<31>, EditorText::Shared<32>, EditorText::Shared<33>,
    EditorText::Shared<34>, EditorText::Shared<35>, EditorText::Shared<36>, EditorText::Shared<37>,
    EditorText::Shared<38>, EditorText::Shared<39>, EditorText::Shared<40>};
  repeatList.ResetContent();
  // The texts and RepeatDays run in parallel and must keep the same order and length. The item
  // data carries the days, not the index: the item at index 8 holds 14.
  for (std::size_t i = 0; i < repeatTexts.size(); ++i)
    repeatList.SetItemData(repeatList.AddString(repeatTexts[i].c_str()), static_cast<std::uintptr_t>(RepeatDays[i]));
  // An interval none of the choices names (another tool's map) selects nothing
  // and is kept.
  repeatList.SetCurSel(FindValueItem(repeatList, repeatInterval));
  if (formatIndex < 2)
    humanBox.EnableWindow(false);
  return true;
}

// The sheet is told only when the name turns from blank to filled or back, not at each keystroke.
// `nameBlank` remembers the last state reported.
void TEditTimedEventGeneralPage::OnNameChanged() {
  const bool blank = IsBlankString(nameEdit.GetWindowText());
  if (blank && !nameBlank) {
    parent->DisableOK();
    nameBlank = true;
  } else if (!blank && nameBlank) {
    parent->EnableOK();
    nameBlank = false;
  }
}

// Checked on leaving the field rather than while typing, so a half-typed number is not disturbed.
// The text is written back only if it differs from the plain spelling of the accepted day.
void TEditTimedEventGeneralPage::OnFirstDayKillFocus() {
  const std::string text = firstDayEdit.GetWindowText();
  const int day = ParseClamped(text, 1, MaxFirstDay);
  if (text != std::to_string(day))
    firstDayEdit.SetWindowText(std::to_string(day));
}

// One of human and computer stays set.
void TEditTimedEventGeneralPage::OnComputerClicked() {
  // The box toggles itself before this runs, so finding both clear means the user has just cleared
  // this one; the other is then set in its place.
  if (computerBox.GetCheck() != BST_CHECKED && humanBox.GetCheck() != BST_CHECKED)
    humanBox.SetCheck(BST_CHECKED);
}

void TEditTimedEventGeneralPage::OnHumanClicked() {
  if (computerBox.GetCheck() != BST_CHECKED && humanBox.GetCheck() != BST_CHECKED)
    computerBox.SetCheck(BST_CHECKED);
}

// Brings the fields up to date first and compares them last, since the comparison decides whether
// the sheet takes over anything from this page.
void TEditTimedEventGeneralPage::OnOK() {
  UpdateData(true);
  // The exchange has just read the message with CR LF. Without going back to LF, a message with
  // line breaks would differ from the event's even if nobody had touched it.
  message = FromEditLineBreaks(message);
  for (int p = 0; p < 8; ++p) {
    if (!(playersPresent >> p & 1))
      continue;
    // Only the bits of present players follow their boxes; the others keep what the event had.
    // With players at 1, checking the box at index 2 adds bit 4 and gives 5, and clearing it gives
    // 1 again.
    const auto bit = static_cast<std::uint8_t>(1u << p);
    players = playerBoxes[p].GetCheck() == BST_CHECKED ? (players | bit) : (players & ~bit);
  }
  firstDay = ParseClamped(firstDayEdit.GetWindowText(), 1, MaxFirstDay) - 1;
  // With nothing selected the index is negative and the loaded interval stays as it was.
  if (const int item = repeatList.GetCurSel(); item >= 0)
    repeatInterval = ItemValue(repeatList, item);
  NoteChange(name != event->name || message != event->message || (human != 0) != event->appliesToHuman ||
             (computer != 0) != event->appliesToComputer || firstDay != event->firstDay ||
             repeatInterval != event->repeatInterval || players != event->players);
}

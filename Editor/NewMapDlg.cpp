/*
 * Shows the new-map dialog and turns its choices into map parameters. The controls are created
 * first, then given their texts, start values and list entries; each list entry carries its number
 * as item data. While the dialog is open, a change in the player counts cuts or extends the
 * dependent lists so that humans and computers together stay within eight. OK resolves the random
 * choices of players, teams and monsters into numbers and stores the result in params, which the
 * installed function copies to the caller.
 */
#include "Editor/NewMapDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/ControlsBetween.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

// Widened through the signed pointer type, so that a negative number survives the round trip
// through the unsigned item data and back in ItemData.
void AddItem(CComboBox& combo, const std::string& text, int data) {
  int index = combo.AddString(text);
  combo.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(data)));
}

int ItemData(const CComboBox& combo, int index) {
  return static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(index)));
}

// Data of the selected item; random when nothing is selected.
int SelectedData(const CComboBox& combo) {
  int index = combo.GetCurSel();
  return index < 0 ? TNewMapDlg::RandomItem : ItemData(combo, index);
}

void AddNumbers(CComboBox& combo, int first, int last) {
  for (int n = first; n <= last; ++n)
    AddItem(combo, std::to_string(n), n);
}

// When no item carries the number, the selection stays as it was.
void SelectData(CComboBox& combo, int data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (ItemData(combo, i) == data) {
      combo.SetCurSel(i);
      return;
    }
}

// Trims or extends the numeric tail so that the last item's data is `maximum`.
void SetMaximum(CComboBox& combo, int maximum) {
  // Relies on the numbers standing in rising order at the end of the list, after the special
  // entries. With entries up to 7, a maximum of 2 deletes 7 down to 3; a later maximum of 5
  // appends 3, 4 and 5 again. The maximum must not be negative, or the entry with data 0 would go
  // too.
  int count = combo.GetCount();
  int last = count > 0 ? ItemData(combo, count - 1) : 0;
  if (last > maximum) {
    bool lostSelection = false;
    while (combo.GetCount() > 0 && ItemData(combo, combo.GetCount() - 1) > maximum) {
      // Checked before the deletion, because the selected item is about to vanish; the largest
      // number left is selected in its place.
      if (combo.GetCurSel() == combo.GetCount() - 1)
        lostSelection = true;
      combo.DeleteString(combo.GetCount() - 1);
    }
    if (lostSelection || combo.GetCurSel() < 0)
      combo.SetCurSel(combo.GetCount() - 1);
  } else {
    AddNumbers(combo, last + 1, maximum);
  }
}

// rand() % n for the draws below; n is at least 1.
int Draw(int n) { return Rand() % n; }

} // namespace

TNewMapDlg::TNewMapDlg(CWnd* parent, const TNewMapParameters& parameters) : CDialog(159, parent), params(parameters) {
  MapNotify(IdRandomMap, BN_CLICKED, [this] { OnRandomMapClicked(); });
  MapNotify(IdHumans, CBN_SELCHANGE, [this] { OnHumansChanged(); });
  MapNotify(IdComputers, CBN_SELCHANGE, [this] { OnComputersChanged(); });
}

void TNewMapDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  // Ties the window to the layout's size hint, so hiding the random part can shrink it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // A group box of radio buttons in a column, the first one starting the group.
  auto radioGroup = [this](CButton& group, int groupId, CButton* radios, std::initializer_list<int> ids) {
    group.Create(this, groupId, "", BS_GROUPBOX | WS_VISIBLE);
    auto* box = new QVBoxLayout(group.GroupBox());
    int i = 0;
    for (int id : ids) {
      // Only the first button starts a group. The radio exchange counts from it, so the order of
      // the ids decides which index each button stands for.
      radios[i].Create(this, id, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
      box->addWidget(radios[i].GetWidget());
      ++i;
    }
    return group.GetWidget();
  };

  auto* basic = new QHBoxLayout;
  basic->addWidget(radioGroup(formatGroup, IdFormatGroup, formats, {IdFormat0, IdFormat1, IdFormat2}));
  auto* sizeColumn = new QVBoxLayout;
  sizeColumn->addWidget(radioGroup(sizeGroup, IdSizeGroup, sizes, {IdSize0, IdSize1, IdSize2, IdSize3}));
  // Its own group flag ends the run of size buttons before it.
  twoLevelsBox.Create(this, IdTwoLevels, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  sizeColumn->addWidget(twoLevelsBox.GetWidget());
  basic->addLayout(sizeColumn);
  layout->addLayout(basic);
  // ShowRandomPart toggles whatever lies between this box and the OK button, so a control that
  // must stay visible has to be created outside that stretch.
  randomMapBox.Create(this, IdRandomMap, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(randomMapBox.GetWidget());

  // The random-map part: everything from here up to the OK button.
  separator.Create(this, IdSeparator);
  separator.Label()->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  layout->addWidget(separator.GetWidget());

  auto comboGroup = [this](CButton& group, int groupId, CStatic& label1, int label1Id, CComboBox& combo1, int combo1Id,
                           CStatic& label2, int label2Id, CComboBox& combo2, int combo2Id) {
    group.Create(this, groupId, "", BS_GROUPBOX | WS_VISIBLE);
    auto* grid = new QGridLayout(group.GroupBox());
    label1.Create(this, label1Id);
    combo1.Create(this, combo1Id);
    label2.Create(this, label2Id);
    combo2.Create(this, combo2Id);
    grid->addWidget(label1.GetWidget(), 0, 0);
    grid->addWidget(combo1.GetWidget(), 0, 1);
    grid->addWidget(label2.GetWidget(), 1, 0);
    grid->addWidget(combo2.GetWidget(), 1, 1);
    return group.GetWidget();
  };
  auto* options = new QGridLayout;
  options->addWidget(comboGroup(playersGroup, IdPlayersGroup, humanLabel, IdHumanLabel, humans, IdHumans,
                                computerLabel, IdComputerLabel, computers, IdComputers), 0, 0);
  options->addWidget(comboGroup(teamsGroup, IdTeamsGroup, humanTeamsLabel, IdHumanTeamsLabel, humanTeams,
                                IdHumanTeams, computerTeamsLabel, IdComputerTeamsLabel, computerTeams,
                                IdComputerTeams), 0, 1);
  options->addWidget(radioGroup(waterGroup, IdWaterGroup, waters,
                                {IdWaterRandom, IdWaterNone, IdWaterNormal, IdWaterIslands}), 1, 0);
  options->addWidget(radioGroup(monstersGroup, IdMonstersGroup, monsters,
                                {IdMonstersRandom, IdMonstersWeak, IdMonstersNormal, IdMonstersStrong}), 1, 1);
  layout->addLayout(options);

  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Row<184>.c_str());
}

// The combo boxes and the random-map box are not exchanged here; OnOK reads them directly.
void TNewMapDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IdSize0, sizeIndex);
  DDX_Check(dx, IdTwoLevels, twoLevels);
  DDX_Radio(dx, IdFormat0, formatIndex);
  DDX_Radio(dx, IdWaterRandom, waterIndex);
  DDX_Radio(dx, IdMonstersRandom, monsterIndex);
}

bool TNewMapDlg::OnInitDialog() {
  formatGroup.SetWindowText(EditorText::Row<519>.c_str());
  formats[0].SetWindowText(EditorText::Row<520>.c_str());
  formats[1].SetWindowText(EditorText::Row<521>.c_str());
  formats[2].SetWindowText(EditorText::Row<537>.c_str());
  sizeGroup.SetWindowText(EditorText::Row<513>.c_str());
  sizes[0].SetWindowText(EditorText::Row<514>.c_str());
  sizes[1].SetWindowText(EditorText::Row<515>.c_str());
  sizes[2].SetWindowText(EditorText::Row<516>.c_str());
  sizes[3].SetWindowText(EditorText::Row<517>.c_str());
  twoLevelsBox.SetWindowText(EditorText::Row<518>.c_str());
  randomMapBox.SetWindowText(EditorText::Row<522>.c_str());
  playersGroup.SetWindowText(EditorText::Row<523>.c_str());
  teamsGroup.SetWindowText(EditorText::Row<526>.c_str());
  for (CStatic* label : {&humanLabel, &humanTeamsLabel})
    label->SetWindowText(EditorText::Row<524>.c_str());
  for (CStatic* label : {&computerLabel, &computerTeamsLabel})
    label->SetWindowText(EditorText::Row<525>.c_str());
  waterGroup.SetWindowText(EditorText::Row<527>.c_str());
  waters[0].SetWindowText(EditorText::Row<528>.c_str());
  waters[1].SetWindowText(EditorText::Row<529>.c_str());
  waters[2].SetWindowText(EditorText::Row<530>.c_str());
  waters[3].SetWindowText(EditorText::Row<531>.c_str());
  monstersGroup.SetWindowText(EditorText::Row<532>.c_str());
  monsters[0].SetWindowText(EditorText::Row<533>.c_str());
  monsters[1].SetWindowText(EditorText::Row<534>.c_str());
  monsters[2].SetWindowText(EditorText::Row<535>.c_str());
  monsters[3].SetWindowText(EditorText::Row<536>.c_str());
  okButton.SetWindowText(EditorText::Row<157>.c_str());
  cancelButton.SetWindowText(EditorText::Row<158>.c_str());
  helpButton.SetWindowText(EditorText::Row<159>.c_str());

  // The members must be set before the base class call, which transfers them to the controls.
  // Water and monsters start at index 0, the random choice, whatever the parameters hold.
  formatIndex = params.format;
  sizeIndex = params.sizeIndex;
  twoLevels = params.twoLevels ? 1 : 0;
  waterIndex = 0;
  monsterIndex = 0;
  CDialog::OnInitDialog();
  randomMapBox.SetCheck(BST_UNCHECKED);

  const std::string random = EditorText::Row<11>.c_str();
  const std::string asManyAsPlayers = EditorText::Row<10>.c_str();
  AddItem(humans, random, RandomItem);
  AddNumbers(humans, 1, 8);
  humans.SetCurSel(0);
  AddItem(computers, random, RandomItem);
  AddNumbers(computers, 0, 7);
  computers.SetCurSel(0);
  // In the team lists 0 means as many teams as players. That entry covers the full count, so the
  // numbers stop one short of it: 7 for up to eight humans and 6 for up to seven computers.
  AddItem(humanTeams, random, RandomItem);
  AddItem(humanTeams, asManyAsPlayers, 0);
  AddNumbers(humanTeams, 1, 7);
  SelectData(humanTeams, 0);
  AddItem(computerTeams, random, RandomItem);
  AddItem(computerTeams, asManyAsPlayers, 0);
  AddNumbers(computerTeams, 1, 6);
  SelectData(computerTeams, 0);

  ShowRandomPart(false);
  return true;
}

// Every control after the random-map box up to the OK button.
void TNewMapDlg::ShowRandomPart(bool show) {
  for (CWnd* control : ControlsBetween(*this, IdRandomMap, IDOK))
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // The fixed-size layout grows or shrinks the window from its top-left corner.
  if (QWidget* widget = GetWidget())
    widget->adjustSize();
}

void TNewMapDlg::OnRandomMapClicked() { ShowRandomPart(randomMapBox.GetCheck() == BST_CHECKED); }

// Three humans leave room for five computers and allow at most two numbered human teams, as three
// would equal the entry for as many as players. A random human count keeps the widest lists, up to
// 7.
void TNewMapDlg::OnHumansChanged() {
  int h = SelectedData(humans);
  SetMaximum(humanTeams, h == RandomItem ? 7 : h - 1);
  int computersMaximum = h == RandomItem ? 7 : 8 - h;
  SetMaximum(computers, computersMaximum);
  // Read only after the computer list was cut, because that may have moved its selection.
  // Selecting by code sends no change notification, so the computer teams are adjusted here as
  // well. With five computers possible and random chosen, their maximum is 4; with none it stays
  // at 0.
  int c = SelectedData(computers);
  SetMaximum(computerTeams, std::max((c == RandomItem ? computersMaximum : c) - 1, 0));
}

// A random choice counts as the most computers the humans leave room for.
void TNewMapDlg::OnComputersChanged() {
  int c = SelectedData(computers);
  if (c == RandomItem) {
    int h = SelectedData(humans);
    c = h == RandomItem ? 7 : 8 - h;
  }
  SetMaximum(computerTeams, std::max(c - 1, 0));
}

void TNewMapDlg::OnOK() {
  if (!UpdateData(true))
    return;
  params.format = formatIndex;
  params.sizeIndex = sizeIndex;
  params.twoLevels = twoLevels != 0;
  if (randomMapBox.GetCheck() == BST_CHECKED) {
    auto options = std::make_unique<TRandomMapOptions>();
    // The order matters: the number of humans limits their teams and the seats left for computers,
    // and the number of computers limits their teams.
    int h = SelectedData(humans);
    options->humans = h == RandomItem ? Draw(8) + 1 : h;
    int ht = SelectedData(humanTeams);
    if (ht == RandomItem)
      ht = Draw(options->humans) + 1;
    // The lists can offer more teams than a random draw has players. With 5 teams chosen and 2
    // humans drawn, the result is 2, one team each, the same as for the entry 0.
    options->humanTeams = ht == 0 || ht > options->humans ? options->humans : ht;
    // With eight humans no seat is left, and both computer fields keep the values a new
    // TRandomMapOptions has.
    if (options->humans < 8) {
      int free = 8 - options->humans;
      int c = SelectedData(computers);
      // With five humans three seats are free: a random choice draws 0 to 3, and a chosen number
      // above 3 is cut to 3.
      options->computers = c == RandomItem ? Draw(free + 1) : std::min(c, free);
      // Handled apart, because a draw among zero computers would divide by zero.
      if (options->computers == 0) {
        options->computerTeams = 0;
      } else {
        int ct = SelectedData(computerTeams);
        if (ct == RandomItem)
          ct = Draw(options->computers) + 1;
        options->computerTeams = ct == 0 || ct > options->computers ? options->computers : ct;
      }
    }
    // Random water is left to the generator.
    constexpr int Water[] = {3, 0, 1, 2};
    // Index 0, the random button, becomes 3, and the others become their index less one. The clamp
    // also keeps an index of -1, no button chosen, inside the table.
    options->water = Water[std::clamp(waterIndex, 0, 3)];
    constexpr int Monsters[] = {0, -1, 0, 1};
    // The random button draws -1, 0 or 1 here, so the table's first entry is not read; index 3
    // gives 1.
    options->monsters = monsterIndex <= 0 ? Draw(3) - 1 : Monsters[std::min(monsterIndex, 3)];
    params.randomOptions = std::move(options);
  }
  EndDialog(IDOK);
}

// Registers the dialog with the document class. A cancelled dialog returns false and leaves the
// caller's parameters untouched.
void InstallNewMapDialog() {
  TMapDoc::SetNewMapDialog([](CWnd* parent, TNewMapParameters& parameters) {
    TNewMapDlg dialog(parent, parameters);
    if (dialog.DoModal() != IDOK)
      return false;
    parameters = dialog.params;
    return true;
  });
}

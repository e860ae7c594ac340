/*
 * Edits the map's teams through two groups of radio buttons: the number of teams, and one team per
 * player. The working state is countIndex (number of teams minus two) and teams (a team index per
 * player, -1 for none); UpdateData moves both between members and buttons. OnInitDialog loads them
 * from the map copy, and the click handlers change them and push them back to the screen. OnOK
 * builds a new record for the copy. Only players listed in present, those that a human or the
 * computer can play, take part.
 */
#include "Editor/dialogs/MapSpecsTeamsPage.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

TMapSpecsTeamsPage::TMapSpecsTeamsPage(const TGameMap* source, TGameMap* copy)
    : TPropsPage(230, EditorText::Shared<167>.c_str()), source(source), copy(copy) {
  teams.fill(-1);
  MapNotify(IdTeamsOn, BN_CLICKED, [this] { OnTeamsOnClicked(); });
  for (int c = 0; c < MaxTeams - 1; ++c)
    MapNotify(IdFirstCount + c, BN_CLICKED, [this] { OnCountClicked(); });
  // Button ids run row by row: player 2 and team 3 give 1355 + 7 * 2 + 3 = 1372. Each handler
  // needs just the player, since the new team is read from the row's radio group.
  for (int p = 0; p < MapPlayerCount; ++p)
    for (int t = 0; t < MaxTeams; ++t)
      MapNotify(TeamButtonId(p, t), BN_CLICKED, [this, p] { OnTeamClicked(p); });
}

void TMapSpecsTeamsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  teamsOn.Create(this, IdTeamsOn, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(teamsOn.GetWidget());
  countGroup.Create(this, IdCountGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* countRow = new QHBoxLayout(countGroup.GroupBox());
  for (int c = 0; c < MaxTeams - 1; ++c) {
    // Button c stands for c + 2 teams. Only the first has WS_GROUP, which joins the buttons into
    // one radio group.
    countButtons[c].Create(this, IdFirstCount + c, std::to_string(c + 2),
                           BS_AUTORADIOBUTTON | WS_VISIBLE | (c == 0 ? WS_GROUP | WS_TABSTOP : 0));
    countRow->addWidget(countButtons[c].GetWidget());
  }
  layout->addWidget(countGroup.GetWidget());
  gridGroup.Create(this, IdGridGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* gridBox = new QVBoxLayout(gridGroup.GroupBox());
  gridLabel.Create(this, IdGridLabel);
  gridBox->addWidget(gridLabel.GetWidget());
  auto* grid = new QGridLayout;
  for (int t = 0; t < MaxTeams; ++t) {
    headings[t].Create(this, -1, std::to_string(t + 1));
    grid->addWidget(headings[t].GetWidget(), 0, t + 1, Qt::AlignHCenter);
  }
  for (int p = 0; p < MapPlayerCount; ++p) {
    rows[p].Create(this, IdFirstRow + p);
    grid->addWidget(rows[p].GetWidget(), p + 1, 0);
    for (int t = 0; t < MaxTeams; ++t) {
      teamButtons[p][t].Create(this, TeamButtonId(p, t), "",
                               BS_AUTORADIOBUTTON | WS_VISIBLE | (t == 0 ? WS_GROUP | WS_TABSTOP : 0));
      grid->addWidget(teamButtons[p][t].GetWidget(), p + 1, t + 1, Qt::AlignHCenter);
    }
  }
  gridBox->addLayout(grid);
  layout->addWidget(gridGroup.GetWidget(), 1);
}

bool TMapSpecsTeamsPage::IsPresent(int player) const {
  return std::find(present.begin(), present.end(), player) != present.end();
}

void TMapSpecsTeamsPage::DoDataExchange(CDataExchange* dx) {
  // Each row is a radio group of its own, named by its first button. The value is the index of the
  // checked button, or -1 when none is checked.
  for (int p = 0; p < MapPlayerCount; ++p)
    DDX_Radio(dx, TeamButtonId(p, 0), teams[p]);
  DDX_Radio(dx, IdFirstCount, countIndex);
}

bool TMapSpecsTeamsPage::OnInitDialog() {
  teamsOn.SetWindowText(EditorText::Entry<25, 0>.c_str());
  countGroup.SetWindowText(EditorText::Entry<25, 1>.c_str());
  gridGroup.SetWindowText(EditorText::Entry<25, 2>.c_str());
  gridLabel.SetWindowText(EditorText::Entry<25, 3>.c_str());
  for (int p = 0; p < MapPlayerCount; ++p)
    rows[p].SetWindowText(FormatCString(EditorText::Entry<25, 4>.c_str(), p + 1, PlayerColorNames[p].c_str()));
  ClearModified();

  present.clear();
  const TMapPlayers& players = copy->GetPlayers();
  for (int p = 0; p < MapPlayerCount; ++p)
    if (players[p].HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer))
      present.push_back(p);
  const TMapTeams& record = copy->GetTeams();
  teams.fill(-1);
  countIndex = -1;
  if (record.teamsOn) {
    // A record with 3 teams selects button index 1.
    countIndex = record.teamCount - 2;
    for (int p : present)
      teams[p] = record.GetTeam(p);
  }
  // The base call shows the members through DoDataExchange, so teams and countIndex must be filled
  // before it.
  CPropertyPage::OnInitDialog();
  teamsOn.SetCheck(record.teamsOn ? BST_CHECKED : BST_UNCHECKED);

  const int playerCount = static_cast<int>(copy->GetPlayerCount());
  if (!record.teamsOn) {
    EnableGrid(false);
    if (playerCount <= 2)
      teamsOn.EnableWindow(false);
    return true;
  }
  // There is room for one team fewer than there are players: 5 players enable the counts 2, 3 and
  // 4. With 8 players the call is skipped and the buttons are left as they are.
  if (playerCount >= 2 && playerCount <= MaxTeams)
    EnableCountButtons(playerCount - 1);
  for (int p = 0; p < MapPlayerCount; ++p) {
    bool on = IsPresent(p);
    rows[p].EnableWindow(on);
    for (int t = 0; t < MaxTeams; ++t)
      teamButtons[p][t].EnableWindow(on && t < countIndex + 2);
  }
  return true;
}

// Every control below the teams-on box.
void TMapSpecsTeamsPage::EnableGrid(bool enable) {
  for (CWnd* control : GetControls())
    if (control != &teamsOn)
      control->EnableWindow(enable);
}

void TMapSpecsTeamsPage::EnableCountButtons(int highestCount) {
  for (int c = 0; c < MaxTeams - 1; ++c)
    countButtons[c].EnableWindow(c + 2 <= highestCount);
}

// The first teams take the larger share: 7 players in 3 teams are 3, 2, 2.
void TMapSpecsTeamsPage::Spread(int count) {
  int left = static_cast<int>(present.size());
  std::size_t next = 0;
  for (int t = 0; t < count; ++t) {
    // Rounds the remaining players per remaining team up. For 7 players in 3 teams that is (7 + 2)
    // / 3 = 3, then (4 + 1) / 2 = 2, then 2 / 1 = 2.
    int share = (left + (count - t) - 1) / (count - t);
    for (int i = 0; i < share && next < present.size(); ++i)
      teams[present[next++]] = t;
    left -= share;
  }
}

void TMapSpecsTeamsPage::OnTeamsOnClicked() {
  if (teamsOn.GetCheck() != BST_CHECKED) {
    // The choices are dropped, not remembered: turning teams on again starts from two evenly
    // spread teams.
    countIndex = -1;
    teams.fill(-1);
    UpdateData(false);
    EnableGrid(false);
    return;
  }
  countGroup.EnableWindow(true);
  gridGroup.EnableWindow(true);
  gridLabel.EnableWindow(true);
  countIndex = 0;
  Spread(2);
  for (CStatic& heading : headings)
    heading.EnableWindow(true);
  EnableCountButtons(std::min(static_cast<int>(copy->GetPlayerCount()) - 1, MaxTeams));
  for (int p : present) {
    rows[p].EnableWindow(true);
    // Two teams are the starting count, so only the first two columns open; the others stay
    // disabled from EnableGrid(false).
    for (int t = 0; t < 2; ++t)
      teamButtons[p][t].EnableWindow(true);
  }
  UpdateData(false);
}

void TMapSpecsTeamsPage::OnCountClicked() {
  // The old index has to be saved first, because UpdateData overwrites the member. Clicking the
  // count already chosen then leaves teams arranged by hand alone.
  int old = countIndex;
  UpdateData(true);
  if (countIndex == old || countIndex < 0)
    return;
  int count = countIndex + 2;
  Spread(count);
  // No count is below two teams, so the first two columns are not touched.
  for (int p : present)
    for (int t = 2; t < MaxTeams; ++t)
      teamButtons[p][t].EnableWindow(t < count);
  UpdateData(false);
}

void TMapSpecsTeamsPage::OnTeamClicked(int player) {
  // Saved before UpdateData replaces it. A player who had no team leaves none empty, so nothing
  // more is needed then.
  int old = teams[player];
  UpdateData(true);
  if (teams[player] == old || old < 0)
    return;
  for (int p : present)
    if (teams[p] == old)
      return;
  // The old team is empty now: a player of a largest team, the first one
  // after the clicked player, takes its place.
  std::array<int, MaxTeams> sizes{};
  for (int p : present)
    if (teams[p] >= 0 && teams[p] < MaxTeams)
      ++sizes[teams[p]];
  int largest = *std::max_element(sizes.begin(), sizes.end());
  for (int step = 1; step <= MapPlayerCount; ++step) {
    // Example: players 0, 1 and 2 are in teams 0, 1, 1, and player 0 moves to team 1. Team 0 is
    // empty and team 1 has all three, so player 1, the next in turn, gets team 0. The clicked
    // player comes last in the round, which keeps the click in force if anyone else can move.
    int p = (player + step) % MapPlayerCount;
    if (IsPresent(p) && teams[p] >= 0 && sizes[teams[p]] == largest) {
      teams[p] = old;
      break;
    }
  }
  UpdateData(false);
}

void TMapSpecsTeamsPage::OnOK() {
  const TMapTeams& stored = copy->GetTeams();
  TMapTeams record;
  record.team.fill(0);
  if (teamsOn.GetCheck() == BST_CHECKED) {
    UpdateData(true);
    record.teamsOn = true;
    // Only a file gives a count or a team that no button shows: the count is kept,
    // and so is a team within it.
    record.teamCount = countIndex >= 0 ? countIndex + 2 : stored.teamCount;
    for (int p = 0; p < MapPlayerCount; ++p) {
      // With 3 teams a stored team 2 is kept, but a stored 5 becomes 0. This value is used only
      // when the player's row has no button checked.
      const int kept = stored.team[p] >= 0 && stored.team[p] < record.teamCount ? stored.team[p] : 0;
      record.team[p] = !IsPresent(p) ? 0 : teams[p] >= 0 ? teams[p] : kept;
    }
  }
  copy->SetTeams(record);
  // Compares what the copy now holds with the source, so a change that was undone by hand does not
  // count.
  NoteChange(!(copy->GetTeams() == source->GetTeams()));
}

/*
 * Edits one hero's prototype: name, experience, portrait, sex, player mask, biography, skills,
 * artifacts and spells. The sheet hands its pages one working prototype; the general and biography
 * pages read it on opening, and their OnOK writes back just the fields that differ, noting a
 * change. DoModal passes working to the map only after OK with a change, so Cancel leaves the
 * map's prototype alone. Meanwhile the general page keeps portrait, player mask and the count of
 * ticked boxes in members, and asks the sheet to disable OK when the name turns blank or the last
 * player is unticked.
 */
#include "Editor/dialogs/HeroPrototypePropsSheet.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PortraitWidth = 58;
constexpr int PortraitHeight = 64;

} // namespace

// ---- General page

THeroPrototypePropsGeneralPage::THeroPrototypePropsGeneralPage(TParentSheet* sheet, const THeroPrototype& original,
                                                               THeroPrototype* working, std::uint8_t playerSet)
    : TPropsPage(TemplateId, EditorText::Entry<56, 0>.c_str()), sheet(sheet), original(original), working(working),
      playerSet(playerSet) {
  MapNotify(IdName, EN_CHANGE, [this] { OnNameChanged(); });
  MapNotify(IdPortraitSpin, UDN_DELTAPOS, [this](const TNotifyInfo& info) { OnPortraitDelta(info); });
  // The player boxes have consecutive ids from IdPlayer0. Each handler takes j by value, because
  // it runs after the loop variable is gone.
  for (int j = 0; j < PlayerCount; ++j)
    MapCommand(IdPlayer0 + j, [this, j] { OnPlayerClicked(j); });
}

void THeroPrototypePropsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  classLabel.Create(this, IdClassLabel);
  className.Create(this, IdClassName);
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  experienceLabel.Create(this, IdExperienceLabel);
  experience.Create(this, IdExperience, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | ES_NUMBER);
  portraitLabel.Create(this, IdPortraitLabel);
  portraitFrame.Create(this, IdPortrait);
  portraitFrame.GetWidget()->setFixedSize(PortraitWidth, PortraitHeight);
  portraitSpin.Create(this, IdPortraitSpin);
  sexLabel.Create(this, IdSexLabel);
  // WS_GROUP opens the radio group here, so DDX_Radio reads sex as 0 for sex0 and 1 for sex1.
  sex0.Create(this, IdSex0, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE | WS_TABSTOP);
  sex1.Create(this, IdSex1, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  grid->addWidget(classLabel.GetWidget(), 0, 0);
  grid->addWidget(className.GetWidget(), 0, 1);
  grid->addWidget(nameLabel.GetWidget(), 1, 0);
  grid->addWidget(nameEdit.GetWidget(), 1, 1);
  grid->addWidget(experienceLabel.GetWidget(), 2, 0);
  grid->addWidget(experience.GetWidget(), 2, 1);
  grid->addWidget(portraitLabel.GetWidget(), 3, 0);
  auto* portraitRow = new QHBoxLayout;
  portraitRow->addWidget(portraitFrame.GetWidget());
  portraitRow->addWidget(portraitSpin.GetWidget());
  portraitRow->addStretch();
  grid->addLayout(portraitRow, 3, 1);
  grid->addWidget(sexLabel.GetWidget(), 4, 0);
  auto* sexRow = new QHBoxLayout;
  sexRow->addWidget(sex0.GetWidget());
  sexRow->addWidget(sex1.GetWidget());
  sexRow->addStretch();
  grid->addLayout(sexRow, 4, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  playersGroup.Create(this, IdPlayers, "", BS_GROUPBOX | WS_VISIBLE);
  auto* players = new QGridLayout(playersGroup.GroupBox());
  for (int j = 0; j < PlayerCount; ++j) {
    playerBoxes[j].Create(this, IdPlayer0 + j, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    // Four boxes to a row: j = 5 lands in row 1, column 1.
    players->addWidget(playerBoxes[j].GetWidget(), j / 4, j % 4);
  }
  layout->addWidget(playersGroup.GetWidget());
  layout->addStretch();
}

void THeroPrototypePropsGeneralPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdSex0, sex); }

bool THeroPrototypePropsGeneralPage::OnInitDialog() {
  classLabel.SetWindowText(EditorText::Entry<19, 0>.c_str());
  nameLabel.SetWindowText(EditorText::Entry<19, 3>.c_str());
  experienceLabel.SetWindowText(EditorText::Entry<19, 4>.c_str());
  portraitLabel.SetWindowText(EditorText::Entry<19, 5>.c_str());
  sexLabel.SetWindowText(EditorText::Entry<19, 9>.c_str());
  sex0.SetWindowText(EditorText::Entry<19, 13>.c_str());
  sex1.SetWindowText(EditorText::Entry<19, 14>.c_str());
  playersGroup.SetWindowText(EditorText::Entry<56, 1>.c_str());
  for (int j = 0; j < PlayerCount; ++j)
    playerBoxes[j].SetWindowText(FormatCString(EditorText::Entry<56, 2>.c_str(), j + 1));
  ClearModified();
  const int heroClass = original.GetHeroClass();
  // A class outside the table shows an empty name rather than reading past its end.
  className.SetWindowText(heroClass >= 0 && heroClass < HeroClassInfoCount ? HeroClassInfos[heroClass].name : "");
  // These members are filled before the base call, whose data exchange passes sex to the radio
  // buttons.
  portraitValue = working->GetPortrait();
  sex = working->GetSex();
  playerMask = working->GetPlayerMask();
  CPropertyPage::OnInitDialog();

  blankName = false;
  // A longer stored name is shown whole rather than cut by an OK that changed nothing.
  nameEdit.LimitText(std::max(MaxNameLength, static_cast<int>(working->GetName().size())));
  nameEdit.SetWindowText(working->GetName());
  FillExperienceList(experience);
  experience.SetWindowText(std::to_string(working->GetExperience()));
  portraitFrame.Show(portraits, portraitValue);
  portraitSpin.SetRange32(0, HeroPortraitCount - 1);
  portraitSpin.SetPos32(portraitValue);
  // Players outside playerSet get a disabled, unticked box and are left out of tickedPlayers, yet
  // their bits stay in playerMask. With playerSet 5 and a mask of 7, boxes 0 and 2 are ticked, the
  // count is 2, and bit 1 is carried through to OnOK untouched.
  tickedPlayers = 0;
  for (int j = 0; j < PlayerCount; ++j) {
    if (playerSet >> j & 1) {
      const bool ticked = (playerMask >> j & 1) != 0;
      playerBoxes[j].SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
      tickedPlayers += ticked ? 1 : 0;
    } else {
      playerBoxes[j].EnableWindow(false);
    }
  }
  return true;
}

// EN_CHANGE arrives at every edit, so blankName remembers the last state and the sheet is told
// only when the name turns blank or stops being blank. Typing a second letter calls nothing.
void THeroPrototypePropsGeneralPage::OnNameChanged() {
  const bool blank = IsBlankString(nameEdit.GetWindowText());
  if (blank && !blankName) {
    sheet->DisableOK();
    blankName = true;
  } else if (!blank && blankName) {
    sheet->EnableOK();
    blankName = false;
  }
}

// UDN_DELTAPOS comes before the spin moves, so the new portrait is the reported position plus the
// step. At position 0 a step of -1 gives -1 and is ignored, leaving value and picture as they
// were.
void THeroPrototypePropsGeneralPage::OnPortraitDelta(const TNotifyInfo& info) {
  const int next = info.position + info.delta;
  if (next < 0 || next >= HeroPortraitCount)
    return;
  portraitValue = next;
  portraitFrame.Show(portraits, portraitValue);
}

// The mask bit shows whether the click really changes this player, which keeps tickedPlayers in
// step; for j = 2 the bit is 4. The count touches OK only at its edge: 1 to 0 disables it, 0 to 1
// enables it, and 1 to 2 does neither.
void THeroPrototypePropsGeneralPage::OnPlayerClicked(int j) {
  const bool ticked = playerBoxes.at(j).GetCheck() == BST_CHECKED;
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << j);
  if (ticked && !(playerMask & bit)) {
    if (tickedPlayers++ == 0)
      sheet->EnableOK();
    playerMask |= bit;
  } else if (!ticked && (playerMask & bit)) {
    if (--tickedPlayers == 0)
      sheet->DisableOK();
    playerMask &= static_cast<std::uint8_t>(~bit);
  }
}

void THeroPrototypePropsGeneralPage::OnOK() {
  // Brings sex up to date from the radio buttons. Name and experience are read from their controls
  // below, while portrait and players were kept current by their handlers.
  UpdateData(true);
  const std::string name = nameEdit.GetWindowText();
  const int exp = ParseCount(experience.GetWindowText());
  // Tests one field and writes it only if it differs, so an OK without edits neither touches
  // working nor notes a change.
  const auto change = [this](bool differs, auto write) {
    if (differs) {
      NoteChange(true);
      write();
    }
  };
  change(name != working->GetName(), [&] { working->SetName(name); });
  change(exp != working->GetExperience(), [&] { working->SetExperience(exp); });
  change(portraitValue != working->GetPortrait(), [&] { working->SetPortrait(portraitValue); });
  // DDX_Radio gives -1 when neither button is set, and that value must not reach the prototype.
  change(sex != working->GetSex() && sex >= 0, [&] { working->SetSex(sex); });
  change(playerMask != working->GetPlayerMask(), [&] { working->SetPlayerMask(playerMask); });
}

// ---- Biography page

THeroPrototypePropsBiographyPage::THeroPrototypePropsBiographyPage(THeroPrototype* working)
    : TPropsPage(355, EditorText::Entry<55, 0>.c_str()), working(working) {}

void THeroPrototypePropsBiographyPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  text.Create(this, IdText, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  layout->addWidget(text.GetWidget(), 1);
}

bool THeroPrototypePropsBiographyPage::OnInitDialog() {
  ClearModified();
  CPropertyPage::OnInitDialog();
  text.SetWindowText(ToEditLineBreaks(working->GetBiography()));
  return true;
}

void THeroPrototypePropsBiographyPage::OnOK() {
  // Turned back from the edit's line breaks before comparing; otherwise a text of several lines
  // would count as changed after a plain OK.
  const std::string biography = FromEditLineBreaks(text.GetWindowText());
  if (biography != working->GetBiography()) {
    NoteChange(true);
    working->SetBiography(biography);
  }
}

// ---- Value pages

THeroPrototypePropsPriSkillsPage::THeroPrototypePropsPriSkillsPage(const THeroPrototype& original,
                                                                   THeroPrototype* working)
    : THeroPrototypeValuePage(356, EditorText::Entry<57, 0>.c_str(), original, working, 0) {}

THeroPrototypePropsSecSkillsPage::THeroPrototypePropsSecSkillsPage(const THeroPrototype& original,
                                                                   THeroPrototype* working)
    : THeroPrototypeValuePage(359, EditorText::Entry<58, 0>.c_str(), original, working, 0) {}

// This page and the spells page are given the map's format, where the two skill pages pass 0.
THeroPrototypePropsArtifactsPage::THeroPrototypePropsArtifactsPage(const THeroPrototype& original,
                                                                   THeroPrototype* working, int formatIndex)
    : THeroPrototypeValuePage(361, EditorText::Entry<54, 0>.c_str(), original, working, formatIndex) {}

THeroPrototypePropsSpellsPage::THeroPrototypePropsSpellsPage(const THeroPrototype& original, THeroPrototype* working,
                                                             int formatIndex)
    : THeroPrototypeValuePage(363, EditorText::Entry<60, 0>.c_str(), original, working, formatIndex) {}

// ---- The sheet

THeroPrototypePropsSheet::THeroPrototypePropsSheet(CWnd* parent, TGameMap* map, int heroId)
    : TPropsSheet(EditorText::Entry<59, 0>.c_str(), parent), map(map), heroId(heroId),
      original(map->GetHeroPrototype(heroId)), working(original) {
  // Bit j is set for a player with a town or a hero on the map, and the general page lets only
  // these be ticked. Players 0 and 2 give 1 + 4 = 5.
  std::uint8_t players = 0;
  for (int j = 0; j < PlayerCount; ++j)
    if (map->PlayerHasTownOrHero(j))
      players |= static_cast<std::uint8_t>(1u << j);
  const int format = map->GetFormat();
  general = &AddOwnedPage<THeroPrototypePropsGeneralPage>(this, original, &working, players);
  biography = &AddOwnedPage<THeroPrototypePropsBiographyPage>(&working);
  priSkills = &AddOwnedPage<THeroPrototypePropsPriSkillsPage>(original, &working);
  secSkills = &AddOwnedPage<THeroPrototypePropsSecSkillsPage>(original, &working);
  artifacts = &AddOwnedPage<THeroPrototypePropsArtifactsPage>(original, &working, format);
  spells = &AddOwnedPage<THeroPrototypePropsSpellsPage>(original, &working, format);
}

int THeroPrototypePropsSheet::DoModal() {
  // The pages' OnOK runs inside this call, so working and IsModified are final when it returns.
  const int result = TPropsSheet::DoModal();
  if (result == IDOK && IsModified())
    map->SetHeroPrototype(heroId, working);
  return result;
}

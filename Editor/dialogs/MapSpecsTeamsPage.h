#pragma once
// The map's teams: a grid of radio buttons, one row per player and one column
// per team. Every team keeps at least one player; a new team count spreads the
// present players evenly again.
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapPlayers.h"
#include "platform/ui/Controls.h"

#include <array>
#include <vector>

class TGameMap;

class TMapSpecsTeamsPage : public TPropsPage {
public:
  enum : int {
    IdTeamsOn = 1347, IdFirstCount = 1348, IdFirstTeam = 1355, IdFirstRow = 1411,
    IdCountGroup = 1689, IdGridGroup = 1690, IdGridLabel = 1691,
  };
  static constexpr int MaxTeams = 7;
  static constexpr int TeamButtonId(int player, int team) { return IdFirstTeam + MaxTeams * player + team; }

  TMapSpecsTeamsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int GetTeamOnPage(int player) const { return teams[static_cast<std::size_t>(player)]; }

protected:
  void CreateControls() override;

private:
  void OnTeamsOnClicked();
  void OnCountClicked();
  void OnTeamClicked(int player);
  void Spread(int count);
  void EnableGrid(bool enable);
  void EnableCountButtons(int highestCount);
  bool IsPresent(int player) const;

  CStatic gridLabel;
  CButton gridGroup, countGroup, teamsOn;
  std::array<int, MapPlayerCount> teams;
  int countIndex = -1;
  std::array<CStatic, MapPlayerCount> rows;
  std::array<std::array<CButton, MaxTeams>, MapPlayerCount> teamButtons;
  std::array<CButton, MaxTeams - 1> countButtons;
  std::array<CStatic, MaxTeams> headings;
  const TGameMap* source;
  TGameMap* copy;
  std::vector<int> present;  // the present players in order
};

#pragma once
// The map specifications: everything about the map that is not an object on
// it. The pages edit a copy; OK with a change gives the copy to the map
// handed in.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "model/MapPlayers.h"

#include <vector>

class TMapSpecsRumorsPage;
class TMapSpecsTeamsPage;
class TMapSpecsSecSkillsPage;

class TMapSpecsSheet : public TPropsSheet, public TParentSheet {
public:
  TMapSpecsSheet(CWnd* parent, TGameMap* source, int specialTileFrequency);

  int DoModal() override;

  // Counting: the player page holds OK while its input is invalid.
  void EnableOK() override { CountedEnableOK(); }
  void DisableOK() override { CountedDisableOK(); }

  const TGameMap& GetCopy() const { return copy; }
  // Collected from the copy once, for the condition pages: every town; every
  // hero, and every town holding a visiting hero (under the town's key); every
  // monster.
  const std::vector<TObjectKey>& GetTowns() const { return towns; }
  const std::vector<TObjectKey>& GetHeroes() const { return heroes; }
  const std::vector<TObjectKey>& GetMonsters() const { return monsters; }
  int GetSpecialTileFrequency() const { return specialTileFrequency; }
  TMapSpecsTeamsPage& TeamsPage() const { return *teamsPage; }
  TMapSpecsRumorsPage& RumorsPage() const { return *rumorsPage; }
  TMapSpecsSecSkillsPage& SecSkillsPage() const { return *secSkillsPage; }

private:
  TGameMap* source;
  TGameMap copy;
  int specialTileFrequency;
  std::vector<TObjectKey> towns, heroes, monsters;
  TMapSpecsTeamsPage* teamsPage = nullptr;
  TMapSpecsRumorsPage* rumorsPage = nullptr;
  TMapSpecsSecSkillsPage* secSkillsPage = nullptr;
};

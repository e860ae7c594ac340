#pragma once
// The map specifications: everything about the map that is not an object on
// it. The pages edit a copy; OK with a change gives the copy to the map
// handed in.
#include "Editor/dialogs/MapSpecsPlayerSpecsPage.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "model/MapPlayers.h"

#include <vector>

class TMapSpecsArtifactsPage;
class TMapSpecsAvailableHeroesPage;
class TMapSpecsGeneralPage;
class TMapSpecsSpellsPage;
class TMapSpecsTimedEventsPage;
class TMapSpecsLossCondPage;
class TMapSpecsVictoryCondPage;
class TMapSpecsRumorsPage;
class TMapSpecsTeamsPage;
class TMapSpecsSecSkillsPage;

class TMapSpecsSheet : public TPropsSheet, public TMapSpecsPlayerSpecsPage::TParentSheet {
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
  TMapSpecsGeneralPage& GeneralPage() const { return *generalPage; }
  TMapSpecsPlayerSpecsPage& PlayerSpecsPage() const { return *playerSpecsPage; }
  TMapSpecsTeamsPage& TeamsPage() const { return *teamsPage; }
  TMapSpecsRumorsPage& RumorsPage() const { return *rumorsPage; }
  TMapSpecsTimedEventsPage& TimedEventsPage() const { return *timedEventsPage; }
  TMapSpecsVictoryCondPage& VictoryCondPage() const { return *victoryCondPage; }
  TMapSpecsLossCondPage& LossCondPage() const { return *lossCondPage; }
  TMapSpecsAvailableHeroesPage& AvailableHeroesPage() const { return *availableHeroesPage; }
  TMapSpecsArtifactsPage& ArtifactsPage() const { return *artifactsPage; }
  TMapSpecsSpellsPage& SpellsPage() const { return *spellsPage; }
  TMapSpecsSecSkillsPage& SecSkillsPage() const { return *secSkillsPage; }

private:
  TGameMap* source;
  TGameMap copy;
  int specialTileFrequency;
  std::vector<TObjectKey> towns, heroes, monsters;
  TMapSpecsGeneralPage* generalPage = nullptr;
  TMapSpecsPlayerSpecsPage* playerSpecsPage = nullptr;
  TMapSpecsTeamsPage* teamsPage = nullptr;
  TMapSpecsRumorsPage* rumorsPage = nullptr;
  TMapSpecsTimedEventsPage* timedEventsPage = nullptr;
  TMapSpecsVictoryCondPage* victoryCondPage = nullptr;
  TMapSpecsLossCondPage* lossCondPage = nullptr;
  TMapSpecsAvailableHeroesPage* availableHeroesPage = nullptr;
  TMapSpecsArtifactsPage* artifactsPage = nullptr;
  TMapSpecsSpellsPage* spellsPage = nullptr;
  TMapSpecsSecSkillsPage* secSkillsPage = nullptr;
};

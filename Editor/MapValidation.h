#pragma once
// The map checks behind the validate command: a fixed list of tests over a map
// that report, one line each, what would keep the map from playing as meant.
// Findings are warnings: the map is not changed.
#include "model/Conditions.h"
#include "model/MapPlayers.h"

#include <bitset>

#include <string>

class TGameMap;
class TGameObject;
class THero;
class TSeersHut;
class TTown;

class TMapValidationFunc : public TVictoryCondition::TVisitor, public TLossCondition::TVisitor {
public:
  explicit TMapValidationFunc(const TGameMap& map) : map(map) {}

  // Runs every check; one line (ending "\r\n") per finding.
  std::string Validate();
  unsigned GetCount() const { return count; }

  void AddMessage(const std::string& text);
  bool IsHumanSide(int player) const;
  bool IsArtifactObtainable(int artifact, const TSeersHut* excluded) const;

  void VisitTransportArtifact(const TVCTransportArtifact&) override;
  void VisitFlagAllMines(const TVCFlagAllMines&) override;
  void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators&) override;
  void VisitDefeatMonster(const TVCDefeatMonster&) override {}
  void VisitCaptureTown(const TVCCaptureTown&) override;
  void VisitDefeatHero(const TVCDefeatHero&) override;
  void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct&) override;
  void VisitUpgradeTown(const TVCUpgradeTown&) override;
  void VisitAccumulateResource(const TVCAccumulateResource&) override {}
  void VisitAccumulateCreature(const TVCAccumulateCreature&) override;
  void VisitAquireArtifact(const TVCAquireArtifact&) override;

  void VisitTimeExpires(const TLCTimeExpires&) override {}
  void VisitLoseHero(const TLCLoseHero&) override;
  void VisitLoseTown(const TLCLoseTown&) override;

private:
  void CheckUnreachableObjects();
  void CheckFlagsWithoutBase();
  void CheckShipyards();
  void CheckObjectPairs();
  void CheckArtifactPool();
  bool IsReachable(int level, const TGameObject& object, int x, int y) const;
  // Flag all creature generators (false) or all mines (true).
  void CheckFlagAll(bool appliesToComputer, bool mines);
  // Lose town (false) or lose hero (true); owner -1 for none.
  void CheckLoss(int owner, const std::string& label, bool hero);
  // Which town, hero or visiting hero a condition names.
  const TTown* TownOf(const TObjectKey& key) const;
  const TGameObject* HeroOf(const TObjectKey& key, TObjectKey& labelKey) const;
  std::string ObjectLabel(const TGameObject& object, bool underground, int index) const;
  std::string TownLabel(const TTown& town, bool underground, int index) const;
  std::string HeroLabel(const TGameObject& hero, bool underground, int index) const;
  std::string TeamLabel(int team) const;
  bool OwnsTownOrHero(int player) const;

  const TGameMap& map;
  std::string report;
  unsigned count = 0;
  // The artifacts still free for the game's random choices.
  std::bitset<144> pool;
};

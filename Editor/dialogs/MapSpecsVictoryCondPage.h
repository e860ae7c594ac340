#pragma once
// The special victory condition: one of eleven kinds or none, each kind's data
// in a child dialog shown below the kind buttons. Kinds that need towns, heroes
// or monsters the map does not have cannot be chosen.
#include "Editor/dialogs/KindChoicePage.h"
#include "Editor/dialogs/VictoryConditionDlg.h"

#include <array>
#include <vector>

class TGameMap;

class TMapSpecsVictoryCondPage : public TKindChoicePage<TVictoryConditionDlg, 12>,
                                 private TVictoryCondition::TVisitor {
public:
  enum : int { IdLabel = 1700, IdPlaceholder = 1540 };
  static constexpr std::array<int, KindCount> KindButtonIds = {1207, 1206, 1208, 1209, 1214, 1210,
                                                               1211, 1212, 1213, 1215, 1216, 1217};

  TMapSpecsVictoryCondPage(const TGameMap* source, TGameMap* copy, const std::vector<TObjectKey>& towns,
                           const std::vector<TObjectKey>& heroes, const std::vector<TObjectKey>& monsters);

  bool OnInitDialog() override;
  void OnOK() override;

private:
  void VisitTransportArtifact(const TVCTransportArtifact&) override;
  void VisitFlagAllMines(const TVCFlagAllMines&) override;
  void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators&) override;
  void VisitDefeatMonster(const TVCDefeatMonster&) override;
  void VisitCaptureTown(const TVCCaptureTown&) override;
  void VisitDefeatHero(const TVCDefeatHero&) override;
  void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct&) override;
  void VisitUpgradeTown(const TVCUpgradeTown&) override;
  void VisitAccumulateResource(const TVCAccumulateResource&) override;
  void VisitAccumulateCreature(const TVCAccumulateCreature&) override;
  void VisitAquireArtifact(const TVCAquireArtifact&) override;

  const TGameMap* source;
  TGameMap* copy;
  bool hasTowns, hasHeroes, hasMonsters;
};

#pragma once
// The special loss condition: none, losing a town, losing a hero, or the time
// running out, each kind's data in a child dialog below the kind buttons.
#include "Editor/dialogs/KindChoicePage.h"
#include "Editor/dialogs/LossConditionDlg.h"

#include <array>
#include <vector>

class TGameMap;

class TMapSpecsLossCondPage : public TKindChoicePage<TLossConditionDlg, 4>,
                              private TLossCondition::TVisitor {
public:
  enum : int { IdLabel = 1701, IdPlaceholder = 1540 };
  static constexpr std::array<int, KindCount> KindButtonIds = {1207, 1317, 1318, 1319};

  TMapSpecsLossCondPage(const TGameMap* source, TGameMap* copy, const std::vector<TObjectKey>& towns,
                        const std::vector<TObjectKey>& heroes);

  bool OnInitDialog() override;
  void OnOK() override;

private:
  void VisitTimeExpires(const TLCTimeExpires&) override;
  void VisitLoseHero(const TLCLoseHero&) override;
  void VisitLoseTown(const TLCLoseTown&) override;

  const TGameMap* source;
  TGameMap* copy;
  bool hasTowns, hasHeroes;
};

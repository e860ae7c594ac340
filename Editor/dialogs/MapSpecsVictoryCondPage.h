#pragma once
// The special victory condition: one of eleven kinds or none, each kind's data
// in a child dialog shown below the kind buttons. Kinds that need towns, heroes
// or monsters the map does not have cannot be chosen.
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/VictoryConditionDlg.h"
#include "platform/ui/Controls.h"

#include <array>
#include <memory>
#include <vector>

class TGameMap;

class TMapSpecsVictoryCondPage : public TPropsPage, private TVictoryCondition::TVisitor {
public:
  enum : int { IdLabel = 1700, IdPlaceholder = 1540 };
  static constexpr int KindCount = 12;
  static constexpr std::array<int, KindCount> KindButtonIds = {1207, 1206, 1208, 1209, 1214, 1210,
                                                               1211, 1212, 1213, 1215, 1216, 1217};

  TMapSpecsVictoryCondPage(const TGameMap* source, TGameMap* copy, const std::vector<TObjectKey>& towns,
                           const std::vector<TObjectKey>& heroes, const std::vector<TObjectKey>& monsters);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int GetSelectedKind() const { return selected; }
  TVictoryConditionDlg& Child(int kind) const { return *children.at(static_cast<std::size_t>(kind)); }

protected:
  void CreateControls() override;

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

  void Select(int kind);
  void OnKindClicked();
  template <class Dlg>
  Dlg& ChildAs(int kind) const { return static_cast<Dlg&>(Child(kind)); }

  int selected = 0;
  const TGameMap* source;
  TGameMap* copy;
  bool hasTowns, hasHeroes, hasMonsters;
  CStatic label, placeholder;
  std::array<CButton, KindCount> kindButtons;
  std::array<std::unique_ptr<TVictoryConditionDlg>, KindCount> children;
};

#pragma once
// The first page of the map specifications: edition, name, description,
// difficulty, hero level limit and the underground level. A new underground
// level is filled with terrain through the terrain placement.
#include "Editor/dialogs/PropsSheet.h"
#include "model/TerrainPlacementOp.h"
#include "platform/ui/Controls.h"

#include <array>
#include <string>

class TGameMap;

// One level of a map as the terrain placement's grid; only the terrain, its
// frame and its two mirror bits are touched.
class TTerrainPlacementMapAdapter : public TTerrainPlacementOp::TAbstractMap {
public:
  TTerrainPlacementMapAdapter(TGameMap* map, bool level) : map(map), level(level) {}
  void SetTile(TGridPoint point, const TTerrainTile& tile) override;
  void SetTileFrame(TGridPoint point, int frame) override;
  TGridSize GetSize() const override;
  TTerrainTile GetTile(TGridPoint point) const override;
  int GetTileTerrain(TGridPoint point) const override;
  int GetTileFrame(TGridPoint point) const override;

private:
  TGameMap* map;
  bool level;
};

class TMapSpecsGeneralPage : public TPropsPage {
public:
  enum : int {
    IdDescription = 1054, IdDifficulty0 = 1055, IdDifficulty1 = 1056, IdDifficulty2 = 1057,
    IdDifficulty3 = 1058, IdTwoLevels = 1185, IdDifficulty4 = 1186, IdName = 1205,
    IdDifficultyGroup = 1685, IdNameLabel = 1686, IdDescriptionLabel = 1687,
    IdLimitOn = 1844, IdLimit = 1845, IdLimitSpin = 1846, IdEdition0 = 1848, IdEdition1 = 1849,
    IdEditionGroup = 1850, IdEdition2 = 1922,
  };
  static constexpr int MaxName = 30;
  static constexpr int MaxDescription = 300;
  static constexpr int MaxLevelLimit = 99;
  static constexpr int TerrainOfNewLevel = 9;

  TMapSpecsGeneralPage(const TGameMap* source, TGameMap* copy, int specialTileFrequency);

  bool OnInitDialog() override;
  bool OnApply() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The sheet calls this once every page has written into the copy: raising the
  // edition and removing the underground change what other pages wrote (the
  // heroes held back, the players, teams and conditions that named objects there).
  void ApplyEditionAndLevels();

protected:
  void CreateControls() override;

private:
  void OnLimitOnClicked();
  void OnLimitKillFocus();

  CButton edition0;
  CSpinButtonCtrl limitSpin;
  CEdit limitEdit;
  CButton limitOn;
  CEdit descriptionEdit, nameEdit;
  CButton edition1, edition2, twoLevelsBox, difficultyGroup, editionGroup;
  std::array<CButton, 5> difficultyButtons;
  CStatic nameLabel, descriptionLabel;
  int difficulty = 0;
  std::string description, name;
  int twoLevels = 0;
  int edition = 0;
  const TGameMap* source;
  TGameMap* copy;
  int specialTileFrequency;
  bool applied = false;  // OnOK ran; the edition and levels are still to be written
};

// The level limit as the page reads it: unreadable text and 0 or less give 1,
// 100 or more give 99.
int ClampLevelLimit(const std::string& text);

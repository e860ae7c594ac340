#pragma once
// The secondary skills allowed on the map; at least four stay available.
#include "Editor/dialogs/MapSpecsCheckListPage.h"
#include "model/GameMap.h"

class TMapSpecsSecSkillsPage : public TMapSpecsCheckListPage {
public:
  enum : int { IdList = 1940, IdLabel = 1939 };
  static constexpr int MinAvailable = 4;

  TMapSpecsSecSkillsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  // A set bit is a skill that is not available.
  const TAllowedSkills& GetWorkingSet() const { return skills; }

private:
  void OnCheckChanged(int item) override;

  TAllowedSkills skills;
};

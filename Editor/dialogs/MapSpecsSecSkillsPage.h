#pragma once
// The secondary skills allowed on the map; at least four stay available.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

class TMapSpecsSecSkillsPage : public TPropsPage {
public:
  enum : int { IdList = 1940, IdLabel = 1939 };
  static constexpr int MinAvailable = 4;

  TMapSpecsSecSkillsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  // A set bit is a skill that is not available.
  const TAllowedSkills& GetWorkingSet() const { return skills; }

protected:
  void CreateControls() override;

private:
  void OnCheckChanged(int item);

  CCheckListBox list;
  CStatic label;
  const TGameMap* source;
  TGameMap* copy;
  TAllowedSkills skills;
};

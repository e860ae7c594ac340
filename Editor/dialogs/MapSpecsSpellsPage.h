#pragma once
// The spells that may appear on the map; every spell level keeps at least one.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

#include <array>

class TMapSpecsSpellsPage : public TPropsPage {
public:
  enum : int { IdList = 1937, IdLabel = 1938 };
  static constexpr int SpellLevels = 5;

  TMapSpecsSpellsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  // A set bit is a spell that is not available.
  const TAllowedSpells& GetWorkingSet() const { return spells; }

protected:
  void CreateControls() override;

private:
  void OnCheckChanged(int item);
  // The spell level's index 0..4 of a listed spell, -1 outside the levels.
  static int LevelIndex(std::size_t spell);

  CCheckListBox list;
  CStatic label;
  const TGameMap* source;
  TGameMap* copy;
  TAllowedSpells spells;
  std::array<int, SpellLevels> available{};
};

// A spell the lists offer: of some school and not excluded.
bool IsMapSpecsListedSpell(int spell);

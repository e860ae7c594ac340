#pragma once
// The heroes that may appear on the map. A hero standing on the map stays
// available; on the third edition Edit opens the map's own version of a hero.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

class TMapSpecsAvailableHeroesPage : public TPropsPage {
public:
  enum : int { IdList = 1839, IdLabel = 1917, IdEdit = 1943 };

  TMapSpecsAvailableHeroesPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  void OnSelChange();
  void OnCheckChanged(int item);
  void OnEdit();

  CCheckListBox list;
  CStatic label;
  CButton editButton;
  const TGameMap* source;
  TGameMap* copy;
};

// Runs the hero prototype sheet on the map for one hero; true when it reported
// a change (it has written the map's prototype then).
bool EditHeroPrototype(CWnd* parent, TGameMap* map, int heroId);

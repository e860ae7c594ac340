#pragma once
// The eight players of the map, one at a time: who may play them, the
// computer's behaviour, the main town and its generated hero, and the town
// types a player may start with. A custom choice with no type holds the
// sheet's OK button disabled.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

#include <array>
#include <bitset>
#include <vector>

class TMapSpecsPlayerSpecsPage : public TPropsPage {
public:
  // Counting form: the sheet keeps the count of pages with invalid input.
  class TParentSheet : public ::TParentSheet {
  protected:
    ~TParentSheet() = default;
  };

  enum : int {
    IdCustom = 1258, IdGenerateHero = 1332, IdPlayer = 1345, IdMainTown = 1578, IdHuman = 1579,
    IdComputer = 1580, IdBehaviour = 1581, IdBehaviourLabel = 1582, IdPlayerLabel = 1675, IdGroup = 1688,
    IdMainTownOn = 1821, IdTypesGroup = 1944, IdAny = 1946, IdFirstType = 1947,
  };

  TMapSpecsPlayerSpecsPage(TParentSheet* parent, const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  int GetCurrent() const { return current; }
  const TMapPlayers& GetWorkingPlayers() const { return players; }

protected:
  void CreateControls() override;

private:
  struct TTypes {
    std::bitset<TownTypeCount> types;
    bool any = false;
  };

  void ShowCurrent();
  void StoreCurrent();
  void ApplyCustom(bool on);
  int LowestPlayable() const;
  bool MayGenerateHero(int player) const { return (mayGenerateHero >> player & 1) != 0; }
  bool TownHoldsHero(const TObjectKey& key) const;
  void OnPlayerChanged();
  void OnMainTownOnClicked();
  void OnMainTownChanged();
  void OnHumanClicked();
  void OnComputerClicked();
  void OnCustomClicked();
  void OnAnyClicked();
  void OnTypeClicked(int type);

  CButton customBox, anyBox, mainTownOn;
  CComboBox behaviourList;
  CStatic behaviourLabel;
  CButton computerBox, humanBox;
  CComboBox mainTownList;
  CButton generateHeroBox;
  CComboBox playerList;
  CStatic playerLabel;
  CButton group, typesGroup;
  TParentSheet* parent;
  const TGameMap* source;
  TGameMap* copy;
  TMapPlayers players;
  int current = -1;
  int humanCount = 0;
  std::vector<TObjectKey> towns;
  unsigned mayGenerateHero = 0;
  bool custom = false;
  TTypes own, implied, working;
  int workingCount = 0;
  std::array<CButton, TownTypeCount> typeBoxes;
};

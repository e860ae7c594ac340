#pragma once
// Per guild level, the spells a town's mage guild must offer (no more than
// the level holds) and the spells it may offer at all.
#include "Editor/dialogs/PropsSheet.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"

#include <array>

class TGameMap;

class TTownPropsSpellsPage : public TPropsPage {
public:
  enum : int { IdLevelLabel = 1460, IdLevel = 1461, IdRequiredLabel = 1462, IdRequired = 1463, IdAllowedLabel = 1464, IdAllowed = 1465 };
  static constexpr unsigned TemplateId = 231;
  static constexpr int GuildLevels = 5;
  // How many spells of each level the guild holds.
  static constexpr std::array<int, GuildLevels> Capacity = {5, 4, 3, 2, 1};

  TTownPropsSpellsPage(const TGameMap* source, TGameMap* copy, int level, int index);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  TTown* CopyTown() const;
  void FillLists(int guildLevel);
  void OnLevelChosen();
  void OnRequiredChanged(int item);
  void OnAllowedChanged(int item);

  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  const TTown* unedited;
  int townType = 0;
  TTownSpells required, forbidden;
  std::array<int, GuildLevels> requiredCount{};
  CStatic levelLabel, requiredLabel, allowedLabel;
  CComboBox levelList;
  CCheckListBox requiredList, allowedList;
};

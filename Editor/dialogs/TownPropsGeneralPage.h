#pragma once
// A town's owner, name, the alignment of a random town and the hero standing
// in it. Owner and hero changes go into the sheet's map copy at once; name,
// custom-name flag and alignment at OK.
#include "Editor/dialogs/PropsSheet.h"
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"

#include <string>

class TGameMap;
class TTown;

class TTownPropsGeneralPage : public TPropsPage {
public:
  enum : int {
    IdTypeLabel = 1520, IdType = 1521, IdOwnerLabel = 1522, IdOwner = 1523, IdNameLabel = 1524, IdName = 1525,
    IdCustomName = 1526, IdHeroGroup = 1527, IdHeroNameLabel = 1528, IdHeroName = 1529, IdHeroClassLabel = 1530,
    IdHeroClass = 1531, IdCreate = 1532, IdEdit = 1533, IdRemove = 1534, IdAlignmentLabel = 1535, IdAlignment = 1536
  };
  static constexpr unsigned TemplateId = 182;

  TTownPropsGeneralPage(TParentSheet* parent, const TGameMap* source, TGameMap* copy, int level, int index);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  TTown* CopyTown() const;
  bool Underground() const { return level == 1; }
  bool CanTakeHero(int player) const;
  void LoadHeroTexts();
  void ShowHeroTexts();
  void ShowName(const std::string& text);

  void OnNameChanged();
  void OnCustomNameClicked();
  void OnOwnerChosen();
  void OnCreate();
  void OnEdit();
  void OnRemove();

  TParentSheet* parent;
  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  const TTown* unedited;
  bool mainTownOption = false;
  bool blankName = false;
  bool heroChanged = false;
  bool showingName = false;
  std::string keptName, heroName, heroClass;
  CStatic typeLabel, type, ownerLabel, nameLabel, heroNameLabel, heroNameText, heroClassLabel, heroClassText,
      alignmentLabel;
  CComboBox ownerList, alignmentList;
  CEdit nameEdit;
  CButton customName, heroGroup, createButton, editButton, removeButton;
};

#pragma once
// The first tab of every hero sheet: experience and patrol radius for all
// heroes, the owner of a random hero, and for heroes with an identity which
// hero it is, its name, portrait and sex, with the owner of a specific hero or
// the class of a prisoner.
#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "model/Hero.h"
#include "platform/ui/Controls.h"

#include <string>

class QGridLayout;

// The hero at (level, index), or the visiting hero of the town there.
const THero* FindEditedHero(const TGameMap& map, int level, int index);
THero* FindEditedHero(TGameMap& map, int level, int index);

// The sheet of the identified hero's general page: OK counting, and the hero
// identity the defaults of the other pages follow.
class TIdentifiedHeroPropsGeneralPageParentSheet : public TParentSheet {
public:
  virtual void OnHeroChanged(int heroId) = 0;

protected:
  ~TIdentifiedHeroPropsGeneralPageParentSheet() = default;
};

class THeroPropsGeneralPage : public TPropsPage {
public:
  enum : int {
    IdExperience = 1090,
    IdExperienceLabel = 1677,
    IdPatrol = 1191,
    IdPatrolLabel = 1679,
    IdCustomExperience = 1941,
  };

  bool OnInitDialog() override;
  void OnOK() override;
  // Shows the prototype's experience while the hero has none of its own.
  void ShowDefaultExperience(int heroId);

protected:
  THeroPropsGeneralPage(unsigned templateId, const TGameMap* received, TGameMap* copy, int level, int index);
  void CreateControls() override;
  // The grid the derived pages add their rows to, and its next free row.
  QGridLayout* Grid() const { return grid; }
  int NextRow() { return nextRow++; }

  const TGameMap* receivedMap;
  TGameMap* copyMap;
  int level;
  int index;
  const THero* receivedHero;
  THero* copyHero;

private:
  void OnCustomExperience();

  int experienceValue = 0;
  bool customExperience = false;
  CComboBox experience, patrol;
  CButton customExperienceBox;
  CStatic experienceLabel, patrolLabel;
  QGridLayout* grid = nullptr;
  int nextRow = 0;
};

class TRandomHeroPropsGeneralPage : public THeroPropsGeneralPage {
public:
  enum : int { IdOwner = 1345, IdOwnerLabel = 1675 };
  static constexpr int TemplateId = 209;

  TRandomHeroPropsGeneralPage(const TGameMap* received, TGameMap* copy, int level, int index, bool openedFromMap);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  bool openedFromMap;
  CComboBox owner;
  CStatic ownerLabel;
};

class TIdentifiedHeroPropsGeneralPage : public THeroPropsGeneralPage {
public:
  enum : int {
    IdHero = 1255,
    IdHeroLabel = 1676,
    IdName = 1093,
    IdNameLabel = 1670,
    IdCustomName = 1256,
    IdPortrait = 1098,
    IdPortraitSpin = 1094,
    IdPortraitLabel = 1678,
    IdCustomPortrait = 1257,
    IdSexLabel = 1835,
    IdSexDefault = 1829,
    IdSex0 = 1830,
    IdSex1 = 1831,
  };
  static constexpr int MaxNameLength = 12;

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int ChosenHeroId() const { return chosenHeroId; }
  int ShownPortrait() const { return portraitFrame.ShownIndex(); }
  // How many portraits the map's format has.
  int PortraitCount() const;

protected:
  TIdentifiedHeroPropsGeneralPage(unsigned templateId, TIdentifiedHeroPropsGeneralPageParentSheet* sheet,
                                  const TGameMap* received, TGameMap* copy, int level, int index);
  void CreateControls() override;
  // Makes the hero of the id the chosen one (the prisoner's class may change with it).
  void SelectHero(int heroId);
  int HeroClassOf(int heroId) const;

  TIdentifiedHeroPropsGeneralPageParentSheet* parentSheet;
  const TIdentifiedHero* receivedIdentified;
  TIdentifiedHero* copyIdentified;

private:
  void FillHeroList(int heroClass);
  void DrawPortrait(int index);
  int PrototypePortrait() const;
  std::string PrototypeName() const;
  void SetDefaultSexText();
  void Refresh();
  void OnHeroSelected();
  void OnNameChanged();
  void OnCustomName();
  void OnCustomPortrait();
  void OnPortraitDelta(const TNotifyInfo& info);

  THeroPortraits portraits;
  CComboBox heroList;
  CEdit nameEdit;
  CButton customName, customPortrait, sexDefault, sex0, sex1;
  TPortraitFrame portraitFrame;
  CSpinButtonCtrl portraitSpin;
  CStatic heroLabel, nameLabel, portraitLabel, sexLabel;
  int chosenHeroId = -1;
  std::string customNameText;
  int portraitValue = 0;
  bool blankName = false;
  int sexChoice = 0;
};

class TNonRandomHeroPropsGeneralPage : public TIdentifiedHeroPropsGeneralPage {
public:
  enum : int { IdOwner = 1345, IdOwnerLabel = 1675, IdClassName = 1096, IdClassLabel = 1674 };
  static constexpr int TemplateId = 173;

  TNonRandomHeroPropsGeneralPage(TIdentifiedHeroPropsGeneralPageParentSheet* sheet, const TGameMap* received,
                                 TGameMap* copy, int level, int index, bool openedFromMap);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  bool openedFromMap;
  CComboBox owner;
  CStatic ownerLabel, className, classLabel;
};

class TPrisonPropsGeneralPage : public TIdentifiedHeroPropsGeneralPage {
public:
  enum : int { IdClass = 1344, IdClassLabel = 1674 };
  static constexpr int TemplateId = 211;

  TPrisonPropsGeneralPage(TIdentifiedHeroPropsGeneralPageParentSheet* sheet, const TGameMap* received,
                          TGameMap* copy, int level, int index);

  bool OnInitDialog() override;

protected:
  void CreateControls() override;

private:
  void OnClassChanged();

  CComboBox classList;
  CStatic classLabel;
  int chosenClass = -1;
};

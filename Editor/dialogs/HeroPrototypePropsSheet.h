#pragma once
// The map's own version of one hero: six pages over one working copy of the
// prototype, which replaces the map's prototype on OK.
#include "Editor/dialogs/ArtifactsDlg.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/PrimarySkillsDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/SecondarySkillsDlg.h"
#include "Editor/dialogs/SpellsDlg.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class THeroPrototypePropsGeneralPage : public TPropsPage {
public:
  class TParentSheet : public ::TParentSheet {
  protected:
    ~TParentSheet() = default;
  };

  enum : int {
    IdClassName = 1096,
    IdClassLabel = 1674,
    IdName = 1093,
    IdNameLabel = 1670,
    IdExperience = 1090,
    IdExperienceLabel = 1677,
    IdPortrait = 1098,
    IdPortraitSpin = 1094,
    IdPortraitLabel = 1678,
    IdSexLabel = 1835,
    IdSex0 = 1830,
    IdSex1 = 1831,
    IdPlayers = 1956,
    IdPlayer0 = 1300,
  };
  static constexpr int TemplateId = 354;
  static constexpr int MaxNameLength = 12;

  THeroPrototypePropsGeneralPage(TParentSheet* sheet, int heroId, const THeroPrototype& original,
                                 THeroPrototype* working, std::uint8_t playerSet);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int ShownPortrait() const { return portraitFrame.ShownIndex(); }

protected:
  void CreateControls() override;

private:
  void OnNameChanged();
  void OnPortraitDelta(const TNotifyInfo& info);
  void OnPlayerClicked(int player);

  TParentSheet* sheet;
  int heroId;
  const THeroPrototype& original;
  THeroPrototype* working;
  std::uint8_t playerSet;
  THeroPortraits portraits;

  CStatic className, classLabel, nameLabel, experienceLabel, portraitLabel, sexLabel;
  CEdit nameEdit;
  CComboBox experience;
  TPortraitFrame portraitFrame;
  CSpinButtonCtrl portraitSpin;
  CButton sex0, sex1, playersGroup;
  std::array<CButton, 8> playerBoxes;

  int sex = 0;
  int portraitValue = 0;
  std::uint8_t playerMask = 0;
  bool blankName = false;
  int tickedPlayers = 0;
};

class THeroPrototypePropsBiographyPage : public TPropsPage {
public:
  enum : int { IdText = 1832 };
  THeroPrototypePropsBiographyPage(const THeroPrototype& original, THeroPrototype* working);
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  CEdit text;
};

class THeroPrototypePropsPriSkillsPage : public TPropsPage {
public:
  THeroPrototypePropsPriSkillsPage(const THeroPrototype& original, THeroPrototype* working);
  bool OnInitDialog() override;
  void OnOK() override;
  TPrimarySkillsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  CStatic placeholder;
  std::unique_ptr<TPrimarySkillsDlg> editor;
};

class THeroPrototypePropsSecSkillsPage : public TPropsPage {
public:
  THeroPrototypePropsSecSkillsPage(const THeroPrototype& original, THeroPrototype* working);
  bool OnInitDialog() override;
  void OnOK() override;
  TSecondarySkillsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  CStatic placeholder;
  std::unique_ptr<TSecondarySkillsDlg> editor;
};

class THeroPrototypePropsArtifactsPage : public TPropsPage {
public:
  THeroPrototypePropsArtifactsPage(const THeroPrototype& original, THeroPrototype* working, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  TArtifactsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  int formatIndex;
  CStatic placeholder;
  std::unique_ptr<TArtifactsDlg> editor;
};

class THeroPrototypePropsSpellsPage : public TPropsPage {
public:
  THeroPrototypePropsSpellsPage(const THeroPrototype& original, THeroPrototype* working, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  TSpellsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  int formatIndex;
  CStatic placeholder;
  std::unique_ptr<TSpellsDlg> editor;
};

class THeroPrototypePropsSheet : public TPropsSheet, public THeroPrototypePropsGeneralPage::TParentSheet {
public:
  THeroPrototypePropsSheet(CWnd* parent, TGameMap* map, int heroId);

  // On OK with a change, the working copy replaces the map's prototype.
  int DoModal() override;

  void EnableOK() override { CountedEnableOK(); }
  void DisableOK() override { CountedDisableOK(); }

  const THeroPrototype& GetWorkingCopy() const { return working; }
  THeroPrototypePropsGeneralPage& GeneralPage() const { return *general; }
  THeroPrototypePropsBiographyPage& BiographyPage() const { return *biography; }
  THeroPrototypePropsPriSkillsPage& PriSkillsPage() const { return *priSkills; }
  THeroPrototypePropsSecSkillsPage& SecSkillsPage() const { return *secSkills; }
  THeroPrototypePropsArtifactsPage& ArtifactsPage() const { return *artifacts; }
  THeroPrototypePropsSpellsPage& SpellsPage() const { return *spells; }

private:
  TGameMap* map;
  int heroId;
  // The map's prototype as it was, and the copy the pages edit.
  THeroPrototype original;
  THeroPrototype working;
  THeroPrototypePropsGeneralPage* general = nullptr;
  THeroPrototypePropsBiographyPage* biography = nullptr;
  THeroPrototypePropsPriSkillsPage* priSkills = nullptr;
  THeroPrototypePropsSecSkillsPage* secSkills = nullptr;
  THeroPrototypePropsArtifactsPage* artifacts = nullptr;
  THeroPrototypePropsSpellsPage* spells = nullptr;
};

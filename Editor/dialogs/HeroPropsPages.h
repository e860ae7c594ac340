#pragma once
// The hero sheets' pages besides the general page: creatures, artifacts and
// biography, and primary skills, secondary skills and spells. Each keeps a
// customise box: off, the page shows the default from the hero's prototype
// (the army has none) and cannot be edited; on, it edits the hero's own value.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/ArtifactsDlg.h"
#include "Editor/dialogs/PrimarySkillsDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/SecondarySkillsDlg.h"
#include "Editor/dialogs/SpellsDlg.h"
#include "model/Hero.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <string>

// The creatures page's sheet, counting pages with invalid input.
class THeroPropsCreaturesPageParentSheet : public TParentSheet {
protected:
  ~THeroPropsCreaturesPageParentSheet() = default;
};

class THeroPropsCreaturesPage : public TPropsPage, public TArmyDlgClient {
public:
  enum : int { IdCustomise = 1258, IdFormationGroup = 1680, IdLoose = 1122, IdTight = 1123 };
  static constexpr int TemplateId = 176;

  THeroPropsCreaturesPage(THeroPropsCreaturesPageParentSheet* sheet, const THero* received, THero* copy,
                          int formatIndex, bool randomChoices);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnDestroy() override;
  void OnStackCountChanged(int newCount, int oldCount) override;

  TArmyDlg& Army() const { return *army; }

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  THeroPropsCreaturesPageParentSheet* sheet;
  const THero* received;
  THero* copy;
  CButton customise, formationGroup, loose, tight;
  CStatic placeholder;
  int formation = -1;
  bool armyEnabled = true;
  std::unique_ptr<TArmyDlg> army;
};

class THeroPropsArtifactsPage : public TPropsPage {
public:
  enum : int { IdCustomise = 1258 };
  static constexpr int TemplateId = 177;

  THeroPropsArtifactsPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetDefaultArtifacts(const THeroArtifacts& artifacts);

  TArtifactsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  const THero* received;
  THero* copy;
  int formatIndex;
  int customiseState = 0;
  THeroArtifacts defaultArtifacts;
  THeroArtifacts customArtifacts;
  CButton customise;
  CStatic placeholder;
  std::unique_ptr<TArtifactsDlg> editor;
};

class THeroPropsBiographyPage : public TPropsPage {
public:
  enum : int { IdCustomise = 1833, IdText = 1832 };
  static constexpr int TemplateId = 337;

  THeroPropsBiographyPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;
  // The prototype's biography, shown while the box is off.
  void SetDefaultBiography(const std::string& text);

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  const THero* received;
  THero* copy;
  int formatIndex;
  CButton customise;
  CEdit text;
  std::string defaultText, customText;  // with CR LF line breaks, as the edit shows them
  bool customState = false;
};

class THeroPropsPriSkillsPage : public TPropsPage {
public:
  enum : int { IdCustomise = 1258 };
  static constexpr int TemplateId = 343;

  THeroPropsPriSkillsPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;
  void SetDefaultPrimarySkills(const TPrimarySkills& skills);

  TPrimarySkillsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  const THero* received;
  THero* copy;
  int formatIndex;
  bool customState = false;
  TPrimarySkills defaultSkills, customSkills;
  CButton customise;
  CStatic placeholder;
  std::unique_ptr<TPrimarySkillsDlg> editor;
};

class THeroPropsSecSkillsPage : public TPropsPage {
public:
  enum : int { IdCustomise = 1258 };
  static constexpr int TemplateId = 180;

  THeroPropsSecSkillsPage(const THero* received, THero* copy);

  bool OnInitDialog() override;
  void OnOK() override;
  void SetDefaultSecondarySkills(const TSecondarySkillMap& skills);

  TSecondarySkillsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  const THero* received;
  THero* copy;
  TSecondarySkillMap defaultSkills, customSkills;
  bool customState = false;
  CButton customise;
  CStatic placeholder;
  std::unique_ptr<TSecondarySkillsDlg> editor;
};

class THeroPropsSpellsPage : public TPropsPage {
public:
  enum : int { IdCustomise = 1925 };
  static constexpr int TemplateId = 342;

  THeroPropsSpellsPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;
  void SetDefaultSpells(const THeroSpells& spells);

  TSpellsDlg* Editor() const { return editor.get(); }

protected:
  void CreateControls() override;

private:
  void OnCustomise();

  const THero* received;
  THero* copy;
  int formatIndex;
  THeroSpells defaultSpells, customSpells;
  bool customState = false;
  CButton customise;
  CStatic placeholder;
  std::unique_ptr<TSpellsDlg> editor;
};

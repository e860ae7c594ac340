#pragma once
// The hero sheets' pages besides the general page: creatures, artifacts and
// biography, and primary skills, secondary skills and spells. Each keeps a
// customise box: off, the page shows the default from the hero's prototype
// (the army has none) and cannot be edited; on, it edits the hero's own value.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/HeroValueEditors.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Hero.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <string>
#include <type_traits>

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

// A page whose child editor holds one of the hero's values: the hero's own
// while the customise box is ticked, the prototype's default otherwise. What
// the editor held is kept when the box goes off and shown again when it
// comes back on.
template <class TEditor, class TValue, THeroCustomFlag Flag, const TValue& (THero::*Get)() const,
          void (THero::*Set)(const TValue&)>
class THeroCustomisedPage : public TPropsPage {
public:
  bool OnInitDialog() override {
    customise.SetWindowText(customiseText.c_str());
    ClearModified();
    customState = copy->IsCustom(Flag);
    customValue = (copy->*Get)();
    CPropertyPage::OnInitDialog();
    // The editors whose lists depend on the edition take its index.
    if constexpr (std::is_constructible_v<TEditor, CWnd*, int, int>)
      editor = NewUnique<TEditor>(this, formatIndex, ChildEditorPlaceholderId);
    else
      editor = NewUnique<TEditor>(this, ChildEditorPlaceholderId);
    customise.SetCheck(customState ? BST_CHECKED : BST_UNCHECKED);
    ShowValue(*editor, customState ? customValue : defaultValue);
    if (!customState)
      EnableEditor(false);
    return true;
  }

  void OnOK() override {
    if (customState)
      customValue = EditedValue(*editor);
    copy->SetCustom(Flag, customState);
    (copy->*Set)(customState ? customValue : OffValue());
    NoteChange(copy->IsCustom(Flag) != received->IsCustom(Flag) || !((copy->*Get)() == (received->*Get)()));
  }

  TEditor* Editor() const { return editor.get(); }

protected:
  THeroCustomisedPage(unsigned templateId, const std::string& title, int customiseId, TTextRef customiseText,
                      const THero* received, THero* copy, int formatIndex)
      : TPropsPage(templateId, title), received(received), copy(copy), formatIndex(formatIndex),
        customiseId(customiseId), customiseText(customiseText) {
    MapCommand(customiseId, [this] { OnCustomise(); });
  }

  void CreateControls() override { LayOutCustomisedEditor(*this, customise, customiseId, placeholder); }

  // The prototype's value, shown while the box is off.
  void SetDefaultValue(const TValue& value) {
    defaultValue = value;
    if (editor && !customState)
      ShowValue(*editor, defaultValue);
  }

  virtual void OnCustomise() {
    const bool on = customise.GetCheck() == BST_CHECKED;
    if (on && !customState) {
      EnableEditor(true);
      ShowValue(*editor, customValue);
    } else if (!on && customState) {
      customValue = EditedValue(*editor);
      ShowValue(*editor, defaultValue);
      EnableEditor(false);
    }
    customState = on;
  }
  void EnableEditor(bool enable) {
    // Off, the spell list still scrolls; only its boxes stop taking ticks.
    if constexpr (std::is_same_v<TEditor, TSpellsDlg>)
      editor->EnableChecks(enable);
    else
      editor->Enable(enable);
  }
  // What OK stores while the box is off.
  virtual TValue OffValue() const { return customValue; }

  const THero* received;
  THero* copy;
  int formatIndex;
  bool customState = false;
  TValue defaultValue, customValue;
  CButton customise;

private:
  int customiseId;
  TTextRef customiseText;
  CStatic placeholder;

protected:
  std::unique_ptr<TEditor> editor;
};

class THeroPropsPriSkillsPage
    : public THeroCustomisedPage<TPrimarySkillsDlg, TPrimarySkills, CustomPrimarySkills, &THero::GetPrimarySkills,
                                 &THero::SetPrimarySkills> {
public:
  enum : int { IdCustomise = 1258 };
  static constexpr int TemplateId = 343;

  THeroPropsPriSkillsPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void SetDefaultPrimarySkills(const TPrimarySkills& skills) { SetDefaultValue(skills); }
};

class THeroPropsSecSkillsPage
    : public THeroCustomisedPage<TSecondarySkillsDlg, TSecondarySkillMap, CustomSecondarySkills,
                                 &THero::GetSecondarySkills, &THero::SetSecondarySkills> {
public:
  enum : int { IdCustomise = 1258 };
  static constexpr int TemplateId = 180;

  THeroPropsSecSkillsPage(const THero* received, THero* copy);

  void SetDefaultSecondarySkills(const TSecondarySkillMap& skills) { SetDefaultValue(skills); }
};

// The spells' box differs: switching it off drops the ticks made, and OK then
// stores no spells.
class THeroPropsSpellsPage
    : public THeroCustomisedPage<TSpellsDlg, THeroSpells, CustomSpells, &THero::GetSpells, &THero::SetSpells> {
public:
  enum : int { IdCustomise = 1925 };
  static constexpr int TemplateId = 342;

  THeroPropsSpellsPage(const THero* received, THero* copy, int formatIndex);

  bool OnInitDialog() override;
  void SetDefaultSpells(const THeroSpells& spells) { SetDefaultValue(spells); }

private:
  void OnCustomise() override;
  THeroSpells OffValue() const override { return THeroSpells(); }
};

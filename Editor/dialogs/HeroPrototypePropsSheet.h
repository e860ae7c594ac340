/*
 * Edits one hero's prototype through pages that all work on a single THeroPrototype, reached by
 * the pointer each page is given. The general and biography pages have their own controls, while
 * the other four share a template that fills a child editor from the working copy at start and, on
 * OK, stores the edited value and reports a change only if it differs. The sheet holds both the
 * starting prototype and the working copy by value, so the pages, which keep references and
 * pointers, must not be used after the sheet is gone.
 */
#pragma once
// The map's own version of one hero: six pages over one working copy of the
// prototype, which replaces the map's prototype on OK.
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/HeroValueEditors.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class THeroPrototypePropsGeneralPage : public TPropsPage {
public:
  // The protected destructor lets the page call the sheet through this type but not delete it, so
  // the page cannot end the life of the sheet that shows it.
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

  THeroPrototypePropsGeneralPage(TParentSheet* sheet, const THeroPrototype& original, THeroPrototype* working,
                                 std::uint8_t playerSet);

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
  // Held by reference, not copied, so the prototype passed to the constructor must outlive the
  // page.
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
  explicit THeroPrototypePropsBiographyPage(THeroPrototype* working);
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  THeroPrototype* working;
  CEdit text;
};

// A page whose whole body is a child editor of one value of the working copy;
// OK writes the value back when it differs.
template <class TEditor, class TValue, const TValue& (THeroPrototype::*Get)() const,
          void (THeroPrototype::*Set)(const TValue&)>
class THeroPrototypeValuePage : public TPropsPage {
public:
  // The modified state is cleared and the base start run before the editor exists. The editor is
  // given the id under which CreateControls made the placeholder, so the controls have to be in
  // place by then.
  bool OnInitDialog() override {
    ClearModified();
    CPropertyPage::OnInitDialog();
    // The editors whose lists depend on the edition take its index.
    if constexpr (std::is_constructible_v<TEditor, CWnd*, int, int>)
      editor = NewUnique<TEditor>(this, formatIndex, ChildEditorPlaceholderId);
    else
      editor = NewUnique<TEditor>(this, ChildEditorPlaceholderId);
    // The overload of ShowValue for this editor type picks the right setter; a new kind of page
    // needs such an overload and one of EditedValue.
    ShowValue(*editor, (working->*Get)());
    return true;
  }

  // Needs the editor that OnInitDialog makes. The comparison is with the working copy as it stands
  // now, so a value changed and then changed back counts as no change, and a second OK with the
  // same value writes nothing.
  void OnOK() override {
    // EditedValue returns primary and secondary skills by value but artifacts and spells by
    // reference. The const reference handles both, since it keeps a returned temporary alive to
    // the end of the function.
    const TValue& value = EditedValue(*editor);
    if (!(value == (working->*Get)())) {
      NoteChange(true);
      (working->*Set)(value);
    }
  }

  // Null until OnInitDialog has run; the page keeps ownership.
  TEditor* Editor() const { return editor.get(); }

protected:
  THeroPrototypeValuePage(unsigned templateId, const std::string& title, const THeroPrototype& original,
                          THeroPrototype* working, int formatIndex)
      : TPropsPage(templateId, title), original(original), working(working), formatIndex(formatIndex) {}

  void CreateControls() override { LayOutPlaceholder(*this, placeholder); }

private:
  const THeroPrototype& original;
  THeroPrototype* working;
  int formatIndex;
  CStatic placeholder;
  // Declared after the placeholder so that it is destroyed first, while the control it was placed
  // over still exists.
  std::unique_ptr<TEditor> editor;
};

class THeroPrototypePropsPriSkillsPage
    : public THeroPrototypeValuePage<TPrimarySkillsDlg, TPrimarySkills, &THeroPrototype::GetPrimarySkills,
                                     &THeroPrototype::SetPrimarySkills> {
public:
  THeroPrototypePropsPriSkillsPage(const THeroPrototype& original, THeroPrototype* working);
};

// Like the primary skills page, its constructor takes no edition index, whereas those of the
// artifacts and spells pages do.
class THeroPrototypePropsSecSkillsPage
    : public THeroPrototypeValuePage<TSecondarySkillsDlg, TSecondarySkillMap, &THeroPrototype::GetSecondarySkills,
                                     &THeroPrototype::SetSecondarySkills> {
public:
  THeroPrototypePropsSecSkillsPage(const THeroPrototype& original, THeroPrototype* working);
};

class THeroPrototypePropsArtifactsPage
    : public THeroPrototypeValuePage<TArtifactsDlg, THeroArtifacts, &THeroPrototype::GetArtifacts,
                                     &THeroPrototype::SetArtifacts> {
public:
  THeroPrototypePropsArtifactsPage(const THeroPrototype& original, THeroPrototype* working, int formatIndex);
};

class THeroPrototypePropsSpellsPage
    : public THeroPrototypeValuePage<TSpellsDlg, THeroSpells, &THeroPrototype::GetSpells,
                                     &THeroPrototype::SetSpells> {
public:
  THeroPrototypePropsSpellsPage(const THeroPrototype& original, THeroPrototype* working, int formatIndex);
};

// Being a TParentSheet of the general page as well as a props sheet, it can be handed to that
// page, whose calls to EnableOK and DisableOK then arrive at the overrides below.
class THeroPrototypePropsSheet : public TPropsSheet, public THeroPrototypePropsGeneralPage::TParentSheet {
public:
  THeroPrototypePropsSheet(CWnd* parent, TGameMap* map, int heroId);

  // On OK with a change, the working copy replaces the map's prototype.
  int DoModal() override;

  void EnableOK() override { CountedEnableOK(); }
  void DisableOK() override { CountedDisableOK(); }

  // Refers to the sheet's own member, so it shows later edits and is valid only as long as the
  // sheet.
  const THeroPrototype& GetWorkingCopy() const { return working; }
  // This and the other page getters dereference pointers that start out null, so they may be
  // called only once the pages have been made.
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
  // A separate object from the starting prototype, so edits here leave that one intact for
  // comparison.
  THeroPrototype working;
  THeroPrototypePropsGeneralPage* general = nullptr;
  THeroPrototypePropsBiographyPage* biography = nullptr;
  THeroPrototypePropsPriSkillsPage* priSkills = nullptr;
  THeroPrototypePropsSecSkillsPage* secSkills = nullptr;
  THeroPrototypePropsArtifactsPage* artifacts = nullptr;
  THeroPrototypePropsSpellsPage* spells = nullptr;
};

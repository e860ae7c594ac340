/*
 * Declares a property page that edits the contents of a TBlackBox, together with its category
 * dialogs and two modal entry editors. The category dialogs read the box through a const pointer
 * and keep what they collect in their own members, so editing leaves the box alone until a caller
 * hands its contents to WriteBack. Single values use edits, spins or radio buttons, while the list
 * categories share TContentsListDlg, which joins a category dialog to TEntryListPart and leaves
 * loading, limits, entry text and entry editing to overrides. The page keeps pointers to the
 * dialogs by category index and tracks which one is shown.
 */
#pragma once
// What a treasure box or a map event gives to (or takes from) the hero: ten
// categories chosen from a drop-down list, each edited by a child dialog shown
// in the page's frame. The treasure sheets read the values after their loop.
#include "Editor/dialogs/EntryListPart.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/Treasure.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TResourceQuantitiesDlg;

// Base of the ten category dialogs: the box shown, and whether OK found a change.
class TContentsCategoryDlg : public CDialog {
public:
  TContentsCategoryDlg(unsigned templateId, const TBlackBox* box) : CDialog(templateId, nullptr), box(box) {}
  // Deliberately empty: a cancel command that reaches a category dialog leaves it in place,
  // because it is part of the page and not a window to be dismissed by itself.
  void OnCancel() override {}
  bool modified = false;

protected:
  const TBlackBoxContents& Contents() const { return box->GetContents(); }
  // Not owned. The box must outlive the dialog, since Contents() goes through this pointer on each
  // call and keeps no copy.
  const TBlackBox* box;
};

class TExperienceBonusDlg : public TContentsCategoryDlg {
public:
  enum : int { IdLabel = 1646, IdEdit = 1434, IdSpin = 1435 };
  explicit TExperienceBonusDlg(const TBlackBox* box) : TContentsCategoryDlg(246, box) {}
  bool OnInitDialog() override;
  void OnOK() override;
  int value = 0;

protected:
  void CreateControls() override;

private:
  CStatic label;
  CEdit edit;
  CSpinButtonCtrl spin;
  std::string shownText;
};

class TManaBonusDlg : public TContentsCategoryDlg {
public:
  enum : int { IdLabel = 1648, IdEdit = 1437, IdSpin = 1438, IdGain = 1439, IdLoss = 1440 };
  explicit TManaBonusDlg(const TBlackBox* box) : TContentsCategoryDlg(247, box) {}
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  int value = 0;

protected:
  void CreateControls() override;

private:
  CStatic label;
  CEdit edit;
  CSpinButtonCtrl spin;
  CButton gain, loss;
  int sign = 0;
  // The text alone cannot tell a gain of 50 from a loss of 50, so the sign that was shown is kept
  // beside it.
  std::string shownText;
  int shownSign = 0;
};

// Seven radio buttons for 0, +1, +2, +3, -1, -2, -3 (morale, luck).
class TBonusRadiosDlg : public TContentsCategoryDlg {
public:
  // Runs parallel to Values: index 4 is button 1445 and stands for -1. The identifiers are not
  // consecutive (1207, then 1442), so a button cannot be found by adding the index to the first
  // one. Change both arrays together.
  static constexpr std::array<int, 7> RadioIds = {1207, 1442, 1443, 1444, 1445, 1446, 1447};
  static constexpr std::array<int, 7> Values = {0, 1, 2, 3, -1, -2, -3};
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  int value = 0;

protected:
  TBonusRadiosDlg(unsigned templateId, const TBlackBox* box, int groupId, bool luck)
      : TContentsCategoryDlg(templateId, box), groupId(groupId), luck(luck) {}
  void CreateControls() override;
  // The one place where morale and luck differ in what they read; the flag set by the derived
  // constructor picks the getter.
  int Stored() const { return luck ? Contents().GetLuck() : Contents().GetMorale(); }

private:
  CButton group;
  std::array<CButton, 7> radios;
  int groupId;
  bool luck;
  // A position in Values, not the bonus itself: 3 means +3, but 6 means -3.
  int index = 0;
};

class TMoraleBonusDlg : public TBonusRadiosDlg {
public:
  enum : int { IdGroup = 1649 };
  explicit TMoraleBonusDlg(const TBlackBox* box) : TBonusRadiosDlg(248, box, IdGroup, false) {}
};

class TLuckBonusDlg : public TBonusRadiosDlg {
public:
  enum : int { IdGroup = 1647 };
  explicit TLuckBonusDlg(const TBlackBox* box) : TBonusRadiosDlg(249, box, IdGroup, true) {}
};

class TResourcesDlg : public TContentsCategoryDlg {
public:
  enum : int { IdPlaceholder = 1540 };
  explicit TResourcesDlg(const TBlackBox* box);
  // Defined out of line because TResourceQuantitiesDlg is only forward-declared here, and
  // unique_ptr needs the complete type to delete it.
  ~TResourcesDlg() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  // Dereferences without a check, so the pointer must be set. The reference is non-const although
  // the method is const, and it is valid only while the pointed-to dialog exists.
  TResourceQuantitiesDlg& Quantities() const { return *quantities; }

protected:
  void CreateControls() override;

private:
  CStatic placeholder;
  std::unique_ptr<TResourceQuantitiesDlg> quantities;
};

class TPrimarySkillBonusesDlg : public TContentsCategoryDlg {
public:
  // These three arrays and the control arrays below share one index per skill: index 2 is label
  // 1652, edit 1458 and spin 1462. Reordering one without the others would pair a label with
  // another skill's number.
  static constexpr std::array<int, 4> LabelIds = {1650, 1651, 1652, 1653};
  static constexpr std::array<int, 4> EditIds = {1456, 1457, 1458, 1459};
  static constexpr std::array<int, 4> SpinIds = {1460, 1461, 1462, 1463};
  explicit TPrimarySkillBonusesDlg(const TBlackBox* box) : TContentsCategoryDlg(251, box) {}
  bool OnInitDialog() override;
  void OnOK() override;
  TPrimarySkills value;

protected:
  void CreateControls() override;

private:
  std::array<CStatic, 4> labels;
  std::array<CEdit, 4> edits;
  std::array<CSpinButtonCtrl, 4> spins;
  std::array<std::string, 4> shownText;
};

// A list whose new entries go before the selected one. Item data is the
// identifier, or count * 65536 + identifier.
class TContentsListDlg : public TContentsCategoryDlg, public TEntryListPart {
public:
  bool OnInitDialog() override;

protected:
  // With the two-part form, identifier 5 and count 20 pack into 20 * 65536 + 5 = 1310725. The
  // identifier must stay below 65536 or it would spill into the count.
  TContentsListDlg(unsigned templateId, const TBlackBox* box, TIds ids, std::vector<THeader> headers, bool twoPart);
  void CreateControls() override;
  // The stored list as item data.
  virtual std::vector<std::uintptr_t> Loaded() const = 0;
  void LastEntryRemoved() override { add.SetFocus(); }
};

class TContentsSecondarySkillsDlg : public TContentsListDlg {
public:
  enum : int { IdSkillHeader = 1654, IdLevelHeader = 1655, IdList = 1475 };
  static constexpr int MaxEntries = 8;
  explicit TContentsSecondarySkillsDlg(const TBlackBox* box);
  bool OnInitDialog() override;
  void OnOK() override;
  std::vector<TSecondarySkillLevel> value;
  const std::bitset<SecondarySkillCount>& Allowed() const { return allowed; }

protected:
  std::vector<std::uintptr_t> Loaded() const override;
  // Both conditions are needed: the list may have room while no skill is left to offer, and the
  // entry editor must not be opened for a new entry with an empty set.
  bool CanAdd() const override { return list.GetCount() < MaxEntries && allowed.any(); }
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;
  void EntryAdded(std::uintptr_t data) override;
  void EntryRemoved(std::uintptr_t data) override;

private:
  std::bitset<SecondarySkillCount> allowed;
};

class TContentsArtifactsDlg : public TContentsListDlg {
public:
  enum : int { IdHeader = 1645, IdList = 1263 };
  static constexpr int MaxEntries = 64;
  TContentsArtifactsDlg(const TBlackBox* box, int formatIndex);
  void OnOK() override;
  std::vector<int> value;

protected:
  std::vector<std::uintptr_t> Loaded() const override;
  // Limits the number of entries only; nothing here rules out the same artifact twice.
  bool CanAdd() const override { return list.GetCount() < MaxEntries; }
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;

private:
  int formatIndex;
};

// The spells a list offers: 0-69 of a school, without the excluded one.
constexpr int ContentsSpellLimit = 70;
using TContentsSpellSet = std::bitset<ContentsSpellLimit>;

class TContentsSpellsDlg : public TContentsListDlg {
public:
  enum : int { IdHeader = 1656, IdList = 1262 };
  explicit TContentsSpellsDlg(const TBlackBox* box);
  bool OnInitDialog() override;
  void OnOK() override;
  std::vector<int> value;
  const TContentsSpellSet& Allowed() const { return allowed; }

protected:
  std::vector<std::uintptr_t> Loaded() const override;
  // A file may already hold as many spells as the contents can.
  bool CanAdd() const override {
    return allowed.any() && list.GetCount() < static_cast<int>(MaxContentsListSize);
  }
  // Spell 0 is a valid entry, so the absence of one has to be an empty optional and cannot be
  // written as 0.
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;
  void EntryAdded(std::uintptr_t data) override;
  void EntryRemoved(std::uintptr_t data) override;

private:
  TContentsSpellSet allowed;
};

class TCreaturesDlg : public TContentsListDlg {
public:
  enum : int { IdCreatureHeader = 1200, IdCountHeader = 1631, IdList = 1490 };
  static constexpr int MaxEntries = 7;
  TCreaturesDlg(const TBlackBox* box, int formatIndex);
  void OnOK() override;
  std::vector<TArmyStack> value;

protected:
  std::vector<std::uintptr_t> Loaded() const override;
  // Seven stacks at most, with no set of allowed creatures to run out, unlike skills and spells.
  bool CanAdd() const override { return list.GetCount() < MaxEntries; }
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;

private:
  int formatIndex;
};

// The entry editor of the secondary skills list (modal).
class TEditSecondarySkillDlg : public CDialog {
public:
  // The level buttons are not numbered in sequence (1477, 1478, 1058), so each needs its own
  // constant. Sharing 1655 with the skill list's level header is harmless, as control identifiers
  // need to be unique only within one dialog.
  enum : int { IdLabel = 1145, IdSkill = 1476, IdLevelGroup = 1655, IdLevel1 = 1477, IdLevel2 = 1478, IdLevel3 = 1058 };
  // For an edit the current skill is offered as well. The set (with it) must not be empty.
  TEditSecondarySkillDlg(CWnd* parent, const std::bitset<SecondarySkillCount>& allowed,
                         std::optional<TSecondarySkillLevel> current);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  TSecondarySkillLevel result;

protected:
  void CreateControls() override;

private:
  // A copy, so the dialog can add the current skill to its choices without changing the list's own
  // set.
  std::bitset<SecondarySkillCount> allowed;
  CStatic label;
  CComboBox skills;
  CButton group;
  std::array<CButton, 3> levels;
  CButton okButton, cancelButton, helpButton;
  int levelIndex = 0;
};

// The entry editor of the spells list (modal).
class TSelectSpellDlg : public CDialog {
public:
  enum : int { IdList = 1262 };
  TSelectSpellDlg(CWnd* parent, const TContentsSpellSet& allowed, int current);
  bool OnInitDialog() override;
  void OnOK() override;
  // Starts at -1, which is no spell number, so a caller can tell that nothing was chosen; 0 would
  // not do, being a valid spell.
  int result = -1;

protected:
  void CreateControls() override;

private:
  void OnSelChange();
  TContentsSpellSet allowed;
  int current;
  CListBox list;
  CButton okButton, cancelButton, helpButton;
};

class TBlackBoxPropsContentsPage : public TPropsPage {
public:
  enum : int { IdCategoryLabel = 1644, IdCategory = 1433, IdPlaceholder = 1540 };
  static constexpr unsigned TemplateId = 244;
  static constexpr int CategoryCount = 10;

  TBlackBoxPropsContentsPage(const TBlackBox* box, int formatIndex, unsigned helpId);
  ~TBlackBoxPropsContentsPage() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

  int GetExperience() const;
  int GetMana() const;
  int GetMorale() const;
  int GetLuck() const;
  // This getter and the ones below return references, so a caller that needs the values after the
  // page is destroyed must copy them first.
  const TResourceAmounts& GetResources() const;
  const TPrimarySkills& GetPrimarySkills() const;
  const std::vector<TSecondarySkillLevel>& GetSecondarySkills() const;
  const std::vector<int>& GetArtifacts() const;
  const std::vector<int>& GetSpells() const;
  const std::vector<TArmyStack>& GetCreatures() const;
  // Writes the ten values into the contents (when modified).
  void WriteBack(TBlackBoxContents& contents) const;

  int ShownCategory() const { return shown; }
  // The index is not checked and must lie within the filled dialogs, 0 to 9 when all ten are
  // present. Do not pass ShownCategory() on while it is still -1.
  CDialog& Category(int index) const { return *dialogs[index]; }

protected:
  void CreateControls() override;

private:
  // Only declared here, which keeps its layout out of the header. The page's constructor and
  // destructor must therefore be defined where this type is complete.
  struct TCategoryTable;
  void OnCategoryChanged();
  bool IsContentsModified() const;

  std::unique_ptr<TCategoryTable> table;
  // Plain pointers that delete nothing, so the dialogs must be owned elsewhere and stay alive as
  // long as these are used.
  std::vector<CDialog*> dialogs;
  CStatic label, placeholder;
  CComboBox categories;
  // Index of the category on display, or -1 before there is one.
  int shown = -1;
};

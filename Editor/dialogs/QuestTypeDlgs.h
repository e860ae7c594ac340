/*
 * Separates the common protocol of a quest kind from its controls. TQuestTypeDlg holds the
 * completeness flag and the link to the client; below it a layer adds the format check, and shared
 * bases cover amounts, defeat targets and entry lists. The client uses Load to show a quest, OnOK
 * to take the controls over and CreateQuest to get a new quest, while EnableOK tells it of changes
 * in between. Load is not part of the common interface, as each kind takes its own quest type.
 */
#pragma once
// The kind dialogs of the quest editor: one child dialog per quest kind, each
// editing that kind's data and telling the editor whether it is enough to build a
// quest.
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EntryListPart.h"
#include "Editor/dialogs/KindDialogs.h"
#include "model/GameMap.h"
#include "model/Quest.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// CreateQuest builds from the stored values, so OnOK has to come first for kinds that read their
// controls there.
class TQuestTypeDlg : public CDialog {
public:
  // Receives completeness changes. The sender is passed along, so one client can serve several
  // kind dialogs and tell them apart.
  class TClient {
  public:
    virtual void EnableOK(TQuestTypeDlg& sender, bool enable) = 0;

  protected:
    // Protected and not virtual: a client cannot be deleted through this interface, and the
    // dialogs do not own it.
    ~TClient() = default;
  };

  TQuestTypeDlg(unsigned templateId, TClient* client, bool complete);
  // The child window over the owner's kind placeholder.
  virtual bool Create(CWnd* parent) { return CreateOver(parent, KindPlaceholderId); }
  // Whether the kind can be offered for this map; subclasses add the format and, for defeat
  // quests, the presence of a target.
  virtual bool IsAvailable() const { return true; }
  // The quest of this kind from the values; empty for the none kind.
  virtual std::unique_ptr<TQuest> CreateQuest() const = 0;
  // Reads the controls into the values (the editor's OK).
  void OnOK() override {}
  // Does nothing, so cancelling leaves the values as they were.
  void OnCancel() override {}
  bool IsComplete() const { return complete; }

protected:
  // Tells the client only when the flag changes.
  void SetComplete(bool value);

private:
  // Not owned and possibly null; if set, it must live as long as the dialog can report changes.
  TClient* client;
  bool complete;
};

// Always complete, as having no quest needs no data. Its CreateQuest returns null, so a caller
// must not take an empty result for a failure.
class TQuestNoneDlg : public TQuestTypeDlg {
public:
  explicit TQuestNoneDlg(TClient* client) : TQuestTypeDlg(0, client, true) {}
  std::unique_ptr<TQuest> CreateQuest() const override { return nullptr; }
};

// Kinds that need a later format than the first.
class TQuestFormatTypeDlg : public TQuestTypeDlg {
public:
  TQuestFormatTypeDlg(unsigned templateId, TClient* client, bool complete, int formatIndex, int minimumFormat)
      : TQuestTypeDlg(templateId, client, complete), formatIndex(formatIndex), minimumFormat(minimumFormat) {}
  bool IsAvailable() const override { return formatIndex >= minimumFormat; }

protected:
  int formatIndex;
  // Lowest format index that offers the kind: 0 for artifacts, 2 for the specific hero and player,
  // 1 for the others.
  int minimumFormat;
};

class TQuestAchieveExperienceLevelDlg : public TQuestFormatTypeDlg {
public:
  enum : int { IdLabel = 1899, IdLevel = 1755, IdSpin = 1754 };
  static constexpr int MaxLevel = 99;
  TQuestAchieveExperienceLevelDlg(TClient* client, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void Load(const TQuestAchieveExperienceLevel& quest);
  std::unique_ptr<TQuest> CreateQuest() const override;
  int GetLevel() const { return level; }

protected:
  void CreateControls() override;

private:
  TNumberField field;
  // The value CreateQuest uses; it follows the field only on OnOK or Load.
  int level = 1;
};

// Several amounts of which at least one must be non-zero (primary skills, resources).
template <int N>
class TQuestAmountsDlg : public TQuestFormatTypeDlg {
public:
  bool OnInitDialog() override;
  // Stops OnAmountChanged from reading fields while the window goes away. The amounts survive, so
  // CreateQuest still works afterwards.
  void OnDestroy() override { attached = false; }
  const std::array<int, N>& GetAmounts() const { return amounts; }

protected:
  TQuestAmountsDlg(unsigned templateId, TClient* client, int formatIndex, int labelId, int editId, int spinId,
                   int idStep, int maxChars, int maxAmount);
  void CreateControls() override;
  void LoadAmounts(const std::array<int, N>& values);
  // Text for row i, from 0 to N - 1; asked for once per row in OnInitDialog.
  virtual std::string Label(int i) const = 0;

  // Mirrors the fields at all times, not just after OK.
  std::array<int, N> amounts{};

private:
  void OnAmountChanged(int i);

  std::array<TNumberField, N> fields;
  int labelId, editId, spinId, idStep, maxChars, maxAmount;
  // Number of non-zero entries in amounts; the dialog is complete exactly while it is above 0.
  int nonZero = 0;
  // True from the end of OnInitDialog until OnDestroy; outside that span text changes are ignored.
  bool attached = false;
};

class TQuestAchievePrimarySkillLevelDlg : public TQuestAmountsDlg<4> {
public:
  enum : int { IdLabel0 = 1900, IdLevel0 = 1456, IdSpin0 = 1460 };
  TQuestAchievePrimarySkillLevelDlg(TClient* client, int formatIndex);
  void Load(const TQuestAchievePrimarySkillLevel& quest) { LoadAmounts(quest.GetLevels()); }
  std::unique_ptr<TQuest> CreateQuest() const override;

protected:
  std::string Label(int i) const override;
};

class TQuestBringResourcesDlg : public TQuestAmountsDlg<7> {
public:
  // Edits and up-down controls alternate: 1269, 1270, 1271, ...
  enum : int { IdLabel0 = 1907, IdAmount0 = 1269, IdSpin0 = 1270 };
  TQuestBringResourcesDlg(TClient* client, int formatIndex);
  void Load(const TQuestBringResources& quest) { LoadAmounts(quest.GetAmounts().amounts); }
  std::unique_ptr<TQuest> CreateQuest() const override;

protected:
  std::string Label(int i) const override;
};

// Defeat a hero or a monster: the targets on the map by identifier.
class TQuestDefeatDlg : public TQuestFormatTypeDlg {
public:
  bool IsAvailable() const override;
  bool OnInitDialog() override;
  void OnOK() override;
  // Selects the entry with this identifier, or leaves the dialog incomplete if the list has none.
  // The list must have been filled by OnInitDialog.
  void LoadTarget(std::uint32_t id);
  std::uint32_t GetTarget() const { return target; }

protected:
  TQuestDefeatDlg(unsigned templateId, TClient* client, const TGameMap& map, int labelId, int listId);
  void CreateControls() override;
  // Appends the targets of one object of the level (in the level's object order).
  virtual void AddTargets(const TGameObject& object, int x, int y, bool underground) = 0;
  // Called from AddTargets, as many times as the object has targets; it also counts them for
  // IsAvailable.
  void AddTarget(std::uint32_t id, const std::string& text);
  virtual std::string LabelText() const = 0;

  // A reference, so the map must outlive the dialog.
  const TGameMap& map;

private:
  void OnSelected();

  CStatic label;
  CComboBox list;
  int labelId, listId;
  // Identifier of the chosen object, not its index on the level.
  std::uint32_t target = 0;
  int targetCount = 0;
};

class TQuestDefeatHeroDlg : public TQuestDefeatDlg {
public:
  enum : int { IdLabel = 1904, IdList = 1572 };
  TQuestDefeatHeroDlg(TClient* client, const TGameMap& map) : TQuestDefeatDlg(328, client, map, IdLabel, IdList) {}
  void Load(const TQuestDefeatHero& quest) { LoadTarget(quest.GetLinkedObjectId()); }
  std::unique_ptr<TQuest> CreateQuest() const override;

protected:
  void AddTargets(const TGameObject& object, int x, int y, bool underground) override;
  std::string LabelText() const override;
};

class TQuestDefeatMonsterDlg : public TQuestDefeatDlg {
public:
  enum : int { IdLabel = 1905, IdList = 1563 };
  TQuestDefeatMonsterDlg(TClient* client, const TGameMap& map) : TQuestDefeatDlg(329, client, map, IdLabel, IdList) {}
  void Load(const TQuestDefeatMonster& quest) { LoadTarget(quest.GetLinkedObjectId()); }
  std::unique_ptr<TQuest> CreateQuest() const override;

protected:
  void AddTargets(const TGameObject& object, int x, int y, bool underground) override;
  std::string LabelText() const override;
};

// A list whose new entries go at the end (bring artifacts, bring creatures); the quest
// is complete with one entry.
class TQuestListDlg : public TQuestFormatTypeDlg, public TEntryListPart {
public:
  enum : int { IdAdd = 1764, IdEdit = 1765, IdRemove = 1766, IdRemoveAll = 1767 };
  bool OnInitDialog() override;

protected:
  TQuestListDlg(unsigned templateId, TClient* client, int formatIndex, int minimumFormat, int listId,
                std::vector<THeader> headers, int capacity);
  void CreateControls() override;
  // Compares the current number of entries with the limit, so adding is possible again as soon as
  // one is removed.
  bool CanAdd() const override { return list.GetCount() < capacity; }
  // Derives completeness from the list itself, so there is no separate count to keep in step.
  void EntriesChanged() override { SetComplete(list.GetCount() > 0); }

private:
  int capacity;
};

class TQuestBringArtifactsDlg : public TQuestListDlg {
public:
  enum : int { IdHeader = 1906, IdList = 1263 };
  TQuestBringArtifactsDlg(TClient* client, int formatIndex);
  void OnOK() override;
  void Load(const TQuestBringArtifacts& quest);
  std::unique_ptr<TQuest> CreateQuest() const override;
  // Static, because the constructor needs it for its base class before the object exists.
  static int Capacity(int formatIndex) { return formatIndex == 0 ? 1 : 8; }

protected:
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;

private:
  // Filled by OnOK and Load; edits in the list do not show here until then.
  TQuestBringArtifacts::TArtifacts artifacts;
};

class TQuestBringCreaturesDlg : public TQuestListDlg {
public:
  enum : int { IdCreatureHeader = 1884, IdCountHeader = 1885, IdList = 1769 };
  static constexpr int MaxEntries = 7;
  TQuestBringCreaturesDlg(TClient* client, int formatIndex);
  void OnOK() override;
  void Load(const TQuestBringCreatures& quest);
  std::unique_ptr<TQuest> CreateQuest() const override;
  // The creatures not yet in the list, which are the ones a new entry may use.
  const TCreatureSet& GetAddable() const { return addable; }

protected:
  std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) override;
  std::string EntryText(std::uintptr_t data) const override;
  void EntryAdded(std::uintptr_t data) override;
  void EntryRemoved(std::uintptr_t data) override;

private:
  TQuestBringCreatures::TCreatures creatures;
  // Has to mirror the list: EntryAdded clears a creature's bit and EntryRemoved sets it, so that a
  // creature is offered for one entry only.
  TCreatureSet addable;
};

// Two linked lists: the class decides which heroes are offered, and only the hero becomes part of
// the quest.
class TQuestBeASpecificHeroDlg : public TQuestFormatTypeDlg {
public:
  enum : int { IdClassLabel = 1915, IdClass = 1344, IdHeroLabel = 1916, IdHero = 1255 };
  TQuestBeASpecificHeroDlg(TClient* client, const TGameMap& map);
  bool OnInitDialog() override;
  void OnOK() override;
  void Load(const TQuestBeASpecificHero& quest);
  std::unique_ptr<TQuest> CreateQuest() const override;
  int GetHero() const { return hero; }

protected:
  void CreateControls() override;

private:
  // Replaces the hero list and selects its first entry, so a caller that wants a particular hero
  // selects it afterwards.
  void FillHeroes(int heroClass);
  void OnClassChosen();

  const TGameMap& map;
  CStatic classLabel, heroLabel;
  CComboBox classes, heroes;
  // Hero id, not a list position; it is kept when OK finds nothing selected.
  int hero = 0;
};

// Complete from the start, since a player is selected as soon as the list is filled.
class TQuestBelongToASpecificPlayerDlg : public TQuestFormatTypeDlg {
public:
  enum : int { IdLabel = 1959, IdPlayer = 1345 };
  TQuestBelongToASpecificPlayerDlg(TClient* client, int formatIndex)
      : TQuestFormatTypeDlg(365, client, true, formatIndex, 2) {}
  bool OnInitDialog() override;
  void OnOK() override;
  void Load(const TQuestBelongToASpecificPlayer& quest);
  std::unique_ptr<TQuest> CreateQuest() const override;
  int GetPlayer() const { return player; }

protected:
  void CreateControls() override;

private:
  CStatic label;
  CComboBox players;
  int player = 0;
};

/*
 * Fills, checks and reads back the controls of the quest kinds, and builds a quest from the
 * result. OnInitDialog puts a dialog in its default state, Load then shows an existing quest, OnOK
 * copies the controls into plain members, and CreateQuest builds from those members alone. Load
 * has to follow OnInitDialog, which would otherwise overwrite what was loaded. Edits that make the
 * data sufficient or insufficient go through SetComplete, which passes the change to the client.
 * The amount kinds keep their members current with each text change, so they have no OnOK of their
 * own.
 */
#include "Editor/dialogs/QuestTypeDlgs.h"

#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "Editor/dialogs/PickArtifact.h"
#include "Editor/dialogs/QuestDescriptions.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/Monster.h"
#include "model/Town.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A layout constructed with a widget installs itself on it and is owned by it, so the plain new
// needs no delete. Zero margins let the rows start at the very edge of the child window.
QGridLayout* ChildGrid(CDialog& dialog) {
  auto* grid = new QGridLayout(dialog.GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  return grid;
}

}  // namespace

TQuestTypeDlg::TQuestTypeDlg(unsigned templateId, TClient* client, bool complete)
    : CDialog(templateId, nullptr), client(client), complete(complete) {}

// The early return means the client hears of transitions only. The state given to the constructor
// is not announced, so a client has to read it with IsComplete.
void TQuestTypeDlg::SetComplete(bool value) {
  if (value == complete)
    return;
  // Stored before the call, so that IsComplete already gives the new state if the client asks
  // during EnableOK.
  complete = value;
  if (client)
    client->EnableOK(*this, value);
}

// ---- Kind 1: experience level

TQuestAchieveExperienceLevelDlg::TQuestAchieveExperienceLevelDlg(TClient* client, int formatIndex)
    : TQuestFormatTypeDlg(326, client, true, formatIndex, 1) {
  // A change notification can come before the edit exists, when there is no number to read. While
  // the user types, a value such as 0 only withdraws completeness; the text itself is left alone
  // until the focus leaves.
  MapNotify(IdLevel, EN_CHANGE, [this] {
    if (field.edit.IsCreated()) {
      const int value = field.Value();
      SetComplete(value > 0 && value <= MaxLevel);
    }
  });
  // Leaving the field repairs a number outside 1 to 99. With 0 typed, the change handler has
  // already made the dialog incomplete; here Clamp brings the field into range and
  // SetComplete(true) gives OK back.
  MapNotify(IdLevel, EN_KILLFOCUS, [this] {
    const int value = field.Value();
    if (value <= 0 || value > MaxLevel) {
      field.Clamp(1, MaxLevel);
      SetComplete(true);
    }
  });
}

void TQuestAchieveExperienceLevelDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  field.Create(*this, grid, 0, IdLabel, IdLevel, IdSpin);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

// Level 1 is a valid quest already, so the dialog starts complete without any input.
bool TQuestAchieveExperienceLevelDlg::OnInitDialog() {
  field.label.SetWindowText(EditorText::Entry<44, 10>.c_str());
  CDialog::OnInitDialog();
  field.Limit(2, 1, MaxLevel);
  level = 1;
  field.Show(level);
  SetComplete(true);
  return true;
}

// Clamps once more, because OK may come while the field still has the focus and an unrepaired
// number: a value of 0 gives level 1, and the quest built next stays within 1 to 99.
void TQuestAchieveExperienceLevelDlg::OnOK() { level = std::clamp(field.Value(), 1, MaxLevel); }

// Shows the level as the quest has it; the range is enforced by the field handlers and OnOK, not
// here.
void TQuestAchieveExperienceLevelDlg::Load(const TQuestAchieveExperienceLevel& quest) {
  level = quest.GetLevel();
  field.Show(level);
}

std::unique_ptr<TQuest> TQuestAchieveExperienceLevelDlg::CreateQuest() const {
  return std::make_unique<TQuestAchieveExperienceLevel>(level);
}

// ---- Kinds 2 and 7: amounts

template <int N>
TQuestAmountsDlg<N>::TQuestAmountsDlg(unsigned templateId, TClient* client, int formatIndex, int labelId, int editId,
                                      int spinId, int idStep, int maxChars, int maxAmount)
    : TQuestFormatTypeDlg(templateId, client, false, formatIndex, 1), labelId(labelId), editId(editId),
      spinId(spinId), idStep(idStep), maxChars(maxChars), maxAmount(maxAmount) {
  // Each handler captures its own row number. The edit ids lie idStep apart: the seven resource
  // edits are 1269, 1271 and so on up to 1281.
  for (int i = 0; i < N; ++i)
    this->MapNotify(editId + idStep * i, EN_CHANGE, [this, i] { OnAmountChanged(i); });
}

template <int N>
void TQuestAmountsDlg<N>::CreateControls() {
  auto* grid = ChildGrid(*this);
  // Labels are numbered consecutively, while edits and spins advance by idStep. With step 1 the
  // skill rows use edits 1456 to 1459 and spins 1460 to 1463; with step 2 the resource rows
  // interleave the two.
  for (int i = 0; i < N; ++i)
    fields[i].Create(*this, grid, i, labelId + i, editId + idStep * i, spinId + idStep * i);
  grid->setRowStretch(N, 1);
  grid->setColumnStretch(3, 1);
}

// Resets the values and their count together, as nonZero must equal the number of non-zero amounts
// whenever a change is handled.
template <int N>
bool TQuestAmountsDlg<N>::OnInitDialog() {
  for (int i = 0; i < N; ++i)
    fields[i].label.SetWindowText(Label(i));
  amounts.fill(0);
  nonZero = 0;
  CDialog::OnInitDialog();
  for (int i = 0; i < N; ++i) {
    fields[i].Limit(maxChars, 0, maxAmount);
    fields[i].Show(0);
  }
  // Set only after the fields have been limited and zeroed, so that text changes caused by this
  // setup are ignored by OnAmountChanged.
  attached = true;
  this->SetComplete(false);
  return true;
}

// Keeps nonZero by looking only at crossings between zero and non-zero, so no other field is read.
// From {0, 0, 3, 0}, clearing the 3 takes the count from 1 to 0 and makes the dialog incomplete;
// changing 3 to 5 leaves the count alone.
template <int N>
void TQuestAmountsDlg<N>::OnAmountChanged(int i) {
  if (!attached)
    return;
  const int value = fields[i].Value();
  const int old = amounts[i];
  amounts[i] = value;
  if (old == 0 && value != 0) {
    // Only the first non-zero amount completes the quest; later ones just raise the count.
    if (nonZero++ == 0)
      this->SetComplete(true);
  } else if (old != 0 && value == 0) {
    if (--nonZero == 0)
      this->SetComplete(false);
  }
}

// Stores the amounts and their count before showing them. A change notification from Show that
// reads the same number back then finds old and new equal and leaves nonZero alone. Filling the
// fields first would count those changes on top of the new total.
template <int N>
void TQuestAmountsDlg<N>::LoadAmounts(const std::array<int, N>& values) {
  amounts = values;
  // Counted as the text changes count them: a negative amount from a file is non-zero too.
  nonZero = static_cast<int>(std::count_if(values.begin(), values.end(), [](int v) { return v != 0; }));
  for (int i = 0; i < N; ++i)
    fields[i].Show(amounts[i]);
  this->SetComplete(nonZero != 0);
}

// The template's members are defined in this source file, so the sizes in use are instantiated
// here for other sources to link against. A dialog with another number of rows needs its own line.
template class TQuestAmountsDlg<4>;
template class TQuestAmountsDlg<7>;

// Four rows with id step 1, at most two characters and a maximum of 99 each.
TQuestAchievePrimarySkillLevelDlg::TQuestAchievePrimarySkillLevelDlg(TClient* client, int formatIndex)
    : TQuestAmountsDlg(327, client, formatIndex, IdLabel0, IdLevel0, IdSpin0, 1, 2, 99) {}

std::string TQuestAchievePrimarySkillLevelDlg::Label(int i) const {
  static constexpr TTextRef labels[] = {EditorText::Entry<44, 11>, EditorText::Entry<44, 12>,
                                        EditorText::Entry<44, 13>, EditorText::Entry<44, 14>};
  return labels[i].c_str();
}

// Uses amounts directly, since OnAmountChanged has kept it equal to the fields.
std::unique_ptr<TQuest> TQuestAchievePrimarySkillLevelDlg::CreateQuest() const {
  return std::make_unique<TQuestAchievePrimarySkillLevel>(amounts);
}

// Seven rows with id step 2, at most five characters and a maximum of 32767 each.
TQuestBringResourcesDlg::TQuestBringResourcesDlg(TClient* client, int formatIndex)
    : TQuestAmountsDlg(332, client, formatIndex, IdLabel0, IdAmount0, IdSpin0, 2, 5, 32767) {}

std::string TQuestBringResourcesDlg::Label(int i) const {
  static constexpr TTextRef labels[] = {EditorText::Entry<44, 24>, EditorText::Entry<44, 25>, EditorText::Entry<44, 26>,
                                        EditorText::Entry<44, 27>, EditorText::Entry<44, 28>, EditorText::Entry<44, 29>,
                                        EditorText::Entry<44, 30>};
  return labels[i].c_str();
}

std::unique_ptr<TQuest> TQuestBringResourcesDlg::CreateQuest() const {
  return std::make_unique<TQuestBringResources>(TResourceAmounts{amounts});
}

// ---- Kinds 3 and 4: defeat a hero or a monster

TQuestDefeatDlg::TQuestDefeatDlg(unsigned templateId, TClient* client, const TGameMap& map, int labelId, int listId)
    : TQuestFormatTypeDlg(templateId, client, false, map.GetFormat(), 1), map(map), labelId(labelId),
      listId(listId) {
  // The subclasses pass different list ids, so the handler is bound to the parameter and not to a
  // constant.
  MapNotify(listId, CBN_SELCHANGE, [this] { OnSelected(); });
}

void TQuestDefeatDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  label.Create(this, labelId);
  list.Create(this, listId, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(list.GetWidget(), 0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

// Walks the objects of the map and lets the subclass pick its targets. The list is a snapshot
// taken at this moment, and IsAvailable gives a useful answer only after it.
bool TQuestDefeatDlg::OnInitDialog() {
  label.SetWindowText(LabelText());
  CDialog::OnInitDialog();
  list.ResetContent();
  targetCount = 0;
  // Level 1 is visited only if the map has an underground; z == 1 becomes the underground flag of
  // the entry.
  for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z) {
    const TMapLevel& level = map.GetLevel(z);
    // Object index 0 ends the chain and is not an object itself.
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      int x = 0, y = 0;
      // An index without an object or without a position on the level is skipped, because an
      // entry's text includes its location.
      if (const TGameObject* object = level.GetObject(i); object && level.GetObjectPosition(i, x, y))
        AddTargets(*object, x, y, z == 1);
    }
  }
  // Preselects the first target, so the dialog is complete at once. With no targets nothing is
  // selected and target keeps its value.
  if (targetCount > 0) {
    list.SetCurSel(0);
    target = static_cast<std::uint32_t>(list.GetItemData(0));
    SetComplete(true);
  }
  return true;
}

// The identifier travels as item data, so selection and lookup do not depend on the text, which
// may be the same for two entries.
void TQuestDefeatDlg::AddTarget(std::uint32_t id, const std::string& text) {
  const int index = list.AddString(text);
  list.SetItemData(index, id);
  ++targetCount;
}

// Besides the format, the kind needs something to defeat. targetCount is 0 until OnInitDialog has
// run, so the kind counts as unavailable before that.
bool TQuestDefeatDlg::IsAvailable() const { return formatIndex >= 1 && targetCount > 0; }

void TQuestDefeatDlg::OnSelected() {
  if (list.GetCurSel() >= 0)
    SetComplete(true);
}

// Without a selection the target stays as it was, for instance the identifier given to LoadTarget.
void TQuestDefeatDlg::OnOK() {
  if (list.GetCurSel() >= 0)
    target = static_cast<std::uint32_t>(list.GetItemData(list.GetCurSel()));
}

// Finds the entry by identifier and selects it. The identifier is stored first, so GetTarget
// returns it whether or not the list has a matching entry.
void TQuestDefeatDlg::LoadTarget(std::uint32_t id) {
  target = id;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetItemData(i) == id) {
      list.SetCurSel(i);
      SetComplete(true);
      return;
    }
  // The target is no longer on the map: nothing is chosen for the user, and OK waits
  // for a choice rather than quietly naming another target.
  list.SetCurSel(-1);
  SetComplete(false);
}

// A hero is found either as a map object or as the held hero of a town. In the second case the
// entry has the hero's identifier and description but the town's object and position.
void TQuestDefeatHeroDlg::AddTargets(const TGameObject& object, int x, int y, bool underground) {
  if (const auto* hero = dynamic_cast<const THero*>(&object))
    AddTarget(hero->GetIdentifier(), LocationEntry(HeroDescription(map, *hero), object, x, y, underground));
  else if (const auto* town = dynamic_cast<const TTown*>(&object); town && town->GetHeldHero())
    AddTarget(town->GetHeldHero()->GetIdentifier(),
              LocationEntry(HeroDescription(map, *town->GetHeldHero()), object, x, y, underground));
}

std::string TQuestDefeatHeroDlg::LabelText() const { return EditorText::Entry<44, 15>.c_str(); }

std::unique_ptr<TQuest> TQuestDefeatHeroDlg::CreateQuest() const {
  return std::make_unique<TQuestDefeatHero>(GetTarget());
}

// Takes monster objects only; other objects add nothing to the list.
void TQuestDefeatMonsterDlg::AddTargets(const TGameObject& object, int x, int y, bool underground) {
  if (const auto* monster = dynamic_cast<const TMonster*>(&object))
    AddTarget(monster->GetIdentifier(), LocationEntry(MonsterDescription(*monster), object, x, y, underground));
}

std::string TQuestDefeatMonsterDlg::LabelText() const { return EditorText::Entry<44, 16>.c_str(); }

std::unique_ptr<TQuest> TQuestDefeatMonsterDlg::CreateQuest() const {
  return std::make_unique<TQuestDefeatMonster>(GetTarget());
}

// ---- Kinds 5 and 6: lists

TQuestListDlg::TQuestListDlg(unsigned templateId, TClient* client, int formatIndex, int minimumFormat, int listId,
                             std::vector<THeader> headers, int capacity)
    : TQuestFormatTypeDlg(templateId, client, false, formatIndex, minimumFormat),
      TEntryListPart(*this, {listId, IdAdd, IdEdit, IdRemove, IdRemoveAll}, std::move(headers),
                     {EditorText::Entry<44, 18>, EditorText::Entry<44, 19>, EditorText::Entry<44, 20>,
                      EditorText::Entry<44, 21>},
                     0, TInsert::AtEnd),
      capacity(capacity) {}

void TQuestListDlg::CreateControls() { CreateListControls(ChildGrid(*this)); }

// Starts with an empty list; Load refills it when there is a quest to show.
bool TQuestListDlg::OnInitDialog() {
  SetListTexts();
  CDialog::OnInitDialog();
  Refill({});
  return true;
}

// Minimum format 0 offers this kind in each format, but with room for one artifact in format 0 and
// eight in later ones.
TQuestBringArtifactsDlg::TQuestBringArtifactsDlg(TClient* client, int formatIndex)
    : TQuestListDlg(330, client, formatIndex, 0, IdList, {{IdHeader, EditorText::Entry<44, 17>}},
                    Capacity(formatIndex)) {}

// Without a current entry the picker gets -1, meaning no artifact to start from. An empty result
// stands for a cancelled choice or an id that is not a valid artifact.
std::optional<std::uintptr_t> TQuestBringArtifactsDlg::EditEntry(std::optional<std::uintptr_t> current) {
  const std::optional<int> chosen = PickArtifact(this, formatIndex, current ? static_cast<int>(*current) : -1);
  if (!chosen || !IsValidArtifact(*chosen))
    return std::nullopt;
  return static_cast<std::uintptr_t>(*chosen);
}

// A loaded quest may have an id outside the artifact table; it is shown as its number instead of
// being used as an index.
std::string TQuestBringArtifactsDlg::EntryText(std::uintptr_t data) const {
  const int artifact = static_cast<int>(data);
  return IsValidArtifact(artifact) ? ArtifactTraits[artifact].name : std::to_string(artifact);
}

// Rebuilds the collection from the list, so entries removed since the last OK do not linger.
void TQuestBringArtifactsDlg::OnOK() {
  artifacts.clear();
  for (std::uintptr_t data : Entries())
    artifacts.insert(static_cast<int>(data));
}

void TQuestBringArtifactsDlg::Load(const TQuestBringArtifacts& quest) {
  artifacts = quest.GetArtifacts();
  std::vector<std::uintptr_t> entries;
  for (int a : artifacts)
    entries.push_back(static_cast<std::uintptr_t>(a));
  Refill(entries);
}

std::unique_ptr<TQuest> TQuestBringArtifactsDlg::CreateQuest() const {
  return std::make_unique<TQuestBringArtifacts>(artifacts);
}

TQuestBringCreaturesDlg::TQuestBringCreaturesDlg(TClient* client, int formatIndex)
    : TQuestListDlg(331, client, formatIndex, 1, IdList,
                    {{IdCreatureHeader, EditorText::Entry<44, 22>}, {IdCountHeader, EditorText::Entry<44, 23>}},
                    MaxEntries) {
  // No creature is taken yet, so all of them can be added.
  addable.set();
}

// Editing passes the entry's own creature and count to the dialog; adding passes only the
// creatures still free. Both give an empty result unless the dialog ends with IDOK.
std::optional<std::uintptr_t> TQuestBringCreaturesDlg::EditEntry(std::optional<std::uintptr_t> current) {
  std::unique_ptr<TEditCreatureStackDlg> dialog;
  if (current) {
    dialog = std::make_unique<TEditCreatureStackDlg>(
        this, std::pair<int, int>{EntryPairFirst(*current), EntryPairSecond(*current)}, formatIndex, addable);
  } else {
    // Looks for at least one creature that is free and listable in this format. Without this check
    // the dialog would open with nothing to choose from.
    bool any = false;
    for (int c = 0; c < ListedCreatureCount(formatIndex) && !any; ++c)
      any = addable.test(c) && IsListableCreature(c);
    if (!any)
      return std::nullopt;
    dialog = std::make_unique<TEditCreatureStackDlg>(this, formatIndex, addable);
  }
  if (dialog->DoModal() != IDOK)
    return std::nullopt;
  // Packs creature and count into one entry value; EntryPairFirst and EntryPairSecond take them
  // apart again.
  return EntryPair(dialog->creature, dialog->count);
}

// The tab separates the texts for the creature and count columns. An unknown creature id is shown
// as a number, so the traits table is not read out of range.
std::string TQuestBringCreaturesDlg::EntryText(std::uintptr_t data) const {
  const int creature = EntryPairFirst(data);
  const std::string name = IsValidCreature(creature) ? CreatureTraits[creature].singular : std::to_string(creature);
  return FormatCString("%s\t%d", name.c_str(), EntryPairSecond(data));
}

// Takes the creature out of the choice for further entries. Ids outside 0 to CreatureListLimit -
// 1, possible in a loaded quest, are left out of the set's bookkeeping.
void TQuestBringCreaturesDlg::EntryAdded(std::uintptr_t data) {
  if (const int creature = EntryPairFirst(data); creature >= 0 && creature < CreatureListLimit)
    addable.reset(creature);
}

// The counterpart of EntryAdded, with the same range check: the creature can be chosen again.
void TQuestBringCreaturesDlg::EntryRemoved(std::uintptr_t data) {
  if (const int creature = EntryPairFirst(data); creature >= 0 && creature < CreatureListLimit)
    addable.set(creature);
}

// Creatures are keys here, so if two entries named the same one, the later count would stand.
void TQuestBringCreaturesDlg::OnOK() {
  creatures.clear();
  for (std::uintptr_t data : Entries())
    creatures[EntryPairFirst(data)] = EntryPairSecond(data);
}

void TQuestBringCreaturesDlg::Load(const TQuestBringCreatures& quest) {
  creatures = quest.GetCreatures();
  // Frees all creatures before the refill, so that those of the previous list do not stay blocked.
  addable.set();
  std::vector<std::uintptr_t> entries;
  for (const auto& [creature, count] : creatures)
    entries.push_back(EntryPair(creature, count));
  Refill(entries);
}

std::unique_ptr<TQuest> TQuestBringCreaturesDlg::CreateQuest() const {
  return std::make_unique<TQuestBringCreatures>(creatures);
}

// ---- Kind 8: a specific hero

TQuestBeASpecificHeroDlg::TQuestBeASpecificHeroDlg(TClient* client, const TGameMap& map)
    : TQuestFormatTypeDlg(364, client, true, map.GetFormat(), 2), map(map) {
  MapNotify(IdClass, CBN_SELCHANGE, [this] { OnClassChosen(); });
}

void TQuestBeASpecificHeroDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  classLabel.Create(this, IdClassLabel);
  classes.Create(this, IdClass, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  heroLabel.Create(this, IdHeroLabel);
  heroes.Create(this, IdHero, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  grid->addWidget(classLabel.GetWidget(), 0, 0);
  grid->addWidget(classes.GetWidget(), 0, 1);
  grid->addWidget(heroLabel.GetWidget(), 1, 0);
  grid->addWidget(heroes.GetWidget(), 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
}

// Selects class 0 and its first hero. This kind starts complete and does not change that, so hero
// needs a usable default wherever the list offers one.
bool TQuestBeASpecificHeroDlg::OnInitDialog() {
  classLabel.SetWindowText(EditorText::Entry<44, 33>.c_str());
  heroLabel.SetWindowText(EditorText::Entry<44, 34>.c_str());
  CDialog::OnInitDialog();
  // Format 0 offers the first 16 classes only; later formats offer HeroClassCount of them.
  const int classCount = formatIndex == 0 ? 16 : HeroClassCount;
  for (int c = 0; c < classCount; ++c)
    classes.SetItemData(classes.AddString(HeroClassInfos[c].name), static_cast<std::uintptr_t>(c));
  classes.SetCurSel(0);
  FillHeroes(0);
  if (heroes.GetCount() > 0)
    hero = static_cast<int>(heroes.GetItemData(0));
  return true;
}

// Lists the class's heroes that are valid and exist in this format. The existence test uses the
// general table, while the name comes from the map's own prototype of the hero. A class out of
// range gives an empty list.
void TQuestBeASpecificHeroDlg::FillHeroes(int heroClass) {
  heroes.ResetContent();
  if (heroClass >= 0 && heroClass < HeroClassInfoCount)
    for (int id : HeroClassInfos[heroClass].heroIds)
      if (IsValidHeroId(id) && HeroPrototypes[id].ExistsInFormat(formatIndex))
        heroes.SetItemData(heroes.AddString(map.GetHeroPrototype(id).GetName()), static_cast<std::uintptr_t>(id));
  // The first hero is selected, or nothing if the class has none in this format; OnOK then keeps
  // the former hero.
  heroes.SetCurSel(heroes.GetCount() > 0 ? 0 : -1);
}

void TQuestBeASpecificHeroDlg::OnClassChosen() {
  const int sel = classes.GetCurSel();
  if (sel >= 0)
    FillHeroes(static_cast<int>(classes.GetItemData(sel)));
}

void TQuestBeASpecificHeroDlg::OnOK() {
  if (heroes.GetCurSel() >= 0)
    hero = static_cast<int>(heroes.GetItemData(heroes.GetCurSel()));
}

// Works back from the hero to its class, selects that class, and then looks for the hero in the
// list of that class.
void TQuestBeASpecificHeroDlg::Load(const TQuestBeASpecificHero& quest) {
  hero = quest.GetHero();
  // The id is about to index HeroPrototypes, so an invalid one ends here with the lists untouched.
  if (!IsValidHeroId(hero))
    return;
  const int heroClass = HeroPrototypes[hero].GetHeroClass();
  for (int i = 0; i < classes.GetCount(); ++i)
    if (static_cast<int>(classes.GetItemData(i)) == heroClass) {
      // The hero list is refilled only if the class really changes. A hero of class 3 loaded while
      // class 0 is shown selects the entry with data 3 and lists that class's heroes.
      if (classes.GetCurSel() != i) {
        classes.SetCurSel(i);
        FillHeroes(heroClass);
      }
      break;
    }
  // A hero the lists lack (not of this edition) selects nothing, so that an OK
  // that chose none keeps it rather than naming the first hero listed.
  heroes.SetCurSel(-1);
  for (int i = 0; i < heroes.GetCount(); ++i)
    if (static_cast<int>(heroes.GetItemData(i)) == hero)
      heroes.SetCurSel(i);
}

std::unique_ptr<TQuest> TQuestBeASpecificHeroDlg::CreateQuest() const {
  return std::make_unique<TQuestBeASpecificHero>(hero);
}

// ---- Kind 9: a specific player

void TQuestBelongToASpecificPlayerDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  label.Create(this, IdLabel);
  players.Create(this, IdPlayer, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(players.GetWidget(), 0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

bool TQuestBelongToASpecificPlayerDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<44, 35>.c_str());
  CDialog::OnInitDialog();
  // Players are added in order to an unsorted list, so an entry's position equals its player
  // number. Load relies on this when it selects by number.
  for (int p = 0; p < PlayerCount; ++p)
    players.SetItemData(players.AddString(PlayerLabels[p]), static_cast<std::uintptr_t>(p));
  players.SetCurSel(0);
  return true;
}

// Reads the player from the item data; without a selection the former value stays.
void TQuestBelongToASpecificPlayerDlg::OnOK() {
  if (players.GetCurSel() >= 0)
    player = static_cast<int>(players.GetItemData(players.GetCurSel()));
}

void TQuestBelongToASpecificPlayerDlg::Load(const TQuestBelongToASpecificPlayer& quest) {
  player = quest.GetPlayer();
  if (player >= 0 && player < PlayerCount)
    players.SetCurSel(player);
}

std::unique_ptr<TQuest> TQuestBelongToASpecificPlayerDlg::CreateQuest() const {
  return std::make_unique<TQuestBelongToASpecificPlayer>(player);
}

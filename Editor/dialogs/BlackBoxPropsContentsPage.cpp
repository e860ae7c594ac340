/*
 * Edits the contents of a box in ten categories, whose child dialogs share one placeholder on the
 * page. The dialogs read the same const box and keep their edits apart from it, so nothing reaches
 * the contents before WriteBack. Data goes from the box to the controls when a dialog is
 * initialised and from the controls to the dialog's value in its OnOK, which the page's OnOK
 * calls. The list categories share a base that takes entries packed into one number, while the
 * derived dialogs load, edit and describe them.
 */
#include "Editor/dialogs/BlackBoxPropsContentsPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PickArtifact.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "Editor/dialogs/RewardTypeDlgs.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

namespace {

// The category dialogs sit inside the page's placeholder, so the grid adds no margin of its own.
// Built on the dialog's widget, it belongs to that widget and callers must not delete it.
QGridLayout* ChildGrid(CDialog& dialog) {
  auto* grid = new QGridLayout(dialog.GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  return grid;
}

// The number an edit of digits holds; nothing when it holds none.
std::optional<int> EditNumber(const CEdit& edit) {
  const std::string text = edit.GetWindowText();
  // Nine digits reach at most 999999999, which fits an int, so stoi cannot overflow; a tenth digit
  // could. A sign or a blank counts as no number. The unsigned char parameter keeps isdigit
  // defined for characters above 127.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return std::nullopt;
  return std::stoi(text);
}

// A spell of the set: a file may list any spell of the table, and the game data
// may give a school to one beyond the 70 offered.
bool IsOfferedContentsSpell(int spell) {
  return spell >= 0 && spell < ContentsSpellLimit && IsOfferedRewardSpell(spell);
}

void CreateNumberEdit(CDialog& dialog, CEdit& edit, CSpinButtonCtrl& spin, int editId, int spinId) {
  // The edit is created before the spin is tied to it by SetBuddy.
  edit.Create(&dialog, editId, WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL);
  spin.Create(&dialog, spinId);
  spin.SetBuddy(&edit);
}

}  // namespace

// ---- Experience

void TExperienceBonusDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  label.Create(this, IdLabel);
  CreateNumberEdit(*this, edit, spin, IdEdit, IdSpin);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(edit.GetWidget(), 0, 1);
  grid->addWidget(spin.GetWidget(), 0, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

bool TExperienceBonusDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<8, 8>.c_str());
  value = Contents().GetExperience();
  CDialog::OnInitDialog();
  edit.LimitText(8);
  spin.SetRange32(0, 32767);
  edit.SetWindowText(std::to_string(value));
  // Read back from the edit rather than built from value, so OnOK compares with what the edit
  // really took.
  shownText = edit.GetWindowText();
  return true;
}

// Text that holds no number leaves value as it was, so clearing an edit loaded with 1500 keeps
// 1500. CDialog::OnOK is not called, because this is the apply step of a child dialog and not
// meant to close it.
void TExperienceBonusDlg::OnOK() {
  // An untouched edit keeps the stored value even when the edit could not show it whole.
  if (edit.GetWindowText() == shownText)
    value = Contents().GetExperience();
  else if (const std::optional<int> typed = EditNumber(edit))
    value = *typed;
  // A change found by an earlier apply stays noted.
  modified = modified || value != Contents().GetExperience();
}

// ---- Spell points

void TManaBonusDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  label.Create(this, IdLabel);
  CreateNumberEdit(*this, edit, spin, IdEdit, IdSpin);
  gain.Create(this, IdGain, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  loss.Create(this, IdLoss, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(edit.GetWidget(), 0, 1);
  grid->addWidget(spin.GetWidget(), 0, 2);
  grid->addWidget(gain.GetWidget(), 1, 0, 1, 3);
  grid->addWidget(loss.GetWidget(), 2, 0, 1, 3);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(3, 1);
}

// The index of the button that is on: 0 for gain, 1 for loss. OnInitDialog must set sign before
// the base call, which sends it to the buttons; OnOK fetches it with UpdateData(true).
void TManaBonusDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdGain, sign); }

bool TManaBonusDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<8, 17>.c_str());
  gain.SetWindowText(EditorText::Entry<8, 18>.c_str());
  loss.SetWindowText(EditorText::Entry<8, 19>.c_str());
  value = Contents().GetMana();
  // The stored number is split into size and direction: -25 shows 25 with loss on, and 0 counts as
  // gain. The size is worked out in long long below because the lowest int has no positive
  // counterpart.
  sign = value < 0 ? 1 : 0;
  CDialog::OnInitDialog();
  edit.LimitText(3);
  spin.SetRange32(0, 999);
  // The size of a stored value, whatever its length, so an untouched edit keeps it.
  edit.SetWindowText(std::to_string(value < 0 ? -static_cast<long long>(value) : value));
  shownText = edit.GetWindowText();
  shownSign = sign;
  return true;
}

// Both the text and the direction must be untouched for the stored value to be kept. Switching a
// stored -25 to gain gives 25, and an emptied edit gives 0 here, unlike for experience.
void TManaBonusDlg::OnOK() {
  UpdateData(true);
  if (edit.GetWindowText() == shownText && sign == shownSign) {
    value = Contents().GetMana();
  } else {
    const int size = EditNumber(edit).value_or(0);
    value = sign == 1 ? -size : size;
  }
  modified = modified || value != Contents().GetMana();
}

// ---- Morale and luck

void TBonusRadiosDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  group.Create(this, groupId, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inner = new QGridLayout(group.GetWidget());
  for (std::size_t i = 0; i < radios.size(); ++i) {
    // WS_GROUP on the first button alone makes them one group, which DDX_Radio treats as a single
    // index counted from RadioIds[0].
    radios[i].Create(this, RadioIds[i], "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    // Fills downwards, four to a column: button 5 lands in row 1 of column 1.
    inner->addWidget(radios[i].GetWidget(), static_cast<int>(i % 4), static_cast<int>(i / 4));
  }
  layout->addWidget(group.GetWidget());
  layout->addStretch();
}

void TBonusRadiosDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, RadioIds[0], index); }

bool TBonusRadiosDlg::OnInitDialog() {
  // One class serves morale and luck: the flag picks the caption, the button texts are shared, and
  // Stored() supplies the value to load and compare.
  group.SetWindowText(luck ? EditorText::Entry<8, 9>.c_str() : EditorText::Entry<8, 20>.c_str());
  static constexpr TTextRef texts[7] = {EditorText::Entry<8, 10>, EditorText::Entry<8, 11>, EditorText::Entry<8, 12>,
                                        EditorText::Entry<8, 13>, EditorText::Entry<8, 14>, EditorText::Entry<8, 15>,
                                        EditorText::Entry<8, 16>};
  for (std::size_t i = 0; i < radios.size(); ++i)
    radios[i].SetWindowText(texts[i].c_str());
  value = Stored();
  // A stored value no button stands for shows no button on and is kept unless one is chosen.
  const auto* it = std::find(Values.begin(), Values.end(), value);
  index = it == Values.end() ? -1 : static_cast<int>(it - Values.begin());
  CDialog::OnInitDialog();
  return true;
}

void TBonusRadiosDlg::OnOK() {
  UpdateData(true);
  // An index of -1 means that no button is on; it must not reach Values, and value stays as
  // loaded.
  if (index >= 0 && index < static_cast<int>(Values.size()))
    value = Values[index];
  modified = modified || value != Stored();
}

// ---- Resources

TResourcesDlg::TResourcesDlg(const TBlackBox* box) : TContentsCategoryDlg(263, box) {
  // The editor gets a pointer to the box's own amounts, so the box has to outlive this dialog.
  quantities = std::make_unique<TResourceQuantitiesDlg>(&box->GetContents().GetResources());
}

// Closes the nested window while placeholder and quantities still exist; members are destroyed
// after this body.
TResourcesDlg::~TResourcesDlg() { OnDestroy(); }

void TResourcesDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(placeholder.GetWidget());
  layout->addStretch();
}

bool TResourcesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The nested editor is created once and reused on a repeated init. If it cannot be created, the
  // init fails.
  return quantities->GetWidget() || quantities->CreateOver(this, IdPlaceholder);
}

void TResourcesDlg::OnOK() {
  // Without a window there are no edits to read, so result and modified stay as they are.
  if (!quantities->IsCreated())
    return;
  quantities->OnOK();
  modified = quantities->modified;
}

// Can be reached from the page and again from the destructor; the IsCreated test is there for the
// second call.
void TResourcesDlg::OnDestroy() {
  if (quantities && quantities->IsCreated())
    quantities->DestroyWindow();
}

// ---- Primary skills

void TPrimarySkillBonusesDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  for (int i = 0; i < 4; ++i) {
    labels[i].Create(this, LabelIds[i]);
    CreateNumberEdit(*this, edits[i], spins[i], EditIds[i], SpinIds[i]);
    grid->addWidget(labels[i].GetWidget(), i, 0);
    grid->addWidget(edits[i].GetWidget(), i, 1);
    grid->addWidget(spins[i].GetWidget(), i, 2);
  }
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(3, 1);
}

bool TPrimarySkillBonusesDlg::OnInitDialog() {
  static constexpr TTextRef texts[4] = {EditorText::Entry<8, 21>, EditorText::Entry<8, 22>, EditorText::Entry<8, 23>,
                                        EditorText::Entry<8, 24>};
  for (int i = 0; i < 4; ++i)
    labels[i].SetWindowText(texts[i].c_str());
  value = Contents().GetPrimarySkills();
  CDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i) {
    edits[i].LimitText(2);
    spins[i].SetRange32(0, 99);
    edits[i].SetWindowText(std::to_string(value.values[i]));
    shownText[i] = edits[i].GetWindowText();
  }
  return true;
}

// The skills are judged one by one: an untouched text keeps the stored number even beyond 99, and
// a changed one is read, with an empty edit giving 0. With 3 and 120 stored, changing the 3 to 5
// gives 5 and 120.
void TPrimarySkillBonusesDlg::OnOK() {
  for (int i = 0; i < 4; ++i)
    value.values[i] = edits[i].GetWindowText() == shownText[i] ? Contents().GetPrimarySkills().values[i]
                                                                 : EditNumber(edits[i]).value_or(0);
  modified = modified || !(value == Contents().GetPrimarySkills());
}

// ---- Lists

TContentsListDlg::TContentsListDlg(unsigned templateId, const TBlackBox* box, TIds ids, std::vector<THeader> headers,
                                   bool twoPart)
    : TContentsCategoryDlg(templateId, box),
      TEntryListPart(*this, ids, std::move(headers),
                     {EditorText::Entry<8, 1>, EditorText::Entry<8, 2>, EditorText::Entry<8, 3>, EditorText::Entry<8, 4>},
                     twoPart ? 0 : LBS_MULTICOLUMN, TInsert::BeforeSelection) {}

void TContentsListDlg::CreateControls() { CreateListControls(ChildGrid(*this)); }

bool TContentsListDlg::OnInitDialog() {
  SetListTexts();
  CDialog::OnInitDialog();
  // Loaded is virtual: the derived dialog turns its part of the contents into packed entries. A
  // derived OnInitDialog must therefore have its own sets ready before it calls this one.
  Refill(Loaded());
  return true;
}

// Secondary skills

TContentsSecondarySkillsDlg::TContentsSecondarySkillsDlg(const TBlackBox* box)
    : TContentsListDlg(253, box, {IdList, 1471, 1472, 1473, 1474},
                       {{IdSkillHeader, EditorText::Entry<8, 25>}, {IdLevelHeader, EditorText::Entry<8, 26>}}, true) {}

bool TContentsSecondarySkillsDlg::OnInitDialog() {
  // Starts with the whole set addable; EntryAdded takes out the skill of an entry and EntryRemoved
  // puts it back. Filling the set after the base call would offer skills again that are already
  // listed.
  allowed.set();
  return TContentsListDlg::OnInitDialog();
}

std::vector<std::uintptr_t> TContentsSecondarySkillsDlg::Loaded() const {
  std::vector<std::uintptr_t> entries;
  for (const TSecondarySkillLevel& s : Contents().GetSecondarySkills())
    entries.push_back(EntryPair(s.skill, s.level));
  return entries;
}

// Without current this makes a new entry, with it the given one is edited. The skill of a current
// entry is missing from allowed, and the dialog puts it back in its own copy. An empty return
// means the user cancelled.
std::optional<std::uintptr_t> TContentsSecondarySkillsDlg::EditEntry(std::optional<std::uintptr_t> current) {
  std::optional<TSecondarySkillLevel> pair;
  if (current)
    pair = TSecondarySkillLevel{EntryPairFirst(*current), EntryPairSecond(*current)};
  TEditSecondarySkillDlg dlg(this, allowed, pair);
  if (dlg.DoModal() != IDOK)
    return std::nullopt;
  return EntryPair(dlg.result.skill, dlg.result.level);
}

// The tab separates the two columns. Levels count from 1 and their names from 0, so level 2 shows
// SkillLevelNames[1]; a number outside the tables, such as level 7, is shown as it is.
std::string TContentsSecondarySkillsDlg::EntryText(std::uintptr_t data) const {
  const int skill = EntryPairFirst(data), level = EntryPairSecond(data);
  const std::string name = IsValidSecondarySkill(skill) ? SecondarySkillNames[skill] : std::to_string(skill);
  const std::string levelName = level >= 1 && level <= 3 ? SkillLevelNames[level - 1] : std::to_string(level);
  return name + "\t" + levelName;
}

void TContentsSecondarySkillsDlg::EntryAdded(std::uintptr_t data) {
  // An entry whose skill is outside the set is passed over, since bitset::reset throws for such a
  // position.
  if (IsValidSecondarySkill(EntryPairFirst(data)))
    allowed.reset(EntryPairFirst(data));
}

void TContentsSecondarySkillsDlg::EntryRemoved(std::uintptr_t data) {
  if (IsValidSecondarySkill(EntryPairFirst(data)))
    allowed.set(EntryPairFirst(data));
}

// Rebuilt in list order, and vectors compare place by place, so the same skills in another order
// count as a change.
void TContentsSecondarySkillsDlg::OnOK() {
  value.clear();
  for (std::uintptr_t data : Entries())
    value.push_back({EntryPairFirst(data), EntryPairSecond(data)});
  modified = modified || value != Contents().GetSecondarySkills();
}

// Artifacts

TContentsArtifactsDlg::TContentsArtifactsDlg(const TBlackBox* box, int formatIndex)
    : TContentsListDlg(255, box, {IdList, 1129, 1130, 1131, 1132}, {{IdHeader, EditorText::Entry<8, 5>}}, false),
      formatIndex(formatIndex) {}

// Going through uint32_t keeps a negative number within 32 bits: -1 becomes 4294967295, and the
// casts in EntryText and OnOK turn that back into -1.
std::vector<std::uintptr_t> TContentsArtifactsDlg::Loaded() const {
  std::vector<std::uintptr_t> entries;
  for (int a : Contents().GetArtifacts())
    entries.push_back(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(a)));
  return entries;
}

// A new entry starts from -1, meaning no current artifact. A choice that IsValidArtifact refuses
// is treated like a cancel. No set of allowed artifacts is kept here, so one that is already
// listed can be picked again.
std::optional<std::uintptr_t> TContentsArtifactsDlg::EditEntry(std::optional<std::uintptr_t> current) {
  const std::optional<int> chosen = PickArtifact(this, formatIndex, current ? static_cast<int>(*current) : -1);
  if (!chosen || !IsValidArtifact(*chosen))
    return std::nullopt;
  return static_cast<std::uintptr_t>(*chosen);
}

std::string TContentsArtifactsDlg::EntryText(std::uintptr_t data) const {
  return ArtifactName(static_cast<int>(static_cast<std::uint32_t>(data)));
}

void TContentsArtifactsDlg::OnOK() {
  value.clear();
  for (std::uintptr_t data : Entries())
    value.push_back(static_cast<int>(static_cast<std::uint32_t>(data)));
  modified = modified || value != Contents().GetArtifacts();
}

// Spells

TContentsSpellsDlg::TContentsSpellsDlg(const TBlackBox* box)
    : TContentsListDlg(257, box, {IdList, 1483, 1484, 1485, 1486}, {{IdHeader, EditorText::Entry<8, 27>}}, false) {}

bool TContentsSpellsDlg::OnInitDialog() {
  // Rebuilt on each init from the offerable spells only. It has to be ready before the base call
  // fills the list, because EntryAdded then takes the listed spells out.
  allowed.reset();
  for (int s = 0; s < ContentsSpellLimit; ++s)
    allowed.set(s, IsOfferedContentsSpell(s));
  return TContentsListDlg::OnInitDialog();
}

std::vector<std::uintptr_t> TContentsSpellsDlg::Loaded() const {
  std::vector<std::uintptr_t> entries;
  for (int s : Contents().GetSpells())
    entries.push_back(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(s)));
  return entries;
}

// Gives nothing when the dialog is cancelled or ends without a spell, so a negative number is not
// packed into a new entry.
std::optional<std::uintptr_t> TContentsSpellsDlg::EditEntry(std::optional<std::uintptr_t> current) {
  TSelectSpellDlg dlg(this, allowed, current ? static_cast<int>(*current) : -1);
  if (dlg.DoModal() != IDOK || dlg.result < 0)
    return std::nullopt;
  return static_cast<std::uintptr_t>(dlg.result);
}

// Checked against the whole spell table and not ContentsSpellLimit, so a stored spell that cannot
// be offered still shows its name. A number outside the table shows as itself.
std::string TContentsSpellsDlg::EntryText(std::uintptr_t data) const {
  const int spell = static_cast<int>(static_cast<std::uint32_t>(data));
  return spell >= 0 && spell < SpellCount ? SpellTraits[spell].name : std::to_string(spell);
}

// Only offerable spells move in and out of the set: a stored spell that is never
// offered must not become addable when its entry goes.
void TContentsSpellsDlg::EntryAdded(std::uintptr_t data) {
  const int spell = static_cast<int>(static_cast<std::uint32_t>(data));
  if (IsOfferedContentsSpell(spell))
    allowed.reset(spell);
}

void TContentsSpellsDlg::EntryRemoved(std::uintptr_t data) {
  const int spell = static_cast<int>(static_cast<std::uint32_t>(data));
  if (IsOfferedContentsSpell(spell))
    allowed.set(spell);
}

// Stored spells that are not offered come back unchanged, since the filter works on what can be
// chosen and not on what is listed.
void TContentsSpellsDlg::OnOK() {
  value.clear();
  for (std::uintptr_t data : Entries())
    value.push_back(static_cast<int>(static_cast<std::uint32_t>(data)));
  modified = modified || value != Contents().GetSpells();
}

// Creatures

TCreaturesDlg::TCreaturesDlg(const TBlackBox* box, int formatIndex)
    : TContentsListDlg(260, box, {IdList, 1491, 1492, 1493, 1494},
                       {{IdCreatureHeader, EditorText::Entry<8, 6>}, {IdCountHeader, EditorText::Entry<8, 7>}}, true),
      formatIndex(formatIndex) {}

std::vector<std::uintptr_t> TCreaturesDlg::Loaded() const {
  std::vector<std::uintptr_t> entries;
  for (const TArmyStack& s : Contents().GetCreatures())
    entries.push_back(EntryPair(s.type, s.count));
  return entries;
}

// The choice is not narrowed, so the set passed on is full. The dialog has one constructor for an
// existing stack and one for a new one; the pointer lets the same code run whichever was built.
std::optional<std::uintptr_t> TCreaturesDlg::EditEntry(std::optional<std::uintptr_t> current) {
  TCreatureSet all;
  all.set();
  std::unique_ptr<TEditCreatureStackDlg> dlg =
      current ? std::make_unique<TEditCreatureStackDlg>(
                    this, std::pair{EntryPairFirst(*current), EntryPairSecond(*current)}, formatIndex, all)
              : std::make_unique<TEditCreatureStackDlg>(this, formatIndex, all);
  // A stored random creature (-2 .. -15) stays editable; only an empty type gives nothing.
  if (dlg->DoModal() != IDOK || dlg->creature == -1)
    return std::nullopt;
  return EntryPair(dlg->creature, dlg->count);
}

// A type that IsValidCreature refuses is shown as its number, so it does not index CreatureTraits.
std::string TCreaturesDlg::EntryText(std::uintptr_t data) const {
  const int creature = EntryPairFirst(data);
  const std::string name = IsValidCreature(creature) ? CreatureTraits[creature].singular : std::to_string(creature);
  return name + "\t" + std::to_string(EntryPairSecond(data));
}

// Turns the packed pairs back into stacks in list order. WriteBack relies on untouched stacks
// comparing equal to the stored ones.
void TCreaturesDlg::OnOK() {
  value.clear();
  for (std::uintptr_t data : Entries())
    value.push_back({EntryPairFirst(data), EntryPairSecond(data)});
  modified = modified || value != Contents().GetCreatures();
}

// ---- Secondary skill entry editor

TEditSecondarySkillDlg::TEditSecondarySkillDlg(CWnd* parent, const std::bitset<SecondarySkillCount>& allowedSkills,
                                               std::optional<TSecondarySkillLevel> current)
    : CDialog(254, parent), allowed(allowedSkills) {
  // The skill being edited is missing from the caller's set because its own entry took it out;
  // without adding it to this copy it could not be shown or kept. A new entry starts at level 1
  // with the lowest skill allowed, so 3 when 3 and 5 are allowed.
  if (current) {
    result = *current;
    if (IsValidSecondarySkill(current->skill))
      allowed.set(current->skill);
  } else {
    result = {0, 1};
    for (int s = 0; s < SecondarySkillCount; ++s)
      if (allowed.test(s)) {
        result.skill = s;
        break;
      }
  }
}

void TEditSecondarySkillDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  label.Create(this, IdLabel);
  skills.Create(this, IdSkill, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(skills.GetWidget(), 0, 1);
  group.Create(this, IdLevelGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inner = new QVBoxLayout(group.GetWidget());
  const int ids[3] = {IdLevel1, IdLevel2, IdLevel3};
  for (int i = 0; i < 3; ++i) {
    levels[i].Create(this, ids[i], "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    inner->addWidget(levels[i].GetWidget());
  }
  grid->addWidget(group.GetWidget(), 1, 0, 1, 2);
  layout->addLayout(grid, 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<179>.c_str());
}

void TEditSecondarySkillDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdLevel1, levelIndex); }

bool TEditSecondarySkillDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  label.SetWindowText(EditorText::Entry<10, 0>.c_str());
  group.SetWindowText(EditorText::Entry<10, 1>.c_str());
  levels[0].SetWindowText(EditorText::Entry<10, 2>.c_str());
  levels[1].SetWindowText(EditorText::Entry<10, 3>.c_str());
  levels[2].SetWindowText(EditorText::Entry<10, 4>.c_str());
  // Levels run from 1 and button indexes from 0. The clamp shows the nearest button for a stored
  // level outside 1 to 3: level 0 gives index 0 and level 7 gives index 2. Needed before the base
  // call, which sends the index to the buttons.
  levelIndex = std::clamp(result.level, 1, 3) - 1;
  CDialog::OnInitDialog();
  for (int s = 0; s < SecondarySkillCount; ++s)
    if (allowed.test(s)) {
      const int item = skills.AddString(SecondarySkillNames[s]);
      // Skills that are not allowed are left out, so item and skill numbers drift apart: with only
      // 3 and 5 allowed, skill 5 is item 1. The item data carries the real number to OnOK.
      skills.SetItemData(item, static_cast<std::uintptr_t>(s));
      if (s == result.skill)
        skills.SetCurSel(item);
    }
  return true;
}

void TEditSecondarySkillDlg::OnOK() {
  // The base call reads levelIndex from the buttons and ends the dialog. If it did not end, result
  // is left as it was; otherwise index 1 becomes level 2.
  CDialog::OnOK();
  if (!IsEnded())
    return;
  const int sel = skills.GetCurSel();
  if (sel >= 0)
    result.skill = static_cast<int>(skills.GetItemData(sel));
  result.level = levelIndex + 1;
}

// ---- Spell entry editor

TSelectSpellDlg::TSelectSpellDlg(CWnd* parent, const TContentsSpellSet& allowedSpells, int current)
    : CDialog(258, parent), allowed(allowedSpells), current(current) {
  // The test keeps numbers outside the set, such as the -1 passed for a new entry, away from the
  // bitset. An offerable current spell is added back because its own entry took it out of the
  // caller's set.
  if (IsOfferedContentsSpell(current))
    allowed.set(current);
  MapNotify(IdList, LBN_SELCHANGE, [this] { OnSelChange(); });
  // A double click acts as the OK button, provided a spell is selected.
  MapNotify(IdList, LBN_DBLCLK, [this] {
    if (list.GetCurSel() >= 0)
      PressButton(IDOK);
  });
}

void TSelectSpellDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  layout->addWidget(list.GetWidget(), 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<186>.c_str());
}

bool TSelectSpellDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  CDialog::OnInitDialog();
  // LBS_SORT orders the names, so the index AddString returns is not the spell number. The spell
  // goes into the item data, which the search below and OnOK go by.
  for (int s = 0; s < ContentsSpellLimit; ++s)
    if (allowed.test(s) && IsOfferedContentsSpell(s))
      list.SetItemData(list.AddString(SpellTraits[s].name), static_cast<std::uintptr_t>(s));
  const int item = current >= 0 ? FindListValueItem(list, current) : -1;
  if (item >= 0)
    list.SetCurSel(item);
  // OK stays off until a spell is selected, which is how the dialog opens for a new entry or for a
  // current spell that the list does not offer.
  okButton.EnableWindow(item >= 0);
  return true;
}

void TSelectSpellDlg::OnSelChange() { okButton.EnableWindow(list.GetCurSel() >= 0); }

void TSelectSpellDlg::OnOK() {
  const int sel = list.GetCurSel();
  // With nothing selected there is no item data to read, so the dialog stays open.
  if (sel < 0)
    return;
  result = static_cast<int>(list.GetItemData(sel));
  CDialog::OnOK();
}

// ---- The page

struct TBlackBoxPropsContentsPage::TCategoryTable {
  // The dialogs are built on the same box and read it again later, so it has to outlive them.
  TCategoryTable(const TBlackBox* box, int formatIndex)
      : experience(box), mana(box), morale(box), luck(box), resources(box), primarySkills(box), secondarySkills(box),
        artifacts(box, formatIndex), spells(box), creatures(box, formatIndex) {}
  TExperienceBonusDlg experience;
  TManaBonusDlg mana;
  TMoraleBonusDlg morale;
  TLuckBonusDlg luck;
  TResourcesDlg resources;
  TPrimarySkillBonusesDlg primarySkills;
  TContentsSecondarySkillsDlg secondarySkills;
  TContentsArtifactsDlg artifacts;
  TContentsSpellsDlg spells;
  TCreaturesDlg creatures;
};

TBlackBoxPropsContentsPage::TBlackBoxPropsContentsPage(const TBlackBox* box, int formatIndex, unsigned helpId)
    : TPropsPage(TemplateId, EditorText::Shared<159>.c_str()) {
  // Callers see TAllocationFailure instead of bad_alloc when memory for the dialogs runs out.
  try {
    table = std::make_unique<TCategoryTable>(box, formatIndex);
    // The place in this list is the category number. The names in OnInitDialog follow the same
    // order, so a new category must go to the same place in both. These are plain pointers; table
    // owns the dialogs.
    dialogs = {&table->experience,    &table->mana,      &table->morale, &table->luck,
               &table->resources,     &table->primarySkills, &table->secondarySkills,
               &table->artifacts,     &table->spells,    &table->creatures};
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  SetHelpID(helpId);
  MapNotify(IdCategory, CBN_SELCHANGE, [this] { OnCategoryChanged(); });
}

// Closes the child windows while table, which holds their dialogs, still exists.
TBlackBoxPropsContentsPage::~TBlackBoxPropsContentsPage() { OnDestroy(); }

void TBlackBoxPropsContentsPage::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  label.Create(this, IdCategoryLabel);
  categories.Create(this, IdCategory, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  placeholder.Create(this, IdPlaceholder);
  grid->addWidget(label.GetWidget(), 0, 0);
  grid->addWidget(categories.GetWidget(), 0, 1);
  grid->addWidget(placeholder.GetWidget(), 1, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

bool TBlackBoxPropsContentsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<8, 0>.c_str());
  // No category is on show yet; -1 is outside the range of category numbers.
  shown = -1;
  CPropertyPage::OnInitDialog();
  // The dialogs are created together, so the first stands for the rest, and a repeated init reuses
  // them.
  if (!dialogs.front()->IsCreated() && !CreateKindDialogs(*this, dialogs, IdPlaceholder))
    return false;
  static constexpr TTextRef names[CategoryCount] = {
    EditorText::Shared<12>, EditorText::Shared<13>, EditorText::Shared<14>, EditorText::Shared<15>,
    EditorText::Shared<17>, EditorText::Shared<19>, EditorText::Shared<27>, EditorText::Shared<21>,
    EditorText::Shared<23>, EditorText::Shared<25>};
  categories.ResetContent();
  for (int c = 0; c < CategoryCount; ++c)
    categories.SetItemData(categories.AddString(names[c].c_str()), static_cast<std::uintptr_t>(c));
  categories.SetCurSel(0);
  ShowKindDialog(dialogs, shown, 0);
  return true;
}

void TBlackBoxPropsContentsPage::OnCategoryChanged() {
  const int sel = categories.GetCurSel();
  if (sel < 0)
    return;
  const int category = static_cast<int>(categories.GetItemData(sel));
  if (category >= 0 && category < CategoryCount)
    ShowKindDialog(dialogs, shown, category);
}

// Applies the created dialogs and not just the one on show, because the user may have edited
// several categories before pressing OK. The page counts as changed as soon as one of them does.
void TBlackBoxPropsContentsPage::OnOK() {
  CPropertyPage::OnOK();
  for (CDialog* dialog : dialogs)
    if (dialog->IsCreated())
      dialog->OnOK();
  NoteChange(IsContentsModified());
}

// The nested resources editor goes first, as it sits inside one of the dialogs; those follow in
// reverse order. The IsCreated test passes over dialogs without a window, so the destructor can
// call this again.
void TBlackBoxPropsContentsPage::OnDestroy() {
  if (!table)
    return;
  table->resources.OnDestroy();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
    if ((*it)->IsCreated())
      (*it)->DestroyWindow();
}

bool TBlackBoxPropsContentsPage::IsContentsModified() const {
  // The cast holds because dialogs is filled with category dialogs alone; an entry of another type
  // would make it undefined.
  return std::any_of(dialogs.begin(), dialogs.end(),
                     [](CDialog* d) { return static_cast<TContentsCategoryDlg*>(d)->modified; });
}

int TBlackBoxPropsContentsPage::GetExperience() const { return table->experience.value; }
int TBlackBoxPropsContentsPage::GetMana() const { return table->mana.value; }
int TBlackBoxPropsContentsPage::GetMorale() const { return table->morale.value; }
int TBlackBoxPropsContentsPage::GetLuck() const { return table->luck.value; }
// The amounts live in the nested editor, so this one getter reaches through it instead of reading
// a value of the category dialog.
const TResourceAmounts& TBlackBoxPropsContentsPage::GetResources() const {
  return table->resources.Quantities().result;
}
const TPrimarySkills& TBlackBoxPropsContentsPage::GetPrimarySkills() const { return table->primarySkills.value; }
// The list categories fill value in their OnOK and not when they load, so read them after the
// page's OnOK.
const std::vector<TSecondarySkillLevel>& TBlackBoxPropsContentsPage::GetSecondarySkills() const {
  return table->secondarySkills.value;
}
const std::vector<int>& TBlackBoxPropsContentsPage::GetArtifacts() const { return table->artifacts.value; }
const std::vector<int>& TBlackBoxPropsContentsPage::GetSpells() const { return table->spells.value; }
const std::vector<TArmyStack>& TBlackBoxPropsContentsPage::GetCreatures() const { return table->creatures.value; }

// Call this once OnOK has run, or the lists would not hold their entries yet. Apart from the
// creatures the values are written whether or not they changed, which is harmless for untouched
// ones because OnOK gave them the stored value.
void TBlackBoxPropsContentsPage::WriteBack(TBlackBoxContents& contents) const {
  contents.SetExperience(GetExperience());
  contents.SetMana(GetMana());
  contents.SetMorale(GetMorale());
  contents.SetLuck(GetLuck());
  contents.SetResources(GetResources());
  contents.SetPrimarySkills(GetPrimarySkills());
  contents.SetSecondarySkills(GetSecondarySkills());
  contents.SetArtifacts(GetArtifacts());
  contents.SetSpells(GetSpells());
  // Stacks left as they were keep their counts: the contents hold the counts they are
  // given within the army's limits, and a file's count may be any 16-bit number.
  if (GetCreatures() != contents.GetCreatures())
    contents.SetCreatures(GetCreatures());
}

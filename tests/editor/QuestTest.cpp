/*
 * Prepares shared state for dialog tests and offers helpers that act on dialog controls as a user
 * would. SetUp fills the global name tables with short names built from each index, and TearDown
 * resets them after the test. The acting helpers change a control and, where the dialog has to
 * hear of it, pass the notification to OnChildNotify themselves. The reading helpers return item
 * data, so tests can compare ids instead of displayed text.
 */
#include "QuestTest.h"

#include "Editor/dialogs/QuestDescriptions.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "platform/ui/ModalScript.h"
#include "tools/gamedata/EditorTexts.h"
#include "tools/gamedata/QuestMessageData.h"

#include <span>

void QuestTest::SetUp() {
  ModelTest::SetUp();
  // The callback turns each message it receives into a test failure, with the message as the
  // failure text.
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  LoadQuestMessageTable(gamedata::QuestMessageRows());
  // The index is part of the name, so expected text can be worked out: creature 5 is "C5" and its
  // plural "Cs5".
  for (int c = 0; c < CreatureCount; ++c) {
    CreatureTraits[c].singular = "C" + std::to_string(c);
    CreatureTraits[c].plural = "Cs" + std::to_string(c);
  }
  for (int a = 0; a < ArtifactCount; ++a)
    ArtifactTraits[a].name = "A" + std::to_string(a);
  for (int s = 0; s < SpellCount; ++s)
    SpellTraits[s].name = "S" + std::to_string(s);
  for (int s = 0; s < SecondarySkillCount; ++s)
    SecondarySkillNames[s] = "Sk" + std::to_string(s);
  for (int r = 0; r < 7; ++r)
    ResourceTypeNames[r] = "R" + std::to_string(r);
  PrimarySkillNames = {"Att", "Def", "Pow", "Kno"};
  SkillLevelNames = {"Basic", "Advanced", "Expert"};
  DirectionNames = {"N", "NE", "E", "SE", "S", "SW", "W", "NW", "Centre"};
  // Colours count from 0 but labels from 1, so player 0 is "Colour0" and "Player 1".
  for (int p = 0; p < PlayerCount; ++p) {
    PlayerColorNames[p] = "Colour" + std::to_string(p);
    PlayerLabels[p] = "Player " + std::to_string(p + 1);
  }
  ObjectClassTraits[70].name = "Random Hero";
  ObjectClassTraits[71].name = "Random Monster";
}

void QuestTest::TearDown() {
  ResetQuestMessageTable();
  TModalScript::Stop();
  // The tables are global and outlive the fixture, so names like "C5" would otherwise reach later
  // tests.
  ResetGameTables();
  ResetResourceTypeNames();
  ModelTest::TearDown();
  // What the program installs at start-up, for the tests that come after.
  UseArchiveObjectShapes();
}

TObjectType QuestTest::SeersHut() const {
  return MakeType({.def = "seerhut.def", .objectClass = 83, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType QuestTest::QuestGuard() const {
  return MakeType({.def = "questguard.def", .objectClass = 215, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}

void QuestTest::Type(CDialog& d, int id, const std::string& text) { d.GetDlgItem(id)->SetWindowText(text); }

// Only the notification is sent; no focus is actually moved.
void QuestTest::Leave(CDialog& d, int id) { d.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS}); }

// A disabled button fails the test, since a user could not press it. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void QuestTest::Click(CDialog& d, int id) {
  auto* button = d.GetDlgItemAs<CButton>(id);
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->IsWindowEnabled()) << id;
  button->Click();
}

void QuestTest::Choose(CDialog& d, int id, std::uintptr_t itemData) {
  auto* combo = d.GetDlgItemAs<CComboBox>(id);
  ASSERT_NE(combo, nullptr) << id;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == itemData) {
      combo->SetCurSel(i);
      // Sent after SetCurSel, so a handler that reads the combo box sees the new choice.
      d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
      return;
    }
  ADD_FAILURE() << "no item " << itemData << " in " << id;
}

void QuestTest::SelectListItem(CDialog& d, int id, int index) {
  auto* list = d.GetDlgItemAs<CListBox>(id);
  ASSERT_NE(list, nullptr) << id;
  list->SetCurSel(index);
  d.OnChildNotify(id, TNotifyInfo{LBN_SELCHANGE});
}

// A missing combo box gives an empty vector, not a failure.
std::vector<std::uintptr_t> QuestTest::ComboData(CDialog& d, int id) {
  std::vector<std::uintptr_t> data;
  auto* combo = d.GetDlgItemAs<CComboBox>(id);
  for (int i = 0; combo && i < combo->GetCount(); ++i)
    data.push_back(combo->GetItemData(i));
  return data;
}

std::vector<std::uintptr_t> QuestTest::ListData(CDialog& d, int id) {
  std::vector<std::uintptr_t> data;
  auto* list = d.GetDlgItemAs<CListBox>(id);
  for (int i = 0; list && i < list->GetCount(); ++i)
    data.push_back(list->GetItemData(i));
  return data;
}

// Tries the id as a combo box, then as a list box. All bits set means no selection or no such
// control, which keeps an item with data 0 distinct.
std::uintptr_t QuestTest::SelectedData(CDialog& d, int id) {
  if (auto* combo = d.GetDlgItemAs<CComboBox>(id))
    return combo->GetCurSel() < 0 ? ~std::uintptr_t(0) : combo->GetItemData(combo->GetCurSel());
  auto* list = d.GetDlgItemAs<CListBox>(id);
  return !list || list->GetCurSel() < 0 ? ~std::uintptr_t(0) : list->GetItemData(list->GetCurSel());
}

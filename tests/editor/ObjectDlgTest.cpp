/*
 * Runs dialogs and property sheets without a user. Run and RunPage queue a script, then enter
 * DoModal, which plays it; the other helpers are called from inside that script to fill in and
 * read controls. SetUp must have started the modal script first, and TearDown stops it.
 */
#include "ObjectDlgTest.h"

#include "Editor/dialogs/CreatureList.h"
#include "foundation/tables/EditorTextTable.h"
#include "tools/gamedata/EditorTexts.h"

#include "TestTownTexts.h"
#include "model/TownTraits.h"

#include <span>

void ObjectDlgTest::SetUp() {
  ModelTest::SetUp();
  // Whatever the modal script reports through this callback fails the running test.
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
}

void ObjectDlgTest::TearDown() {
  TModalScript::Stop();
  ResetTownTypeTraits();
  ModelTest::TearDown();
}

void ObjectDlgTest::LoadTownTexts() { LoadTestTownTexts(); }

int ObjectDlgTest::Run(CDialog& dialog, std::function<void(CDialog&)> act, int button) {
  TModalScript::PushDialog([act, button](CDialog& d) {
    act(d);
    // If act has already ended the dialog, its result stands and button is not pressed.
    if (!d.IsEnded())
      d.PressButton(button);
  });
  return dialog.DoModal();
}

int ObjectDlgTest::RunPage(CPropertySheet& sheet, int page, std::function<void(CPropertyPage&)> act, int button) {
  TModalScript::PushDialog([&sheet, page, act, button](CDialog& d) {
    // The page is made active before act gets it, as when a user clicks its tab.
    EXPECT_TRUE(sheet.SetActivePage(page));
    act(*sheet.GetPage(page));
    if (!d.IsEnded())
      d.PressButton(button);
  });
  return sheet.DoModal();
}

void ObjectDlgTest::Type(CDialog& d, int id, const std::string& text) { d.GetDlgItem(id)->SetWindowText(text); }

void ObjectDlgTest::TypeAndLeave(CDialog& d, int id, const std::string& text) {
  Type(d, id, text);
  // Sent after the text is set, so a handler that reads the edit sees the new text.
  d.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS});
}

void ObjectDlgTest::Choose(CDialog& d, int id, int value) {
  CComboBox* found = d.GetDlgItemAs<CComboBox>(id);
  // A failed assertion leaves only Choose; the calling test carries on.
  ASSERT_NE(found, nullptr) << id;
  CComboBox& list = *found;
  list.SetCurSel(FindValueItem(list, value));
  d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
}

int ObjectDlgTest::ComboValue(CDialog& d, int id) {
  const CComboBox* list = d.GetDlgItemAs<CComboBox>(id);
  if (!list) {
    ADD_FAILURE() << "no list " << id;
    return -100;
  }
  // An empty selection also gives -100, but without recording a failure.
  return list->GetCurSel() < 0 ? -100 : ItemValue(*list, list->GetCurSel());
}

std::vector<int> ObjectDlgTest::ComboValues(CDialog& d, int id) {
  std::vector<int> values;
  const CComboBox* found = d.GetDlgItemAs<CComboBox>(id);
  if (!found) {
    ADD_FAILURE() << "no list " << id;
    return values;
  }
  const CComboBox& list = *found;
  for (int i = 0; i < list.GetCount(); ++i)
    values.push_back(ItemValue(list, i));
  return values;
}

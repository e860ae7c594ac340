// The view's validate and find commands: when they are offered, what find next
// selects (switching the level when it must) and the messages of a search without match.
#include "TestObjects.h"

#include "Editor/EditorIds.h"
#include "Editor/FindDlg.h"
#include "Editor/MapDoc.h"
#include "Editor/MapValidationDlg.h"
#include "Editor/MapView.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Conditions.h"
#include "model/Town.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/ModalScript.h"
#include "tools/gamedata/EditorTexts.h"

#include <filesystem>
#include <memory>
#include <span>

namespace {

// Puts a real document and view together without a running application. Dialogs and message boxes
// are answered from a script, so a test queues each answer before it sends the command that opens
// the box.
class MapViewSearchTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The callback turns whatever the script complains about into a test failure.
    TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
    TMapDoc::SetAutosaveInterval(0);
    doc = std::make_unique<TMapDoc>();
    // OnNewDocument builds the map from these parameters, so they are set first. The last one asks
    // for the underground level that the find test inserts into.
    doc->SetNewMapParameters(TNewMapParameters(2, 0, true));
    doc->AddView(&view);
    // An autosave left by an earlier run makes OnNewDocument ask a question, so the answer No is
    // queued only when that file exists.
    if (doc->IsAutosaveOwner() && std::filesystem::exists(doc->GetAutosavePath()))
      TModalScript::PushMessageBox(IDNO);
    ASSERT_TRUE(doc->OnNewDocument());
    view.OnInitialUpdate();
  }
  void TearDown() override {
    // The view is a member and outlives the document, so it is detached while both still exist.
    doc->RemoveView(&view);
    doc.reset();
    TModalScript::Stop();
    ModelTest::TearDown();
  }
  // Returns the object's index on its level, the number a selection is compared with; 0 means
  // nothing was inserted.
  int Insert(int objectClass, int x, int y, bool underground) {
    TObjectType type = MakeType({.def = "thing" + std::to_string(objectClass) + ".def", .objectClass = objectClass,
                                 .terrains = 0x3ff});
    return doc->GetMap()->InsertObject(underground, doc->GetMap()->CreateObject(type, -1), x, y);
  }
  // Passing a CCmdUI asks for the command's state instead of running it; the tests that run a
  // command pass nullptr.
  CCmdUI Query(unsigned id) {
    CCmdUI ui(id);
    EXPECT_TRUE(view.OnCmdMsg(id, &ui)) << id;
    return ui;
  }

  TMapView view;
  std::unique_ptr<TMapDoc> doc;
};

TEST_F(MapViewSearchTest, FindIsOfferedInTheObjectToolAndRepeatsOnlyWithAPattern) {
  EXPECT_EQ(Query(EditorCmd::ValidateMap).enabled, true);
  for (unsigned id : {ID_EDIT_FIND, EditorCmd::FindNext, EditorCmd::FindPrevious})
    EXPECT_EQ(Query(id).enabled, false) << id;
  view.SetTool(TMapView::ObjectTool);
  EXPECT_EQ(Query(ID_EDIT_FIND).enabled, true);
  EXPECT_EQ(Query(EditorCmd::FindNext).enabled, false);
  // Pattern 0 is a real choice, so the state without a pattern must be told apart from it.
  view.SetFindPattern(0);
  EXPECT_EQ(Query(EditorCmd::FindNext).enabled, true);
  EXPECT_EQ(Query(EditorCmd::FindPrevious).enabled, true);
}

TEST_F(MapViewSearchTest, FindSelectsTheMatchAndShowsItsLevel) {
  view.SetTool(TMapView::ObjectTool);
  const int under = Insert(2, 5, 5, true);
  // A surface object of another class: a search that ignored the pattern or stayed on the shown
  // level could stop here.
  Insert(4, 9, 9, false);
  ASSERT_NE(under, 0);
  // Cancel keeps the pattern held before and searches nothing.
  view.SetFindPattern(121);
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDCANCEL); });
  EXPECT_TRUE(view.OnCmdMsg(ID_EDIT_FIND, nullptr));
  EXPECT_EQ(view.GetFindPattern(), 121);
  EXPECT_TRUE(TModalScript::SeenMessageBoxes().empty());
  // The user picks the class 2 pattern and searches forwards.
  TModalScript::PushDialog([](CDialog& d) {
    // The row is found by its item data, the pattern number, so the test does not depend on the
    // order of the list.
    auto& list = *d.GetDlgItemAs<CListBox>(TFindDlg::IdList);
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetItemData(i) == 0)
        list.SetCurSel(i);
    // SetCurSel sends no LBN_SELCHANGE by itself, so the notification a user's click would cause
    // is delivered by hand.
    d.OnChildNotify(TFindDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    d.PressButton(TFindDlg::IdFindNext);
  });
  EXPECT_TRUE(view.OnCmdMsg(ID_EDIT_FIND, nullptr));
  EXPECT_EQ(view.GetFindPattern(), 0);
  // Level 1 is the underground, where the only class 2 object lies.
  EXPECT_EQ(view.GetLevel(), 1);
  ASSERT_NE(view.GetEditWnd(), nullptr);
  EXPECT_EQ(view.GetEditWnd()->GetSelection(), under);
  // Nothing matches the pattern of the mines.
  view.SetFindPattern(121);
  TModalScript::PushMessageBox(IDOK);
  view.OnCmdMsg(EditorCmd::FindPrevious, nullptr);
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, EditorText::Row<152>.c_str());
}

TEST_F(MapViewSearchTest, FindNextDuringADragSearchesTheWholeMap) {
  view.SetTool(TMapView::ObjectTool);
  const int dragged = Insert(2, 5, 5, false);
  const int other = Insert(4, 9, 9, false);
  TMapEditWnd* wnd = view.GetEditWnd();
  ASSERT_NE(wnd, nullptr);
  // The dragged object is both selected and lifted, so the search starts from an object that is in
  // the user's hand.
  wnd->SetSelection(dragged);
  view.PickUpObject(wnd, dragged);
  ASSERT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), dragged);
  view.SetFindPattern(1);  // class 4
  view.OnCmdMsg(EditorCmd::FindNext, nullptr);
  // A box here would mean the search had found nothing.
  EXPECT_TRUE(TModalScript::SeenMessageBoxes().empty());
  EXPECT_EQ(wnd->GetSelection(), other);
  // The drag still ends where the user lets go.
  view.PlaceObject(wnd, doc->GetMap()->GetLevel(0).GetObject(dragged), 14, 14);
  int x = 0, y = 0;
  EXPECT_TRUE(doc->GetMap()->GetObjectPosition(false, dragged, x, y));
  // The object went in at x 5, so 14 shows that the drop moved it under its old index.
  EXPECT_EQ(x, 14);
}

TEST_F(MapViewSearchTest, ValidateShowsTheReportOfTheDocumentsMap) {
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetTemplateId(), 299u);
    std::string report = d.GetDlgItem(TMapValidationDlg::IdReport)->GetWindowText();
    EXPECT_NE(report.find(EditorText::Row<94>.c_str()), std::string::npos);
    d.PressButton(IDOK);
  });
  EXPECT_TRUE(view.OnCmdMsg(EditorCmd::ValidateMap, nullptr));
  // Nothing left in the queue proves that the dialog really opened and its checks ran.
  EXPECT_EQ(TModalScript::Pending(), 0u);
}

// A file may give a town or a flag to a ninth player; the report treats them as
// having no owner rather than reading past the eight players.
TEST_F(MapViewSearchTest, ValidateTakesObjectsOfANinthPlayerAsOwnedByNobody) {
  // A copy by value, taken before anything is inserted, so each report starts from the same empty
  // map.
  const TGameMap blank = *doc->GetMap();
  // The town is also the one to capture, or the mine the only one to flag, by any side.
  auto reportFor = [&](int owner, bool mines) {
    doc->SetMap(blank);
    // Taken after SetMap, so that it refers to the map just put in place.
    TGameMap& map = *doc->GetMap();
    TGameMap::TObjectPtr town = map.CreateObject(Town(), -1);
    // The owner is set before the move below, which leaves this pointer empty.
    dynamic_cast<TTown*>(town.get())->SetOwner(owner);
    const int index = map.InsertObject(false, std::move(town), 10, 10);
    map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, index}));
    TGameMap::TObjectPtr mine = map.CreateObject(
        MakeType({.def = "mine.def", .objectClass = 53, .terrains = 0x3ff}), -1);
    dynamic_cast<TFlaggableObject*>(mine.get())->SetOwner(owner);
    map.InsertObject(false, std::move(mine), 20, 20);
    if (mines)
      map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, true));
    else
      map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, true, TObjectKey{false, index}));
    std::string report;
    // The script runs inside the OnCmdMsg call below, so the captured local is still alive and is
    // filled before it is returned.
    TModalScript::PushDialog([&report](CDialog& d) {
      report = d.GetDlgItem(TMapValidationDlg::IdReport)->GetWindowText();
      d.PressButton(IDOK);
    });
    view.OnCmdMsg(EditorCmd::ValidateMap, nullptr);
    return report;
  };
  for (bool mines : {false, true}) {
    const std::string nobody = reportFor(-1, mines);
    // Two empty reports would compare equal and prove nothing.
    ASSERT_FALSE(nobody.empty());
    // Players count from 0 to 7, so 8 is the ninth; its report must match the one for owner -1
    // word for word.
    EXPECT_EQ(reportFor(8, mines), nobody) << mines;
  }
}

} // namespace

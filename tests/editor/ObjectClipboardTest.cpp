// One object through the clipboard: the same type and data back, damaged records
// refused by the readers, and paste only for our own format.
#include "EditorTest.h"
#include "QuietController.h"

#include "Editor/MapEditWnd.h"
#include "Editor/ObjectClipboard.h"
#include "foundation/RawOStream.h"
#include "model/ObjectType.h"
#include "model/PlainObjects.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Ids.h"

#include <sstream>

namespace {

// What the editing window asks of its view around the clipboard commands.
class TClipboardController : public TQuietController {
public:
  std::vector<int> removed;
  std::vector<std::uint8_t> droppedRecord;
  std::vector<CRect> droppedInto;
  void RemoveObject(TMapViewingWnd*, int index) override { removed.push_back(index); }
  void DropObjectAt(TMapViewingWnd*, const TGameObject& object, const CRect& visible) override {
    droppedRecord = WriteObjectRecord(object);
    droppedInto.push_back(visible);
  }
};

class ObjectClipboardTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    TGameMap::SetObjectFactory(&factory);
    // A 1 x 1 shape for the stone.
    SetObjectShapeSource([](const std::string&, std::string& bytes) {
      bytes.assign(14, '\0');
      bytes[0] = bytes[1] = 1;
      const int bit = TObjectType::BitNumber(0, 0);
      bytes[2 + bit / 8] = char(1 << (bit % 8));
      return true;
    });
  }
  void TearDown() override {
    ResetObjectFactory();
    SetObjectShapeSource(nullptr);
    ResetObjectTypeRegistry();
    ResetDefNameTable();
    TEditorTest::TearDown();
  }
  static TObjectType StoneType() {
    TObjectType type;
    type.SetDefName("stone.def");
    // As a map file holds it: the one covered tile blocks and triggers.
    const TTileMask tile = TTileMask(1) << TObjectType::BitNumber(0, 0);
    type.SetPassability(AllTilesMask & ~tile);
    type.SetTriggerMask(tile);
    type.SetTerrains(0x7f);
    type.SetEditorTerrains(0x3f);
    type.SetObjectClass(0);
    type.SetObjectSubclass(3);
    return type;
  }
  static std::string TypeBytes(const TObjectType& type) {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    WriteObjectType(out, type);
    out.Flush();
    return buffer.str();
  }

  TPlainObjectFactory factory;
};

TEST_F(ObjectClipboardTest, CopyAndPasteGiveTheSameTypeAndData) {
  TGameMap map(nullptr, 2, 0, false);
  auto object = map.CreateObject(StoneType(), -1);
  ASSERT_TRUE(object);
  ASSERT_TRUE(CopyObjectToClipboard(nullptr, *object));
  EXPECT_TRUE(IsObjectOnClipboard());
  auto pasted = PasteObjectFromClipboard(nullptr);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(TypeBytes(pasted->GetObjectType()), TypeBytes(object->GetObjectType()));
  EXPECT_EQ(WriteObjectRecord(*pasted), WriteObjectRecord(*object));
  // The record is the type record, then the data: nothing else around it.
  const auto record = WriteObjectRecord(*object);
  const std::string type = TypeBytes(StoneType());
  ASSERT_GE(record.size(), type.size());
  EXPECT_EQ(std::string(record.begin(), record.begin() + std::ptrdiff_t(type.size())), type);
}

TEST_F(ObjectClipboardTest, ObjectOfAnOldFormatMapTravelsInTheNewestLayout) {
  TGameMap oldMap(nullptr, 0, 0, false);
  TGameMap newMap(nullptr, 2, 0, false);
  auto fromOld = oldMap.CreateObject(StoneType(), -1);
  auto fromNew = newMap.CreateObject(StoneType(), -1);
  ASSERT_TRUE(fromOld && fromNew);
  EXPECT_EQ(WriteObjectRecord(*fromOld), WriteObjectRecord(*fromNew));
  ASSERT_TRUE(CopyObjectToClipboard(nullptr, *fromOld));
  EXPECT_TRUE(PasteObjectFromClipboard(nullptr));
}

TEST_F(ObjectClipboardTest, DamagedRecordsAreRefusedByTheReaders) {
  TGameMap map(nullptr, 2, 0, false);
  auto object = map.CreateObject(StoneType(), -1);
  const auto record = WriteObjectRecord(*object);
  // Every cut of the record fails with a failure of the program, never a crash.
  for (std::size_t length = 0; length < record.size(); ++length) {
    std::vector<std::uint8_t> cut(record.begin(), record.begin() + std::ptrdiff_t(length));
    EXPECT_THROW(ReadObjectRecord(cut), TRuntimeError) << length;
  }
  // A def name length far beyond the record.
  std::vector<std::uint8_t> huge = record;
  huge[0] = huge[1] = huge[2] = 0xff;
  huge[3] = 0x7f;
  EXPECT_THROW(ReadObjectRecord(huge), TRuntimeError);

  // Through the clipboard the failure passes on and the clipboard is closed again.
  ASSERT_TRUE(CClipboard::Open());
  ASSERT_TRUE(CClipboard::Empty());
  ASSERT_TRUE(CClipboard::SetData(ObjectClipboardFormat(), {record.begin(), record.begin() + 5}));
  CClipboard::Close();
  EXPECT_THROW(PasteObjectFromClipboard(nullptr), TRuntimeError);
  ASSERT_TRUE(CClipboard::Open()) << "the failed paste closed the clipboard";
  CClipboard::Close();
}

TEST_F(ObjectClipboardTest, PasteNeedsOurOwnFormat) {
  const unsigned other = RegisterClipboardFormat("Some Other Format");
  ASSERT_NE(other, 0u);
  ASSERT_NE(other, ObjectClipboardFormat());
  ASSERT_TRUE(CClipboard::Open());
  ASSERT_TRUE(CClipboard::Empty());
  ASSERT_TRUE(CClipboard::SetData(other, {1, 2, 3}));
  CClipboard::Close();
  EXPECT_FALSE(IsObjectOnClipboard());
  EXPECT_EQ(PasteObjectFromClipboard(nullptr), nullptr);
  EXPECT_EQ(ClipboardFormatMimeType(ObjectClipboardFormat()),
            ClipboardFormatMimeType(RegisterClipboardFormat("Quorvane Map Editor Object Clipboard Format 28")));
}

// The editing window's copy, cut and paste commands.
TEST_F(ObjectClipboardTest, EditingWindowCopiesCutsAndPastesTheSelectedObject) {
  TGameMap map(nullptr, 2, 1, false);
  TObjectType type = StoneType();
  type.SetTerrains(0x3ff);
  type.SetEditorTerrains(0x3ff);
  auto object = map.CreateObject(type, -1);
  ASSERT_TRUE(object);
  const auto record = WriteObjectRecord(*object);
  const int index = map.AddObject(false, std::move(object), 10, 10).index;
  ASSERT_NE(index, 0);
  // Something else on the clipboard: paste has nothing to work with.
  ASSERT_TRUE(CClipboard::Open());
  ASSERT_TRUE(CClipboard::Empty());
  ASSERT_TRUE(CClipboard::SetData(RegisterClipboardFormat("Some Other Format"), {1}));
  CClipboard::Close();

  CWnd parent;
  ASSERT_TRUE(parent.CreatePopup("map", CRect(0, 0, 800, 600)));
  TClipboardController controller;
  TMapEditWnd wnd(&parent, &controller, &map, 0, 0, false, false);
  controller.wnd = &wnd;
  wnd.MoveWindow(CRect(0, 0, 330, 250));
  wnd.OnSize(wnd.GetClientRect().Width(), wnd.GetClientRect().Height());
  auto enabled = [&](unsigned id) {
    CCmdUI ui(id);
    EXPECT_TRUE(wnd.OnCmdMsg(id, &ui)) << id;
    return ui.enabled.value_or(false);
  };
  EXPECT_FALSE(enabled(ID_EDIT_COPY));
  EXPECT_FALSE(enabled(ID_EDIT_CUT));
  EXPECT_FALSE(enabled(ID_EDIT_PASTE));
  wnd.SetSelection(index);
  EXPECT_TRUE(enabled(ID_EDIT_COPY));
  EXPECT_TRUE(enabled(ID_EDIT_CUT));

  // Cut removes the object only once the copy reached the clipboard.
  ASSERT_TRUE(CClipboard::Open());
  EXPECT_TRUE(wnd.OnCmdMsg(ID_EDIT_CUT, nullptr));
  CClipboard::Close();
  EXPECT_TRUE(controller.removed.empty());
  EXPECT_FALSE(IsObjectOnClipboard());
  EXPECT_TRUE(wnd.OnCmdMsg(ID_EDIT_CUT, nullptr));
  EXPECT_EQ(controller.removed, std::vector<int>{index});
  EXPECT_TRUE(enabled(ID_EDIT_PASTE));

  // Paste hands the object to the view with the visible tiles.
  wnd.SetOrigin(CPoint(5, 6));
  EXPECT_TRUE(wnd.OnCmdMsg(ID_EDIT_PASTE, nullptr));
  ASSERT_EQ(controller.droppedInto.size(), 1u);
  EXPECT_EQ(controller.droppedRecord, record);
  const CSize page = wnd.GetPageSize();
  EXPECT_EQ(controller.droppedInto[0], CRect(5, 6, 5 + page.cx, 6 + page.cy));
}

// Damaged data under our format (another program's, or a cut record) is
// refused by the paste command: nothing is dropped, and the failure does not
// escape to end the editor with the map unsaved.
TEST_F(ObjectClipboardTest, PasteOfDamagedDataChangesNothing) {
  TGameMap map(nullptr, 2, 1, false);
  auto object = map.CreateObject(StoneType(), -1);
  const auto record = WriteObjectRecord(*object);
  CWnd parent;
  ASSERT_TRUE(parent.CreatePopup("map", CRect(0, 0, 800, 600)));
  TClipboardController controller;
  TMapEditWnd wnd(&parent, &controller, &map, 0, 0, false, false);
  controller.wnd = &wnd;
  const std::vector<std::uint8_t> damaged[] = {{}, {record.begin(), record.begin() + 5}, {0xff, 0xff, 0xff, 0x7f}};
  for (const auto& bytes : damaged) {
    ASSERT_TRUE(CClipboard::Open());
    ASSERT_TRUE(CClipboard::Empty());
    ASSERT_TRUE(CClipboard::SetData(ObjectClipboardFormat(), bytes));
    CClipboard::Close();
    EXPECT_NO_THROW(wnd.OnCmdMsg(ID_EDIT_PASTE, nullptr)) << bytes.size();
    EXPECT_TRUE(controller.droppedInto.empty());
    ASSERT_TRUE(CClipboard::Open()) << "the clipboard is closed again";
    CClipboard::Close();
  }
}

} // namespace

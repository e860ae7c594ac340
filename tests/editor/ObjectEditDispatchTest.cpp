// Editing objects through the view's object editor: every kind reaches an editor
// (its own, or the plain dialog), and Cancel changes nothing.
#include "EditorDemoData.h"

#include "Editor/MapDoc.h"
#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/ObjectPropsDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/ObjectType.h"
#include "platform/ui/Controls.h"

#include <optional>


namespace {

class ObjectEditDispatchTest : public TDemoDataTest {
protected:
  void SetUp() override {
    TDemoDataTest::SetUp();
    // Model tests before this one may have put their own factory in.
    if (!dynamic_cast<TTheObjectFactory*>(TGameMap::GetObjectFactory()))
      ownFactory.emplace();
  }
  std::optional<TTheObjectFactory> ownFactory;
};

TEST_F(ObjectEditDispatchTest, EveryKindOpensAnEditorAndCancelChangesNothing) {
  TGameMap map(nullptr, 2, 1, false);
  int placed = 0;
  int x = 2, y = 2;
  for (const TObjectType& type : EditorObjectTypes) {
    if (!map.CanCreateObject(type, 0))
      continue;
    TGameMap::TObjectPtr object;
    try {
      object = map.CreateObject(type, 0);
    } catch (const std::exception&) {
      continue;
    }
    // Inserted without the placement rules: the new map is all water.
    if (map.InsertObject(false, std::move(object), x, y) == 0)
      continue;
    ++placed;
    x += 9;
    if (x >= 70) {
      x = 2;
      y += 8;
    }
    if (y >= 70)
      break;
  }
  ASSERT_GT(placed, 10);
  const TMapLevel& level = map.GetLevel(0);
  int edited = 0, ownEditors = 0;
  for (int index = level.GetFirstObject(); index != 0; index = level.GetNextObject(index)) {
    TGameMap copy = map;
    const TGameObject& object = *copy.GetLevel(0).GetObject(index);
    const std::string caption = DialogCaption(object);
    TModalScript::PushDialog([&](CDialog& d) {
      if (d.GetTemplateId() == 279u) {
        EXPECT_EQ(d.GetWindowText(), caption);
        EXPECT_EQ(d.GetDlgItem(TObjectPropsDlg::IdText)->GetWindowText(), EditorText::Row<207>.c_str());
      } else {
        ++ownEditors;
      }
      d.PressButton(IDCANCEL);
    });
    EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(copy, 0, index)) << object.GetObjectClass();
    EXPECT_EQ(TModalScript::Pending(), 0u) << object.GetObjectClass();
    ++edited;
  }
  EXPECT_GT(ownEditors, 10);
  EXPECT_EQ(edited, placed);
  // Nothing at that index: nothing opens.
  TGameMap copy = map;
  EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(copy, 0, level.GetSlotCount() + 5));
}

} // namespace

// Editing objects through the view's object editor: every kind reaches an editor
// (its own, or the plain dialog), and Cancel changes nothing.
#include "EditorDemoData.h"

#include "Editor/MapDoc.h"
#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/AbandonedMinePropsDlg.h"
#include "Editor/dialogs/EventPropsSheet.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "Editor/dialogs/HeroPlaceholderPropsDlg.h"
#include "Editor/dialogs/ObjectPropsDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/QuestLocationPropsDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapBookkeeping.h"
#include "model/ObjectType.h"
#include "model/Quest.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>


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

// Each editor opens on its object's level: the other level holds an object of another
// kind at the same index, which an editor looking there would not find. An edit of a
// placeholder underground lands there.
TEST_F(ObjectEditDispatchTest, EachEditorOpensOnTheLevelOfItsObject) {
  constexpr unsigned Plain = 279;
  const auto opened = [](TGameMap& map, std::uint8_t level, int index) {
    unsigned id = 0;
    TModalScript::PushDialog([&id](CDialog& d) {
      id = d.GetTemplateId();
      d.PressButton(IDCANCEL);
    });
    EXPECT_NO_THROW(EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(map, level, index)));
    EXPECT_EQ(TModalScript::Pending(), 0u);
    return id;
  };
  // The first type of each class a new map takes, and the editor it opens on the surface.
  std::map<int, std::pair<const TObjectType*, unsigned>> kinds;
  const TObjectType* plain = nullptr;
  for (const TObjectType& type : EditorObjectTypes) {
    TGameMap map(nullptr, 2, 1, true);
    if (kinds.count(type.GetObjectClass()) || !map.CanCreateObject(type, 0))
      continue;
    const int index = map.InsertObject(false, map.CreateObject(type, 0), 5, 5);
    const unsigned id = opened(map, 0, index);
    kinds[type.GetObjectClass()] = {&type, id};
    if (id == Plain && !plain)
      plain = &type;
  }
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(kinds.count(214), 1u) << "the demo data has hero placeholders";
  int own = 0;
  for (const auto& [objectClass, kind] : kinds) {
    if (kind.second == Plain)
      continue;
    ++own;
    for (std::uint8_t level = 0; level < 2; ++level) {
      SCOPED_TRACE(testing::Message() << "class " << objectClass << " level " << int(level));
      TGameMap map(nullptr, 2, 1, true);
      const int index = map.InsertObject(level != 0, map.CreateObject(*kind.first, 0), 5, 5);
      ASSERT_EQ(map.InsertObject(level == 0, map.CreateObject(*plain, 0), 5, 5), index);
      EXPECT_EQ(opened(map, level, index), kind.second);
    }
  }
  EXPECT_GT(own, 10);

  TGameMap map(nullptr, 2, 1, true);
  const TObjectType& type = *kinds[214].first;
  const int surface = map.InsertObject(false, map.CreateObject(type, 0), 5, 5);
  const int underground = map.InsertObject(true, map.CreateObject(type, 1), 5, 5);
  ASSERT_EQ(surface, underground);
  const auto placeholder = [&](bool level) -> const THeroPlaceholder& {
    return dynamic_cast<const THeroPlaceholder&>(*map.FindObject(level, underground));
  };
  TModalScript::PushDialog([](CDialog& d) {
    d.GetDlgItem(THeroPlaceholderPropsDlg::IdRating)->SetWindowText("5");
    d.OnChildNotify(THeroPlaceholderPropsDlg::IdRating, TNotifyInfo{EN_KILLFOCUS});
    d.PressButton(IDOK);
  });
  EXPECT_TRUE(TObjectEditDispatch(nullptr).EditObject(map, 1, underground));
  EXPECT_EQ(placeholder(true).GetRating(), 5);
  EXPECT_EQ(placeholder(true).GetOwner(), 1);
  EXPECT_EQ(placeholder(false).GetRating(), 1) << "the surface's placeholder is untouched";
}

// Mines, flagged objects and dwellings that carry a flag open the owner dialog; an
// abandoned mine opens its own, and a dwelling whose row carries no flag the plain one.
TEST_F(ObjectEditDispatchTest, OwnedKindsOpenTheOwnerDialogAndUnflaggedOnesTheirOwn) {
  constexpr unsigned Owner = TFlaggablePropsDlg::TemplateId, Abandoned = TAbandonedMinePropsDlg::TemplateId,
                     Plain = 279;
  struct TCase {
    int objectClass, subclass;
    unsigned editor;
  };
  const TCreatureGeneratorInfo keep = OneCreatureGeneratorInfos[1];
  OneCreatureGeneratorInfos[1].ownable = 0;
  for (const TCase& c : {TCase{53, 0, Owner}, {53, 6, Owner}, {53, 7, Abandoned}, {220, 0, Owner}, {220, 7, Abandoned},
                         {42, 0, Owner}, {87, 0, Owner}, {17, 0, Owner}, {17, 1, Plain}, {20, 0, Owner}}) {
    SCOPED_TRACE(testing::Message() << "class " << c.objectClass << " subclass " << c.subclass);
    const auto type = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(), [&c](const TObjectType& t) {
      return t.GetObjectClass() == c.objectClass && t.GetObjectSubclass() == c.subclass;
    });
    if (type == EditorObjectTypes.end()) {
      ADD_FAILURE() << "the demo data lacks the type";
      continue;
    }
    TGameMap map(nullptr, 2, 1, false);
    const int index = map.InsertObject(false, map.CreateObject(*type, -1), 5, 5);
    unsigned opened = 0;
    TModalScript::PushDialog([&opened](CDialog& d) {
      opened = d.GetTemplateId();
      d.PressButton(IDCANCEL);
    });
    EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(map, 0, index));
    EXPECT_EQ(opened, c.editor);
  }
  OneCreatureGeneratorInfos[1] = keep;
}

// The quest guard's and the seer's hut's dialogs tell their change through IsModified:
// a message written for the quest in either reaches the map's copy and is reported.
TEST_F(ObjectEditDispatchTest, AQuestLocationsChangedMessageIsReported) {
  for (int objectClass : {215, 83}) {
    SCOPED_TRACE(testing::Message() << "class " << objectClass);
    const auto type = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(),
                                   [objectClass](const TObjectType& t) { return t.GetObjectClass() == objectClass; });
    ASSERT_NE(type, EditorObjectTypes.end());
    TGameMap map(nullptr, 2, 1, false);
    const int index = map.InsertObject(false, map.CreateObject(*type, -1), 5, 5);
    map.SetQuest({false, index}, std::make_unique<TQuestAchieveExperienceLevel>(10));
    TModalScript::PushDialog([](CDialog& d) {
      d.GetDlgItemAs<CButton>(TQuestLocationPropsDlg::IdCustom)->Click();
      d.GetDlgItem(TQuestLocationPropsDlg::IdMessage)->SetWindowText("Halt");
      d.PressButton(IDOK);
    });
    EXPECT_TRUE(TObjectEditDispatch(nullptr).EditObject(map, 0, index));
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(dynamic_cast<const TQuestLocation&>(*map.FindObject(false, index)).GetMessage(0), "Halt");
  }
}

// An event's player boxes are offered for the players with a town or hero on the
// map, the first and the last among them.
TEST_F(ObjectEditDispatchTest, AnEventOffersThePlayersWithATownOrHero) {
  const auto typeOf = [](int objectClass) -> const TObjectType& {
    return *std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(),
                         [objectClass](const TObjectType& t) { return t.GetObjectClass() == objectClass; });
  };
  TGameMap map(nullptr, 2, 1, false);
  // Counted as the file reader counts them: the new map is all water.
  for (const auto& [objectClass, owner, x] : {std::tuple{98, 0, 5}, {34, 7, 15}})
    RegisterReadObject(map, false, map.InsertObject(false, map.CreateObject(typeOf(objectClass), owner), x, 5));
  const int event = map.InsertObject(false, map.CreateObject(typeOf(26), -1), 25, 5);
  std::string offered;
  TModalScript::PushDialog([&offered](CDialog& d) {
    auto& sheet = dynamic_cast<CPropertySheet&>(d);
    ASSERT_TRUE(sheet.SetActivePage(0));
    CPropertyPage& page = *sheet.GetPage(0);
    ASSERT_NE(dynamic_cast<TEventPropsGeneralPage*>(&page), nullptr);
    for (int p = 0; p < 8; ++p)
      offered += page.GetDlgItem(TEventPropsGeneralPage::IdPlayer0 + p)->IsWindowEnabled() ? '1' : '0';
    d.PressButton(IDCANCEL);
  });
  EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(map, 0, event));
  EXPECT_EQ(offered, "10000001");
}

} // namespace

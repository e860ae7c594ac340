// The property sheets of every object that is not a hero, in each map format, along
// a map maker's way: seeded sessions fill every field of a sheet (and of the
// dialogs its buttons open) with limits, zero, empty text, long text and every
// choice, press OK; what the sheet stored must then come back the same from a
// save and reopen, a paste, each newer format and the text export, and a second
// OK that touches nothing must change nothing. Every sheet, heroes' and the map
// specifications' too, leaves the map its copy came from alone.
#include "ArmyRows.h"
#include "EditorDemoData.h"

#include "Editor/ObjectEditDispatch.h"
#include "Editor/ObjectClipboard.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/EditTimedEventSheet.h"
#include "Editor/dialogs/HeroPrototypePropsSheet.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "Editor/dialogs/PropsSheet.h"
#include "ObjectTestSupport.h"
#include "UserTyping.h"
#include "foundation/Random.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/Hero.h"
#include "model/MapEvents.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/ObjectType.h"
#include "model/Quest.h"
#include "model/Town.h"
#include "model/Treasure.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/PropertySheet.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using objtest::Hex;
using objtest::ReadRecord;
using objtest::WriteRecord;

// Hero sheets have their own tests; the town's visiting hero is reached through
// the town sheet's buttons.
bool IsHeroClass(int objectClass) { return objectClass == 34 || objectClass == 62 || objectClass == 70; }

// Taken once, before any sheet runs on the map.
std::vector<int> ObjectIndexes(const TGameMap& map, int level) {
  std::vector<int> indexes;
  for (int i = map.GetLevel(level).GetFirstObject(); i != 0; i = map.GetLevel(level).GetNextObject(i))
    indexes.push_back(i);
  return indexes;
}

// A record as a file may hold it, with whatever follows it.
TGameMap::TObjectPtr ReadFromFile(const TObjectType& type, const std::string& bytes, int formatCode) {
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  return TGameMap::ReadObjectOfType(type, in, formatCode);
}

// A user who fills in whatever the dialog offers, seeded. Edits get text pasted
// over them (their limits hold it back as they do a user's typing), drop-down
// lists a choice, check boxes, radio buttons and check lists a click; push buttons
// open their dialogs, which are filled the same way and closed with OK or Cancel.
class TSeededUser {
public:
  explicit TSeededUser(std::uint32_t seed) : state(seed) {}

  // Its own sequence: the editors draw from the program's while the user works.
  int Next(int n) { return NextRand(state) % n; }

  // Works on every page of a sheet, or on a dialog, then presses the button.
  void Fill(CDialog& d, int button) {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) {
      for (int p = 0; p < sheet->GetPageCount(); ++p) {
        sheet->SetActivePage(p);
        if (Next(3) != 0)
          FillControls(sheet->GetPage(p)->GetWidget());
      }
    } else {
      FillControls(d.GetWidget());
    }
    d.PressButton(button);
  }

  std::function<void(const std::string&)> onUnscripted;

private:
  void FillControls(QWidget* top) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      CWnd* control = CWnd::FromWidget(w);
      if (!control || !control->GetParent() || !w->isEnabled() || !w->isVisibleTo(top) || Next(3) == 0)
        continue;
      CWnd& parent = *control->GetParent();
      const int id = control->GetDlgCtrlID();
      if (auto* edit = dynamic_cast<CEdit*>(control)) {
        PasteOver(*edit, SomeText());
        parent.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS});
      } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
        if (combo->GetCount() == 0)
          continue;
        combo->SetCurSel(Next(combo->GetCount()));
        parent.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
      } else if (auto* checks = dynamic_cast<CCheckListBox*>(control)) {
        if (checks->GetCount() == 0)
          continue;
        const int item = Next(checks->GetCount());
        if (!(checks->List()->item(item)->flags() & Qt::ItemIsEnabled))
          continue;
        checks->SetCheck(item, checks->GetCheck(item) ? BST_UNCHECKED : BST_CHECKED);
        parent.OnChildNotify(id, TNotifyInfo{CLBN_CHKCHANGE, item});
      } else if (auto* button = dynamic_cast<CButton*>(control)) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
          button->Click();
        else if (id != IDOK && id != IDCANCEL && id != IDHELP && depth < 2 && Next(2) == 0)
          Push(*button);
      }
    }
  }

  void Push(CButton& button) {
    TModalScript::PushDialog([this](CDialog& d) {
      ++depth;
      Fill(d, Next(4) == 0 ? IDCANCEL : IDOK);
      --depth;
    });
    button.Click();
    // The button opened nothing (or a question): start the script afresh.
    if (TModalScript::Pending() > 0) {
      TModalScript::Stop();
      TModalScript::Start(onUnscripted);
    }
  }

  std::string SomeText() {
    static const char* const numbers[] = {"0",    "1",     "",      "9",      "99",     "127",        "128",
                                          "255",  "256",   "999",   "4000",   "4001",   "9999",       "32767",
                                          "32768", "65535", "99999", "100000", "2147483647", "999999999", "-1"};
    if (Next(3) < 2)
      return numbers[Next(static_cast<int>(std::size(numbers)))];
    static const int lengths[] = {0, 1, 12, 13, 14, 15, 300, 301, 1000};
    std::string text(static_cast<std::size_t>(lengths[Next(static_cast<int>(std::size(lengths)))]),
                     static_cast<char>('a' + Next(26)));
    if (text.size() > 3 && Next(3) == 0)
      text[1] = '\n';
    return text;
  }

  std::uint32_t state;
  int depth = 0;
};

// The seven stacks an object holds: a hero's army, a town's garrison, a garrison's
// army or a treasure's guards; null for any other object.
const TArmy* ArmyOf(const TGameObject* object) {
  if (auto* hero = dynamic_cast<const THero*>(object))
    return &hero->GetArmy();
  if (auto* town = dynamic_cast<const TTown*>(object))
    return &town->GetGarrison();
  if (auto* garrison = dynamic_cast<const TGarrison*>(object))
    return &garrison->GetArmy();
  if (auto* treasure = dynamic_cast<const TTreasure*>(object))
    return &treasure->GetGuards();
  return nullptr;
}

std::string StacksText(const TArmy& army) {
  std::string text;
  for (int i = 0; i < ArmySlotCount; ++i)
    text += "(" + std::to_string(army.GetStack(i).type) + "," + std::to_string(army.GetStack(i).count) + ")";
  return text;
}

TArmyDlg* ArmyEditorIn(QWidget* top) {
  for (QWidget* w : top->findChildren<QWidget*>())
    if (auto* army = dynamic_cast<TArmyDlg*>(CWnd::FromWidget(w)))
      return army;
  return nullptr;
}

// Runs the object's editor; `act` works on the army editor on whichever page or
// dialog holds it (the page or dialog is passed too), then `button` is pressed.
bool EditArmy(TGameMap& map, int level, int index, const std::function<void(CDialog&, TArmyDlg&)>& act,
              int button = IDOK) {
  bool found = false;
  TModalScript::PushDialog([&](CDialog& d) {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) {
      for (int p = 0; p < sheet->GetPageCount(); ++p) {
        sheet->SetActivePage(p);
        if (TArmyDlg* army = ArmyEditorIn(sheet->GetPage(p)->GetWidget())) {
          found = true;
          act(*sheet->GetPage(p), *army);
        }
      }
    } else if (TArmyDlg* army = ArmyEditorIn(d.GetWidget())) {
      found = true;
      act(d, *army);
    }
    d.PressButton(button);
  });
  const bool changed = TObjectEditDispatch(nullptr).EditObject(map, static_cast<std::uint8_t>(level), index);
  EXPECT_TRUE(found) << "no army editor";
  return changed;
}

// Turns the army editor on with its owner's check box (customise, custom garrison, guarded).
void TurnArmyOn(CDialog& owner, TArmyDlg& army) {
  for (QCheckBox* box : owner.GetWidget()->findChildren<QCheckBox*>()) {
    CWnd* check = CWnd::FromWidget(box);
    if (army.IsWindowEnabled())
      return;
    if (check && check->GetParent() == &owner)
      static_cast<CButton*>(check)->Click();
  }
}

class ObjectSheetRoundTripTest : public TArchiveShapesTest {
protected:
  void SetUp() override {
    TArchiveShapesTest::SetUp();
    // A seeded session opens questions and dialogs nobody scripted; they end as
    // cancelled, which is one more thing a user may do.
    TModalScript::Stop();
    TModalScript::Start(Unscripted());
  }
  static std::function<void(const std::string&)> Unscripted() {
    return [](const std::string&) {};
  }

  // Fills every text the map holds, the name, description, rumours, timed events,
  // hero prototypes and every object that carries one (a hero stands in each town of
  // player 0), in turn from the texts given; names get no line breaks.
  static void FillEveryText(TGameMap& map, const std::vector<std::string>& texts) {
    const int f = map.GetFormat();
    std::size_t k = 0;
    const auto text = [&] { return texts[k++ % texts.size()]; };
    const auto name = [&](std::size_t limit) {
      std::string s = text();
      std::replace(s.begin(), s.end(), '\n', '.');
      std::replace(s.begin(), s.end(), '\r', '.');
      return IsBlankString(s.substr(0, limit)) ? "x" + s : s;
    };
    // Oldest-format messages keep to the limit that format's save holds them to.
    const auto message = [&] { return f == 0 ? text().substr(0, 300) : text(); };
    map.SetName(name(30).substr(0, 30));
    map.SetDescription(text().substr(0, 300));
    std::vector<TRumor> rumors(3);
    for (TRumor& rumor : rumors)
      rumor.Assign(name(300), name(300).substr(0, 300));
    map.SetRumors(rumors);
    std::vector<TTimedEvent> events(3);
    for (std::size_t i = 0; i < events.size(); ++i) {
      events[i].name = name(std::string::npos);
      events[i].message = message();
      events[i].firstDay = 2 - static_cast<int>(i % 2);  // the file orders them by day
    }
    map.SetTimedEvents(events);
    if (f == 2)
      for (int id : {0, 20, 155}) {
        THeroPrototype hero = map.GetHeroPrototype(id);
        hero.SetName(name(12).substr(0, 12));
        hero.SetBiography(text());
        map.SetHeroPrototype(id, hero);
      }
    const auto fillHero = [&](THero& hero) {
      hero.SetName(name(12).substr(0, 12));
      hero.SetCustom(CustomName, true);
      if (f > 0) {
        hero.SetBiography(text());
        hero.SetCustom(CustomBiography, true);
      }
    };
    for (int level = 0; level < 2; ++level)
      for (int index : ObjectIndexes(map, level)) {
        TGameObject* object = map.GetMutableObject(level == 1, index);
        if (auto* sign = dynamic_cast<TSign*>(object))
          sign->SetMessage(text());
        if (auto* monster = dynamic_cast<TMonster*>(object))
          monster->SetMessage(message());
        if (auto* treasure = dynamic_cast<TTreasure*>(object))
          treasure->SetMessage(message());
        if (auto* hero = dynamic_cast<THero*>(object))
          fillHero(*hero);
        if (auto* town = dynamic_cast<TTown*>(object)) {
          town->SetName(name(14));
          town->SetFlag(TownCustomName, true);
          std::vector<TTownEvent> townEvents(2);
          for (TTownEvent& event : townEvents) {
            event.name = name(std::string::npos);
            event.message = message();
          }
          town->SetEvents(townEvents);
        }
        if (dynamic_cast<TQuestLocation*>(object)) {
          // The oldest format's huts hold one artifact to bring and no messages.
          if (f == 0)
            map.SetQuest({level == 1, index}, std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{4}));
          else
            map.SetQuest({level == 1, index}, std::make_unique<TQuestAchieveExperienceLevel>(7));
          for (int m = 0; f > 0 && m < 3; ++m)
            dynamic_cast<TQuestLocation*>(map.GetMutableObject(level == 1, index))->SetMessage(m, text());
        }
        if (const auto* town = dynamic_cast<const TTown*>(map.GetLevel(level).GetObject(index));
            town && town->GetOwner() == 0)
          for (const TObjectType& type : EditorObjectTypes)
            if (type.GetObjectClass() == 34 && map.CanCreateObject(type, 0)) {
              std::unique_ptr<THero> hero(dynamic_cast<THero*>(map.CreateObject(type, 0).release()));
              fillHero(*hero);
              map.PutHeroInTown(std::move(hero), level == 1, index);
              break;
            }
      }
  }

  // A land map of 144 x 144 with both levels, holding one object of each class
  // the catalogue offers in the format, a random town and a monster among them.
  static TGameMap MapOfEveryClass(int format) {
    TGameMap map(nullptr, format, 3, true);
    for (int level = 0; level < 2; ++level)
      for (int y = 0; y < map.GetSize(); ++y)
        for (int x = 0; x < map.GetSize(); ++x)
          map.GetMutableLevel(level).GetMutableTile(x, y).SetTerrain(2);
    std::map<int, bool> placed;
    int x = 9, y = 7, level = 0;
    for (const TObjectType& type : EditorObjectTypes) {
      if (placed[type.GetObjectClass()])
        continue;
      for (int owner : {0, -1}) {
        if (!map.CanCreateObject(type, owner))
          continue;
        try {
          map.AddObject(level == 1, map.CreateObject(type, owner), x, y);
        } catch (const std::exception&) {
          continue;  // refused here by the map's rules
        }
        placed[type.GetObjectClass()] = true;
        if ((x += 9) >= 140) {
          x = 9;
          if ((y += 7) >= 140) {
            y = 7;
            ++level;
          }
        }
        break;
      }
    }
    return map;
  }
};

TEST_F(ObjectSheetRoundTripTest, WhatASheetStoresSurvivesSaveReopenPasteRaiseAndTexts) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    TGameMap map = MapOfEveryClass(format);
    // What the editor opens is a saved map read back.
    map = MapFromBytes(MapBytes(map), format);
    TSeededUser user(static_cast<std::uint32_t>(101 + format));
    user.onUnscripted = Unscripted();
    int edited = 0;
    for (int level = 0; level < 2; ++level) {
      for (int index : ObjectIndexes(map, level)) {
        const TGameObject* object = map.GetLevel(level).GetObject(index);
        if (!object || IsHeroClass(object->GetObjectClass()))
          continue;
        const TObjectType type = object->GetObjectType();
        SCOPED_TRACE(testing::Message() << "class " << type.GetObjectClass() << "." << type.GetObjectSubclass());
        for (int session = 0; session < 3; ++session) {
          // The view edits a copy of the map and keeps it when the editor reports a change.
          TGameMap copy = map;
          TModalScript::PushDialog([&user](CDialog& d) { user.Fill(d, IDOK); });
          if (TObjectEditDispatch(nullptr).EditObject(copy, static_cast<std::uint8_t>(level), index)) {
            map = copy;
            ++edited;
          }
          object = map.GetLevel(level).GetObject(index);
          ASSERT_NE(object, nullptr);
          std::string stored;
          ASSERT_NO_THROW(stored = WriteRecord(*object, format)) << "the save refuses what the sheet stored";
          EXPECT_EQ(WriteRecord(*ReadRecord(type, stored, GetFormatCode(format)), format), stored);
          const std::vector<std::uint8_t> clip = WriteObjectRecord(*object);
          EXPECT_EQ(WriteRecord(*ReadObjectRecord(clip), format), stored) << "pasted";
          for (int newer = format + 1; newer < 3; ++newer) {
            const std::string raised = WriteRecord(*object, newer);
            EXPECT_EQ(WriteRecord(*ReadRecord(type, raised, GetFormatCode(newer)), newer), raised)
                << "raised to " << newer;
          }
          if (object->HasText()) {
            std::ostringstream out;
            object->ExportText(out, format);
            TGameMap::TObjectPtr imported = object->Clone();
            std::istringstream in(out.str());
            imported->ImportText(in, format);
            EXPECT_EQ(WriteRecord(*imported, format), stored) << "texts imported";
          }
          // Opened again, OK with nothing touched.
          TGameMap again = map;
          TModalScript::PushDialog([](CDialog& d) {
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&d))
              for (int p = 0; p < sheet->GetPageCount(); ++p)
                sheet->SetActivePage(p);
            d.PressButton(IDOK);
          });
          EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(again, static_cast<std::uint8_t>(level), index));
          EXPECT_EQ(WriteRecord(*again.GetLevel(level).GetObject(index), format), stored)
              << Hex(WriteRecord(*again.GetLevel(level).GetObject(index), format)) << "\n" << Hex(stored);
        }
      }
    }
    EXPECT_GT(edited, 60) << "sessions that changed an object";

    const std::string saved = MapBytes(map);
    const TGameMap reopened = MapFromBytes(saved, format);
    EXPECT_EQ(MapBytes(reopened), saved);
    TGameMap imported = reopened;
    ImportTextsOf(map, imported);
    EXPECT_EQ(MapBytes(imported), saved);
    for (int newer = format + 1; newer < 3; ++newer) {
      TGameMap raised = map;
      raised.SetFormat(newer);
      const std::string raisedBytes = MapBytes(raised);
      EXPECT_EQ(MapBytes(MapFromBytes(raisedBytes, newer)), raisedBytes) << "raised to " << newer;
    }
  }
}

// Records as a file may hold them, whatever their values: each reads back the same
// after a save, from the clipboard and in each newer format.
TEST_F(ObjectSheetRoundTripTest, RecordsFromFilesReadBackTheSameSavedPastedAndRaised) {
  TSeededUser bytes(7);
  std::map<int, int> classes;
  for (const TObjectType& type : EditorObjectTypes) {
    if (classes[type.GetObjectClass()]++ > 0)
      continue;
    for (int format = 0; format < 3; ++format) {
      SCOPED_TRACE(testing::Message() << "class " << type.GetObjectClass() << " format " << format);
      for (int attempt = 0; attempt < 60; ++attempt) {
        // Mostly zero, -1 and 1, the bytes of small counts and flags.
        std::string record;
        for (int i = 0, n = 4 + bytes.Next(300); i < n; ++i) {
          const int r = bytes.Next(100);
          record += static_cast<char>(r < 55 ? 0 : r < 65 ? 0xff : r < 80 ? 1 : bytes.Next(256));
        }
        TGameMap::TObjectPtr object;
        try {
          object = ReadFromFile(type, record, GetFormatCode(format));
        } catch (const std::exception&) {
          continue;  // the reader refuses it
        }
        const std::string stored = WriteRecord(*object, format);
        EXPECT_EQ(WriteRecord(*ReadRecord(type, stored, GetFormatCode(format)), format), stored);
        EXPECT_EQ(WriteRecord(*ReadObjectRecord(WriteObjectRecord(*object)), format), stored) << "pasted";
        EXPECT_EQ(WriteRecord(*object->Clone(), format), stored) << "cloned";
        for (int newer = format + 1; newer < 3; ++newer) {
          const std::string raised = WriteRecord(*object, newer);
          EXPECT_EQ(WriteRecord(*ReadRecord(type, raised, GetFormatCode(newer)), newer), raised);
        }
      }
    }
  }
}


// Every object that holds an army, in each format, edited through its own page or
// dialog: the last creature of the list order, the highest number offered, a
// random choice where one is offered, an empty row in the middle, counts of 9999,
// 0 (which empties the row) and one typed but not left. What is stored comes back
// from a save, a paste, each newer format and the texts, shows again row for row,
// and an untouched OK or a Cancel changes nothing.
TEST_F(ObjectSheetRoundTripTest, ArmiesOfEveryHolderAreStoredAsShown) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    TGameMap map = MapFromBytes(MapBytes(MapOfEveryClass(format)), format);
    int holders = 0;
    for (int level = 0; level < 2; ++level) {
      for (int index : ObjectIndexes(map, level)) {
        const TGameObject* object = map.GetLevel(level).GetObject(index);
        if (!ArmyOf(object))
          continue;
        SCOPED_TRACE(testing::Message() << "class " << object->GetObjectClass() << "." << object->GetObjectSubclass());
        ++holders;
        TArmy expected;
        TGameMap copy = map;
        ASSERT_TRUE(EditArmy(copy, level, index, [&](CDialog& owner, TArmyDlg& army) {
          TurnArmyOn(owner, army);
          ASSERT_TRUE(army.IsWindowEnabled());
          const CComboBox& list = ArmyRowList(army, 0);
          const int lastItem = ItemValue(list, list.GetCount() - 1);
          int highest = -1, random = 0, first = -1;
          for (int i = 0; i < list.GetCount(); ++i) {
            const int value = ItemValue(list, i);
            highest = std::max(highest, value);
            if (value <= -2 && random == 0)
              random = value;
            if (value >= 0 && first < 0)
              first = value;
          }
          EXPECT_EQ(highest, format == 0 ? 117 : 144);
          const int sixth = random != 0 ? random : first;
          ChooseArmyRow(army, 0, lastItem);
          TypeArmyRowCount(army, 0, "9999");
          ChooseArmyRow(army, 2, highest);
          ChooseArmyRow(army, 3, first);
          TypeArmyRowCount(army, 3, "0");
          ChooseArmyRow(army, 4, first);
          TypeArmyRowCount(army, 4, "12");
          ChooseArmyRow(army, 6, sixth);
          TypeArmyRowCount(army, 6, "77", false);
          expected.SetStack(0, lastItem, 9999);
          expected.SetStack(2, highest, 1);
          expected.SetStack(4, first, 12);
          expected.SetStack(6, sixth, 77);
        }));
        map = copy;
        EXPECT_EQ(StacksText(*ArmyOf(map.GetLevel(level).GetObject(index))), StacksText(expected));

        const std::string saved = MapBytes(map);
        const TGameMap reopened = MapFromBytes(saved, format);
        const TGameObject* again = reopened.GetLevel(level).GetObject(index);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(StacksText(*ArmyOf(again)), StacksText(expected)) << "reopened";
        EXPECT_EQ(StacksText(*ArmyOf(ReadObjectRecord(WriteObjectRecord(*again)).get())), StacksText(expected))
            << "pasted";
        for (int newer = format + 1; newer < 3; ++newer) {
          TGameMap raised = reopened;
          raised.SetFormat(newer);
          const TGameMap raisedAgain = MapFromBytes(MapBytes(raised), newer);
          EXPECT_EQ(StacksText(*ArmyOf(raisedAgain.GetLevel(level).GetObject(index))), StacksText(expected))
              << "raised to " << newer;
        }
        TGameMap imported = reopened;
        ImportTextsOf(reopened, imported);
        EXPECT_EQ(MapBytes(imported), saved) << "texts imported";

        TGameMap untouched = reopened;
        EXPECT_FALSE(EditArmy(untouched, level, index, [&](CDialog&, TArmyDlg& army) {
          EXPECT_TRUE(army.IsWindowEnabled());
          for (int row = 0; row < ArmySlotCount; ++row) {
            const TArmyStack& stack = expected.GetStack(row);
            EXPECT_EQ(ItemValue(ArmyRowList(army, row), ArmyRowList(army, row).GetCurSel()), stack.type) << row;
            EXPECT_EQ(ArmyRowCount(army, row).GetWindowText(), stack.type == -1 ? "" : std::to_string(stack.count))
                << row;
          }
        }));
        EXPECT_EQ(MapBytes(untouched), saved);
        TGameMap cancelled = reopened;
        EXPECT_FALSE(EditArmy(
            cancelled, level, index,
            [](CDialog&, TArmyDlg& army) { ChooseArmyRow(army, 1, ItemValue(ArmyRowList(army, 1), 1)); }, IDCANCEL));
        EXPECT_EQ(MapBytes(cancelled), saved);
      }
    }
    // Heroes, prisons, random heroes, towns, random towns, garrisons and treasures.
    EXPECT_GE(holders, 17);
  }
}


// The sheets edit a copy that shares its storage with the document's map, which is
// also the state Undo goes back to: whatever a sheet does, and whether it ends with
// OK or Cancel, the map the copy came from stays as it was. Heroes included.
TEST_F(ObjectSheetRoundTripTest, SheetsNeverChangeTheMapTheirCopyCameFrom) {
  constexpr int format = 2;
  TGameMap map = MapFromBytes(MapBytes(MapOfEveryClass(format)), format);
  TSeededUser user(211);
  user.onUnscripted = Unscripted();
  int kept = 0;
  for (int level = 0; level < 2; ++level) {
    for (int index : ObjectIndexes(map, level)) {
      const TObjectType type = map.GetLevel(level).GetObject(index)->GetObjectType();
      SCOPED_TRACE(testing::Message() << "class " << type.GetObjectClass() << "." << type.GetObjectSubclass());
      for (int button : {IDCANCEL, IDOK}) {
        const std::string before = MapBytes(map);
        TGameMap copy = map;
        TModalScript::PushDialog([&user, button](CDialog& d) { user.Fill(d, button); });
        const bool changed = TObjectEditDispatch(nullptr).EditObject(copy, static_cast<std::uint8_t>(level), index);
        EXPECT_TRUE(MapBytes(map) == before) << (button == IDOK ? "OK" : "Cancel");
        if (!changed) {
          EXPECT_TRUE(MapBytes(copy) == before) << "a change not reported";
        }
        if (changed && button == IDOK) {
          map = copy;
          ++kept;
        }
      }
    }
  }
  EXPECT_GT(kept, 25) << "sheets that changed their object";
  // The map specifications, which reach every object and the hero prototypes.
  for (int session = 0; session < 12; ++session) {
    SCOPED_TRACE(testing::Message() << "map specifications " << session);
    const std::string before = MapBytes(map);
    TGameMap copy = map;
    const int button = session % 3 == 2 ? IDCANCEL : IDOK;
    TMapSpecsSheet sheet(nullptr, &copy, 0);
    TModalScript::PushDialog([&user, button](CDialog& d) { user.Fill(d, button); });
    sheet.DoModal();
    EXPECT_TRUE(MapBytes(map) == before);
    if (!sheet.IsModified()) {
      EXPECT_TRUE(MapBytes(copy) == before) << "a change not reported";
    } else if (button == IDOK) {
      map = copy;
      ++kept;
    }
  }
}

// Texts of every kind and length a map maker may give, markers of the file's own
// form and the limits of the file's reader among them.
std::vector<std::string> AwkwardTexts() {
  std::string highBytes;
  for (int c = 0x80; c < 0x100; ++c)
    highBytes += static_cast<char>(c);
  std::string broken(300, 'e');
  for (std::size_t i = 9; i < broken.size(); i += 10)
    broken[i] = '\n';
  return {"",
          "plain",
          "two\nlines",
          "quote \"x\" 'y'",
          "high \xe9\xff\x80\xa0",
          "===== End of Texts =====",
          "Message:",
          "(1, 2, 0) ***Signpost***",
          "%s%d%n%%",
          " leading and trailing ",
          "\n",
          "ends with a break\n",
          "\nstarts with a break",
          std::string(150, 'a'),
          std::string(151, 'b'),
          std::string(300, 'c'),
          std::string(301, 'd'),
          broken,
          std::string(12, 'H'),
          std::string(14, 'T'),
          std::string(30, 'N'),
          highBytes,
          // The five bytes the code page leaves undefined, the non-breaking space and
          // the soft hyphen, short enough for every name.
          "\x81\x8D\x8F\x90\x9D\x98\xA0\xAD\xFF"};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ExportOf(const TGameMap& map) {
  std::ostringstream out;
  map.ExportText(out);
  return out.str();
}

class MapTextsRoundTripTest : public ObjectSheetRoundTripTest {
protected:
  // A saved map of every class with every text filled, as the editor opens it.
  static TGameMap MapWithEveryText(int format, std::vector<std::string> texts = AwkwardTexts()) {
    TGameMap map = MapOfEveryClass(format);
    FillEveryText(map, texts);
    return MapFromBytes(MapBytes(map), format);
  }
  // The same without texts that look like a label line, so that the lines after the
  // labels are the texts.
  static TGameMap MapWithPlainLabels(int format) {
    std::vector<std::string> texts = AwkwardTexts();
    texts.erase(std::find(texts.begin(), texts.end(), "Message:"));
    return MapWithEveryText(format, texts);
  }
  static void OpenIn(TMapDoc& doc, const TGameMap& map) {
    doc.SetNewMapParameters(TNewMapParameters(2, 0, false));
    ASSERT_TRUE(doc.OnNewDocument());
    *doc.GetMap() = map;
  }
  static void Export(TMapDoc& doc, const std::string& path) {
    TModalScript::PushFileDialog(path);
    doc.OnExportTexts();
  }
  static void Import(TMapDoc& doc, const std::string& path) {
    TModalScript::PushFileDialog(path);
    TModalScript::PushMessageBox(IDOK);
    doc.OnImportTexts();
  }
};

// Every text of every class, exported by the File command and read back from the file
// as written, with CR LF line ends, with blank lines after its end or without a line
// end at its end: the map is the one exported, byte for byte, in one undo step.
TEST_F(MapTextsRoundTripTest, EveryTextReadsBackThroughTheFileCommands) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const TGameMap map = MapWithEveryText(format);
    const std::string bytes = MapBytes(map);
    TMapDoc doc;
    OpenIn(doc, map);
    const std::string path = temp.File("texts.txt");
    Export(doc, path);
    const std::string text = ReadFile(path);
    ASSERT_TRUE(text == ExportOf(map));
    std::string crlf;
    for (char c : text)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
      const char* what;
      std::string file;
    } files[] = {{"as written", text},
                 {"CR LF", crlf},
                 {"blank lines after the end", text + "\n\n"},
                 {"no line end at the end", crlf.substr(0, crlf.size() - 2)}};
    for (const auto& file : files) {
      SCOPED_TRACE(file.what);
      WriteFile(path, file.file);
      doc.GetMap()->SetName("Before");
      const std::string before = MapBytes(*doc.GetMap());
      const std::size_t undo = doc.GetUndoCount();
      Import(doc, path);
      EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<140>.c_str(), path.c_str()));
      EXPECT_EQ(doc.GetUndoCount(), undo + 1);
      EXPECT_TRUE(MapBytes(*doc.GetMap()) == bytes);
      doc.Undo();
      EXPECT_TRUE(MapBytes(*doc.GetMap()) == before);
      doc.Redo();
      EXPECT_TRUE(MapBytes(*doc.GetMap()) == bytes);
    }
    // Read into the map raised to the next format, which holds the same texts.
    if (format == 0) {
      TGameMap raised = map;
      raised.SetFormat(1);
      const std::string raisedBytes = MapBytes(raised);
      raised.SetName("Before");
      std::istringstream in(text);
      ASSERT_NO_THROW(raised.ImportText(in));
      EXPECT_TRUE(MapBytes(raised) == raisedBytes);
    }
  }
}

// A file with every text changed that stops matching anywhere is refused and leaves
// the map the import's copy came from as it was; whole, it is taken, and the changed
// texts come back from a save and reopen as the file has them.
TEST_F(MapTextsRoundTripTest, AChangedFileIsTakenWholeOrNotAtAll) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const TGameMap map = MapWithPlainLabels(format);
    const std::string bytes = MapBytes(map);
    const std::vector<std::string> lines = Lines(ExportOf(map));
    std::vector<std::string> changed = lines;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i - 1] == "Name:" || lines[i - 1] == "Message:" || lines[i - 1] == "Text:" ||
          lines[i - 1] == "Biography:" || lines[i - 1].rfind("===== Map ", 0) == 0)
        changed[i] = "Changed " + std::to_string(i);
    const auto join = [&](std::size_t dropped) {
      std::string file;
      for (std::size_t i = 0; i < changed.size(); ++i)
        if (i != dropped)
          file += changed[i] + "\n";
      return file;
    };
    for (std::size_t dropped = 0; dropped + 1 < changed.size(); dropped += 5) {
      TGameMap copy = map;
      std::istringstream in(join(dropped));
      EXPECT_THROW(copy.ImportText(in), TGameMap::TImportTextFailure) << "line " << dropped << " left out";
      ASSERT_TRUE(MapBytes(map) == bytes) << "line " << dropped << " left out";
    }

    TMapDoc doc;
    OpenIn(doc, map);
    const std::string path = temp.File("changed.txt");
    WriteFile(path, join(changed.size() - 2));
    Import(doc, path);
    EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<139>.c_str(), path.c_str()));
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_TRUE(MapBytes(*doc.GetMap()) == bytes);

    const std::string whole = join(changed.size());
    WriteFile(path, whole);
    Import(doc, path);
    EXPECT_EQ(doc.GetUndoCount(), 1u);
    const TGameMap reopened = MapFromBytes(MapBytes(*doc.GetMap()), format);
    EXPECT_EQ(ExportOf(reopened), whole);
  }
}

// Texts an import stored at their limits, line breaks among them, are shown by every
// dialog that edits them, and OK with nothing touched keeps them as they are.
TEST_F(MapTextsRoundTripTest, UntouchedDialogsKeepImportedTextsAtTheirLimits) {
  const auto okOnEveryPage = [](CDialog& d) {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&d))
      for (int p = 0; p < sheet->GetPageCount(); ++p)
        sheet->SetActivePage(p);
    d.PressButton(IDOK);
  };
  std::string broken(300, 'q');
  for (std::size_t i = 7; i < broken.size(); i += 8)
    broken[i] = '\t';
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    TGameMap map = MapWithPlainLabels(format);
    std::vector<std::string> lines = Lines(ExportOf(map));
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i - 1] == "Message:" || lines[i - 1] == "Text:" || lines[i - 1] == "===== Map Description =====")
        lines[i] = broken;
      else if (lines[i - 1] == "Biography:")
        lines[i] = broken + broken;
    std::string file;
    for (const std::string& line : lines)
      file += line + "\n";
    std::istringstream in(file);
    ASSERT_NO_THROW(map.ImportText(in));
    const std::string bytes = MapBytes(map);

    TGameMap specs = map;
    TMapSpecsSheet sheet(nullptr, &specs, 0);
    TModalScript::PushDialog(okOnEveryPage);
    sheet.DoModal();
    EXPECT_TRUE(MapBytes(specs) == bytes) << "map specifications";
    for (const TRumor& rumor : map.GetRumors()) {
      TEditRumorDlg dialog(nullptr, rumor);
      TModalScript::PushDialog(okOnEveryPage);
      dialog.DoModal();
      EXPECT_EQ(dialog.result.text, rumor.text);
    }
    for (const TTimedEvent& event : map.GetTimedEvents()) {
      TEditTimedEventSheet eventSheet(nullptr, 0xff, format, event);
      TModalScript::PushDialog(okOnEveryPage);
      eventSheet.DoModal();
      EXPECT_EQ(eventSheet.result.message, event.message);
    }
    for (int id : {0, 20, 155}) {
      if (format != 2)
        break;
      TGameMap heroes = map;
      THeroPrototypePropsSheet heroSheet(nullptr, &heroes, id);
      TModalScript::PushDialog(okOnEveryPage);
      heroSheet.DoModal();
      EXPECT_TRUE(MapBytes(heroes) == bytes) << "hero " << id;
    }
    for (int level = 0; level < 2; ++level)
      for (int index : ObjectIndexes(map, level)) {
        if (!map.GetLevel(level).GetObject(index)->HasText())
          continue;
        SCOPED_TRACE(testing::Message() << "class " << map.GetLevel(level).GetObject(index)->GetObjectClass());
        TGameMap copy = map;
        TModalScript::PushDialog(okOnEveryPage);
        EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(copy, static_cast<std::uint8_t>(level), index));
        EXPECT_TRUE(MapBytes(copy) == bytes);
      }
  }
}

// A file from another tool may break lines with CR LF or a lone CR. The export
// writes every break as a tab; read back unchanged, each text keeps its own breaks,
// while an edited one takes the map's single line feeds.
TEST_F(MapTextsRoundTripTest, CarriageReturnBreaksOfAFileReadBackAsStored) {
  const std::vector<std::string> texts = {"two\r\nlines", "ends\r\n", "lone\rCR", "\r\n", "mixed\nLF\r\nand CR\r"};
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const TGameMap map = MapWithEveryText(format, texts);
    const std::string bytes = MapBytes(map);
    TMapDoc doc;
    OpenIn(doc, map);
    const std::string path = temp.File("texts.txt");
    Export(doc, path);
    Import(doc, path);
    EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<140>.c_str(), path.c_str()));
    EXPECT_EQ(doc.GetMap()->GetDescription(), map.GetDescription());
    EXPECT_TRUE(MapBytes(*doc.GetMap()) == bytes);

    std::vector<std::string> lines = Lines(ReadFile(path));
    const std::string heading = "===== " + std::string(EditorText::Row<142>.c_str()) + " =====";
    const auto description = std::find(lines.begin(), lines.end(), heading);
    ASSERT_NE(description, lines.end());
    *(description + 1) = "edited\tline";
    std::string file;
    for (const std::string& line : lines)
      file += line + "\n";
    WriteFile(path, file);
    Import(doc, path);
    EXPECT_EQ(doc.GetMap()->GetDescription(), "edited\nline");
    EXPECT_EQ(doc.GetMap()->GetRumors()[0].text, map.GetRumors()[0].text);
  }
}

}  // namespace

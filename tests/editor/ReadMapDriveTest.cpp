// Maps that the reader accepts although their values do not agree with each other
// (an object named by a quest is gone, a hero id twice, ids at the end of their
// tables, empty armies, ...), driven through every part of the editor a map
// reaches: open, draw, validate, find, every object's editor with OK and Cancel,
// the map specifications, the text export, undo and redo, save and open again.
#include "EditorDemoData.h"
#include "EventListSession.h"
#include "GzipBytes.h"
#include "ObjectTestSupport.h"

#include "Editor/EditorIds.h"
#include "Editor/FindDlg.h"
#include "Editor/MapDoc.h"
#include "Editor/MapDrawing.h"
#include "Editor/MapPainting.h"
#include "Editor/MapValidation.h"
#include "Editor/MapView.h"
#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditTimedEventSheet.h"
#include "Editor/dialogs/EditTownEventSheet.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "Editor/dialogs/MapSpecsTimedEventsPage.h"
#include "Editor/dialogs/HeroPropsGeneralPage.h"
#include "Editor/dialogs/MonsterPropsSheet.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/QuestLocationPropsDlg.h"
#include "Editor/dialogs/RandomGeneratorChildDlgs.h"
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"
#include "Editor/dialogs/SignPropsDlg.h"
#include "Editor/dialogs/TownPropsGeneralPage.h"
#include "Editor/dialogs/TownPropsSheet.h"
#include "Editor/dialogs/TownPropsTimedEventsPage.h"
#include "Editor/dialogs/TreasurePropsSheet.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/MemoryDC.h"
#include "foundation/tables/GameTables.h"
#include "model/Generator.h"
#include "model/ObjectType.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

namespace {

// The file is read in binary, so no line-end translation touches the gzip bytes that Drive unpacks
// and compares. A path that cannot be opened raises nothing here: the stream yields no characters
// and the result is an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An existing file is cut to nothing first. SaveAndPatch writes to one and the same name on each
// call, so without that a shorter map could keep the tail of a longer one written before. The
// stream closes when the function returns, so the reader can open the path straight after.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Tests build a map in memory, turn it into a gzip file through SaveAndPatch and let a document
// open that file. What they then exercise is therefore the reader's view of the values and not the
// objects as they were built.
class ReadMapDriveTest : public TArchiveShapesTest {
protected:

  // A document with a new map of the smallest size on two levels, land everywhere.
  void NewLandMap(TMapDoc& doc, int format = 2) {
    // The parameters have to be set before OnNewDocument, which takes no arguments and makes the
    // map from them. The loops below, and the tests that put objects underground, count on both
    // levels being there.
    doc.SetNewMapParameters(TNewMapParameters(format, 0, true));
    ASSERT_TRUE(doc.OnNewDocument());
    TGameMap& map = *doc.GetMap();
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < map.GetSize(); ++y)
        for (int x = 0; x < map.GetSize(); ++x)
          map.GetMutableLevel(z).GetMutableTile(x, y).SetTerrain(2);
  }

  // The first catalogue object of dynamic type C that the map makes for owner, put
  // down at (x, y) without the placement rules; its index, 0 for none.
  template <class C>
  int Put(TGameMap& map, bool underground, int x, int y, int owner = -1,
          const std::function<void(C&)>& adjust = {}) {
    // Owners the map would not make are put in afterwards, as a file holds them.
    const int made = owner >= -1 && owner < MapPlayerCount ? owner : 0;
    // The catalogue is walked in order and the first match wins, so the same class in the same
    // format gives the same type on each call. Types that the map makes neither for the wanted
    // owner nor for player 0 are passed over.
    for (const TObjectType& type : EditorObjectTypes) {
      if (!map.CanCreateObject(type, made) && !map.CanCreateObject(type, 0))
        continue;
      // A type's dynamic class shows only on a finished object, so one is made on trial for each
      // candidate. The pointer is declared inside the loop: an object of the wrong class is
      // destroyed when the loop goes on to the next type.
      TGameMap::TObjectPtr object;
      try {
        object = map.CreateObject(type, map.CanCreateObject(type, made) ? made : 0);
      } catch (const std::exception&) {
        // A type whose creation throws counts as no match, just like one of another class; the
        // search goes on and the test does not fail for it.
        continue;
      }
      C* c = dynamic_cast<C*>(object.get());
      if (!c)
        continue;
      // The raw owner goes in here, after creation. For owner 50, `made` is 0, so the object is
      // created for player 0 and then set to 50; for -1 it is created for nobody if the type
      // allows that, otherwise for player 0, and then set to -1. An object that is neither
      // playable nor flaggable ignores the argument.
      if (auto* playable = dynamic_cast<TPlayableObject*>(object.get()))
        playable->SetOwner(owner);
      else if (auto* flaggable = dynamic_cast<TFlaggableObject*>(object.get()))
        flaggable->SetOwner(owner);
      // The adjustment comes after the owner and before the insertion. It may thus override the
      // owner, and the map receives the object with its final values, so they pass no check that a
      // later edit through the document would apply.
      if (adjust)
        adjust(*c);
      return map.InsertObject(underground, std::move(object), x, y);
    }
    // Formats 0 and 1 may lack a class altogether, so there the absence is silent and the caller
    // gets index 0. In format 2 it fails the test, which keeps a case from quietly testing
    // nothing.
    if (map.GetFormat() == 2)
      ADD_FAILURE() << "no catalogue object of " << typeid(C).name();
    return 0;
  }

  // The first catalogue type whose object is of dynamic type C.
  template <class C>
  const TObjectType* FindType(const TGameMap& map) {
    for (const TObjectType& type : EditorObjectTypes) {
      // Creation is asked for player 0 alone, without the second owner that Put tries. A caller
      // that wants nobody as the owner sets it on the object afterwards.
      if (!map.CanCreateObject(type, 0))
        continue;
      try {
        // The trial object dies at the end of this condition. What is returned is the address of
        // the catalogue entry itself, since `type` is a reference, so it outlives the call and two
        // calls for the same class and format give equal pointers.
        if (dynamic_cast<C*>(map.CreateObject(type, 0).get()))
          return &type;
      } catch (const std::exception&) {
      }
    }
    // Unlike Put, this fails the test in whatever format it happens. The callers in this fixture's
    // tests mostly use the pointer at once, so FindType suits classes that all the formats used
    // have.
    ADD_FAILURE() << "no catalogue type of " << typeid(C).name();
    return nullptr;
  }

  // The document's map as a file, the uncompressed body changed by patch; empty when
  // the map's format cannot hold what was built (no such file can be read either).
  std::string SaveAndPatch(TMapDoc& doc, const std::function<void(std::string&)>& patch = {}) {
    // The table is indexed by the map's format, which must therefore be 0, 1 or 2. A map of format
    // 2 starts with the code 28, the same number that ArmyOf gives to the army reader.
    static constexpr int Codes[] = {14, 21, 28};
    std::stringbuf buffer;
    try {
      TRawOStream out(&buffer);
      out << Codes[doc.GetMap()->GetFormat()];
      doc.GetMap()->Write(out);
      // The flush has to come before the buffer is read, or bytes still held by the stream would
      // be absent from the body.
      out.Flush();
    } catch (const std::exception&) {
      // An exception while writing means that this format cannot hold the values. The empty path
      // says so, and the caller decides: MapsWhoseValuesDisagree skips the combination, the other
      // callers treat it as a failure.
      return std::string();
    }
    std::string body = buffer.str();
    // The patch works on the plain bytes, format code first, and runs ahead of Gzip. A changed
    // body is therefore compressed afresh and the unpacking does not stumble over it; whatever
    // goes wrong afterwards comes from the map data.
    if (patch)
      patch(body);
    // One file name serves all calls within a test, so a returned path must be opened before
    // SaveAndPatch is called again.
    const std::string path = temp.File("damaged.ztm");
    WriteBytes(path, Gzip(body));
    return path;
  }

  // Draws both levels whole at the zooms with every overlay, and the mini map.
  // Saves `written` and opens the file in `doc`, shown by `view`.
  void SaveAndOpen(TMapDoc& written, TMapDoc& doc, TMapView& view) {
    // An ASSERT that fails in here leaves this helper only, not the test that called it. Callers
    // therefore ask HasFatalFailure right after the call before they use the document or the view.
    const std::string path = SaveAndPatch(written);
    ASSERT_FALSE(path.empty());
    // The view joins before the file is opened, and its first update waits until there is a map to
    // show. The caller has to take the view off the document again before the view goes out of
    // scope.
    doc.AddView(&view);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    view.OnInitialUpdate();
  }
  // Nothing is compared with a picture here: the test passes when drawing comes through without a
  // fatal failure. That is the point for maps with strange owners, frames or def names, whose
  // values the drawing code uses to pick its sprites.
  static void DrawEverything(const TGameMap& map, std::initializer_list<int> zooms = {0, 1, 2}) {
    for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z) {
      for (int zoom : zooms) {
        // Each zoom step halves the tile: 32, 16 and 8 pixels for zooms 0, 1 and 2. A map 36 tiles
        // wide gives bitmaps of 1152, 576 and 288 pixels a side.
        const int side = map.GetSize() * (32 >> zoom);
        T16bppDIBSection dib(side, side);
        ASSERT_NO_FATAL_FAILURE(DrawMapInto(dib, map, z, zoom, CPoint(), true));
      }
      // The colours are thrown away. Asking for one at each tile is enough to send every terrain
      // and object owner of the level through the mini map's lookup.
      for (int y = 0; y < map.GetSize(); ++y)
        for (int x = 0; x < map.GetSize(); ++x)
          MiniMapColour(map, static_cast<std::uint8_t>(z), x, y);
    }
  }

  // The objects of level z, in the map's order.
  static std::vector<int> ObjectIndexes(TMapDoc& doc, int z) {
    // The indexes are copied out before anything is done with them, because the callers remove
    // objects or replace the whole map inside their loops, and following GetNextObject through a
    // map being changed would lose the thread. Index 0 ends the chain and belongs to no object.
    std::vector<int> indexes;
    const TMapLevel& level = doc.GetMap()->GetLevel(z);
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      indexes.push_back(i);
    return indexes;
  }

  // Opens the editor of every object and presses the button, visiting every page of a
  // sheet first. An OK that reports a change goes into the document as the view puts it.
  static void EditEveryObject(TMapDoc& doc, int button) {
    for (int z = 0; z < (doc.GetMap()->HasUnderground() ? 2 : 1); ++z) {
      for (int index : ObjectIndexes(doc, z)) {
        // The object is looked up anew for each index, as an OK pressed for an earlier object may
        // have replaced the document's map since the list was made. An index that no longer leads
        // to an object is skipped.
        const TGameObject* object = doc.GetMap()->FindObject(z != 0, index);
        if (!object)
          continue;
        SCOPED_TRACE(testing::Message() << "level " << z << " index " << index << " class "
                                        << object->GetObjectClass() << " subclass " << object->GetObjectSubclass());
        // The editor works on a copy, and the document sees it only when a change is reported.
        // Cancel, or an OK without effect, thus leaves the document and its undo history as they
        // were.
        TGameMap copy = *doc.GetMap();
        // The step has to be queued before EditObject is called: the dialog is modal, so that call
        // returns only after the step has pressed the button. Pages are shown from the last to the
        // first, which leaves the first one on top when the button comes.
        TModalScript::PushDialog([button](CDialog& d) {
          if (auto* sheet = dynamic_cast<CPropertySheet*>(&d))
            for (int p = sheet->GetPageCount() - 1; p >= 0; --p)
              sheet->SetActivePage(p);
          d.PressButton(button);
        });
        const bool changed = TObjectEditDispatch(nullptr).EditObject(copy, static_cast<std::uint8_t>(z), index);
        // Nothing left in the queue shows that a dialog did open and used the step. A step left
        // over would be played into the next object's dialog instead.
        EXPECT_EQ(TModalScript::Pending(), 0u);
        if (button == IDCANCEL) {
          EXPECT_FALSE(changed) << "Cancel changed the object";
        }
        if (changed) {
          // The checkpoint must precede SetMap, as it keeps the state that Undo returns to. Drive
          // later runs back and forth through all the checkpoints gathered here.
          doc.Checkpoint();
          doc.SetMap(copy);
          doc.RepaintObject(static_cast<std::uint8_t>(z), index);
        }
      }
    }
  }

  // Removes each object in turn, checking the map after each, and takes it back; then
  // drags each one tile to the right and back.
  static void RemoveAndMoveEveryObject(TMapDoc& doc) {
    for (int z = 0; z < (doc.GetMap()->HasUnderground() ? 2 : 1); ++z) {
      for (int index : ObjectIndexes(doc, z)) {
        SCOPED_TRACE(testing::Message() << "level " << z << " index " << index);
        // There are two rounds of change, each with its own checkpoint and Undo: the removal
        // first, then the drag. Each pass of the loop so ends with the map it began with, and that
        // is what keeps the remaining indexes in the list valid.
        doc.Checkpoint();
        doc.RemoveObject(static_cast<std::uint8_t>(z), index);
        // With the object gone, quests, conditions and links that named it lead nowhere. The texts
        // of the validation and of the export are not looked at; both simply have to get through
        // such a map.
        TMapValidationFunc(*doc.GetMap()).Validate();
        std::ostringstream texts;
        doc.GetMap()->ExportText(texts);
        doc.Undo();
        ASSERT_NE(doc.GetMap()->FindObject(z != 0, index), nullptr) << "undo did not bring the object back";
        int x = 0, y = 0;
        // The position is read after the Undo, from the object that came back, so the drag starts
        // where the restored map has it.
        doc.GetMap()->GetObjectPosition(z != 0, index, x, y);
        doc.Checkpoint();
        // A lift has to be ended in one way or another. The three ways out are tried in turn: a
        // drop one tile to the right, a drop at the old place, and as a last resort letting the
        // object go. Otherwise the map would still hold a lifted object when it is validated.
        doc.LiftObject(static_cast<std::uint8_t>(z), index);
        try {
          doc.DropObject(static_cast<std::uint8_t>(z), x + 1, y);
        } catch (const std::exception&) {
          // Refused there: back where it was, or (overlapping what the file put
          // around it) let go, as the view does.
          try {
            doc.DropObject(static_cast<std::uint8_t>(z), x, y);
          } catch (const std::exception&) {
            doc.GetMap()->DiscardLiftedObject(z != 0);
          }
        }
        TMapValidationFunc(*doc.GetMap()).Validate();
        // This one Undo takes back the lift together with whatever ended it, even the case where
        // the object was let go.
        doc.Undo();
      }
    }
  }

  static void EditSpecifications(TMapDoc& doc, int button) {
    // As in EditEveryObject, the sheet gets a copy of the map. The copy reaches the document only
    // when the sheet says it was modified, and is dropped otherwise.
    TGameMap copy = *doc.GetMap();
    TMapSpecsSheet sheet(nullptr, &copy, 0);
    TModalScript::PushDialog([button](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // The heroes page marks the heroes it does not list (those of no edition of
      // the map) as available on OK; it stays closed so that the read-back holds.
      for (int p = s.GetPageCount() - 1; p >= 0; --p)
        if (s.GetPage(p) != &s.AvailableHeroesPage())
          s.SetActivePage(p);
      // The loop above ends on the first page unless that page is the one it skips; setting it
      // again makes the button come from the same page in either case.
      s.SetActivePage(0);
      d.PressButton(button);
    });
    sheet.DoModal();
    EXPECT_EQ(TModalScript::Pending(), 0u);
    if (button == IDCANCEL) {
      EXPECT_FALSE(sheet.IsModified());
    }
    if (sheet.IsModified()) {
      doc.Checkpoint();
      doc.SetMap(copy);
    }
  }

  // Everything a map maker does with the opened file; any failure is the map's.
  void Drive(const std::string& path) {
    // The order matters. Steps that only read the map come first, then removals and drags that
    // undo themselves, then Cancel, which must change nothing, and last the OKs. Only the OKs
    // leave lasting changes, and these feed the undo, redo and save steps at the end.
    TMapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << "the reader refused the map";
    ASSERT_NE(doc.GetMap(), nullptr);
    DrawEverything(*doc.GetMap());
    TMapValidationFunc(*doc.GetMap()).Validate();
    const int patterns = static_cast<int>(GetFindPatterns().size());
    for (int p = 0; p < patterns; ++p)
      for (bool back : {false, true}) {
        // Each pattern is sought in both directions from the default position. A hit is passed
        // back in as the new start, so the step from a found object to the next is exercised too;
        // index 0 means that nothing was found.
        TFindPosition at = FindObjectOnMap(*doc.GetMap(), p, TFindPosition{}, back);
        if (at.index != 0)
          FindObjectOnMap(*doc.GetMap(), p, at, back);
      }
    RemoveAndMoveEveryObject(doc);
    EditEveryObject(doc, IDCANCEL);
    EditSpecifications(doc, IDCANCEL);
    EditEveryObject(doc, IDOK);
    EditSpecifications(doc, IDOK);
    DrawEverything(*doc.GetMap(), {2});
    TMapValidationFunc(*doc.GetMap()).Validate();

    std::ostringstream texts;
    doc.GetMap()->ExportText(texts);
    {
      // The import goes into a copy, so whatever it does to the map does not reach the document
      // that is undone and saved below.
      TGameMap copy = *doc.GetMap();
      std::istringstream in(texts.str());
      EXPECT_NO_THROW(copy.ImportText(in)) << "the exported texts do not import";
    }

    // All the way back gives the map as opened, which is drawn once more; all the way forward
    // gives the edited map again. The save below therefore writes a state that has been through
    // the whole undo history.
    while (doc.CanUndo())
      doc.Undo();
    DrawEverything(*doc.GetMap(), {2});
    while (doc.CanRedo())
      doc.Redo();

    const std::string saved = temp.File("saved.ztm");
    ASSERT_TRUE(doc.OnSaveDocument(saved)) << "the edited map does not save";
    TMapDoc again;
    ASSERT_TRUE(again.OnOpenDocument(saved)) << "the saved map does not open";
    const std::string second = temp.File("second.ztm");
    ASSERT_TRUE(again.OnSaveDocument(second));
    // The two files are compared unpacked, so the byte number in the message is a place in the map
    // data and not in the compressed stream.
    const std::string a = Gunzip(ReadBytes(saved)), b = Gunzip(ReadBytes(second));
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
      ++at;
    // The scan stops at the first difference or at the end of the shorter body. Comparing with the
    // longer length covers both: if one body has 100 bytes and the other just its first 90, `at`
    // is 90, the larger size is 100, and the check fails at byte 90.
    EXPECT_EQ(at, std::max(a.size(), b.size())) << "the saved map reads back differently from byte " << at << " of "
                                                << a.size();
    // A message box shown on the way counts as a failure. Taking front() of the list is allowed in
    // the message because the streamed part of the macro runs only when the check fails, that is,
    // when the list has an entry.
    EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  }
};

}  // namespace

// The harness itself: a map holding one object of every catalogue type.
TEST_F(ReadMapDriveTest, MapWithEveryCatalogueObject) {
  TMapDoc doc;
  NewLandMap(doc);
  TGameMap& map = *doc.GetMap();
  // Objects stand on a grid: x takes 2, 11, 20 and 29, y takes 2, 9, 16, 23 and 30. That makes 20
  // places on a level and 40 on both, after which the loop ends even if the catalogue has more
  // types.
  int x = 2, y = 2, z = 0, placed = 0;
  for (const TObjectType& type : EditorObjectTypes) {
    if (!map.CanCreateObject(type, 0))
      continue;
    TGameMap::TObjectPtr object;
    try {
      // Every third object goes to player 0 and the rest to nobody. `placed` counts successes
      // only, so after a type that fails the next one is tried with the same owner.
      object = map.CreateObject(type, placed % 3 == 0 ? 0 : -1);
    } catch (const std::exception&) {
      continue;
    }
    // Index 0 means the map did not take the object. The position is not moved on, so the next
    // type gets the same place and the grid stays without gaps.
    if (map.InsertObject(z != 0, std::move(object), x, y) == 0)
      continue;
    ++placed;
    x += 9;
    if (x >= 36) {
      x = 2;
      y += 7;
    }
    if (y >= 36) {
      y = 2;
      if (++z == 2)
        break;
    }
  }
  // Should nearly all types be skipped by the branches above, the drive would have next to nothing
  // to work on and still pass. This lower bound stops that.
  ASSERT_GT(placed, 10);
  const std::string path = SaveAndPatch(doc);
  ASSERT_FALSE(path.empty());
  Drive(path);
}

namespace {

// An army read from its record, so that it holds what a file can: any count a
// signed 16-bit field holds, stacks of nothing.
TArmy ArmyOf(std::initializer_list<std::pair<int, int>> stacks) {
  std::string bytes;
  // Numbers go in as two bytes, the low one first, negative ones in two's complement: 32767
  // becomes ff 7f, -1 becomes ff ff and -32768 becomes 00 80.
  auto put16 = [&bytes](int v) {
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>((v >> 8) & 0xff);
  };
  for (auto [type, count] : stacks) {
    put16(type);
    put16(count);
  }
  // The reader expects all the slots, so those the caller leaves out are filled with type -1 and
  // count 0, the pair for an empty slot. ArmyOf({{0, -1}}) thus has one occupied slot with a
  // negative count and empty ones after it.
  for (std::size_t i = stacks.size(); i < ArmySlotCount; ++i) {
    put16(-1);
    put16(0);
  }
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  TArmy army;
  // 28 is the code that SaveAndPatch writes for format 2. It must go with the two-byte creature
  // numbers written above, as it tells Read which layout the bytes have. The army can then be put
  // into maps of any of the formats.
  army.Read(in, 28);
  return army;
}

}  // namespace

// Each map holds values that agree byte by byte but not with each other.
TEST_F(ReadMapDriveTest, MapsWhoseValuesDisagree) {
  struct TCase {
    const char* name;
    std::function<void(TGameMap&)> build;
  };
  const TCase cases[] = {
    {"owners that are no player",
     [this](TGameMap& map) {
       Put<TTown>(map, false, 5, 5, 0);
       // 50 is no player, so Put makes the town for player 0 and then writes 50 over it. The same
       // goes for -5, 100, 20, -100 and 9 below; the first town, of player 0, gives the map one
       // ordinary player.
       Put<TTown>(map, false, 12, 5, 50);
       Put<TTown>(map, true, 5, 5, -5);
       Put<TNonRandomHero>(map, false, 20, 5, 100);
       Put<TMine>(map, false, 26, 5, 20);
       Put<TGarrison>(map, false, 5, 12, -100);
       Put<TGenerator>(map, false, 12, 12, 9);
     }},
    {"empty and negative stacks",
     [this](TGameMap& map) {
       // These slots name creatures 0 to 6 with a count of 0, so they are occupied and yet hold
       // nothing. An empty slot is another thing: its type is -1.
       const TArmy zeros = ArmyOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
       // This pairs the first and the last creature with negative counts, down to the lowest a
       // 16-bit field holds, and adds type -2, which is neither a creature nor the -1 of an empty
       // slot.
       const TArmy negative = ArmyOf({{0, -1}, {CreatureCount - 1, -32768}, {-2, -5}});
       Put<TTown>(map, false, 5, 5, 0, [&](TTown& town) { town.SetGarrison(zeros); });
       Put<TGarrison>(map, false, 12, 5, 0, [&](TGarrison& g) { g.SetArmy(zeros); });
       Put<TGarrison>(map, false, 18, 5, -1, [&](TGarrison& g) { g.SetArmy(negative); });
       Put<TNonRandomHero>(map, false, 24, 5, 0, [&](TNonRandomHero& hero) {
         hero.SetArmy(zeros);
         hero.SetCustom(CustomArmy, true);
       });
       Put<TNonRandomHero>(map, false, 30, 5, 0, [&](TNonRandomHero& hero) {
         hero.SetArmy(negative);
         hero.SetCustom(CustomArmy, true);
       });
       Put<TMonster>(map, false, 5, 12, -1, [](TMonster& m) { m.SetCount(0); });
     }},
    {"quests naming objects that are gone or of the wrong kind",
     [this](TGameMap& map) {
       const int town = Put<TTown>(map, false, 5, 5, 0);
       const int monster = Put<TMonster>(map, false, 12, 5);
       // Quests name their target by the identifier an object carries, not by its index on the
       // level, so the index that Put returns is translated here. The object must already be in
       // the map and be of a linkable class.
       auto id = [&map](int index) {
         return dynamic_cast<const TLinkableObject*>(map.FindObject(false, index))->GetIdentifier();
       };
       // With these two numbers a quest can lead to an object that exists but has the wrong class:
       // a town where a monster is to be defeated, a monster or a town where a hero is. The number
       // 123456 covers the other case, a target that is not there.
       const std::uint32_t townId = id(town), monsterId = id(monster);
       Put<TSeersHut>(map, false, 18, 5, -1,
                      [](TSeersHut& h) { h.SetQuest(std::make_unique<TQuestDefeatMonster>(123456)); });
       Put<TSeersHut>(map, false, 24, 5, -1,
                      [&](TSeersHut& h) { h.SetQuest(std::make_unique<TQuestDefeatMonster>(townId)); });
       Put<TSeersHut>(map, false, 30, 5, -1,
                      [&](TSeersHut& h) { h.SetQuest(std::make_unique<TQuestDefeatHero>(monsterId)); });
       Put<TQuestGuard>(map, false, 5, 12, -1,
                        [&](TQuestGuard& g) { g.SetQuest(std::make_unique<TQuestDefeatHero>(townId)); });
       // Player 6 owns nothing on this map, whose one town belongs to player 0. The guards after
       // it ask for the last hero of the table, a negative level, and skill values from -128 to
       // 127.
       Put<TQuestGuard>(map, false, 12, 12, -1,
                        [](TQuestGuard& g) { g.SetQuest(std::make_unique<TQuestBelongToASpecificPlayer>(6)); });
       Put<TQuestGuard>(map, false, 18, 12, -1,
                        [](TQuestGuard& g) { g.SetQuest(std::make_unique<TQuestBeASpecificHero>(HeroCount - 1)); });
       Put<TQuestGuard>(map, true, 5, 12, -1,
                        [](TQuestGuard& g) { g.SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(-7)); });
       Put<TQuestGuard>(map, true, 12, 12, -1, [](TQuestGuard& g) {
         g.SetQuest(std::make_unique<TQuestAchievePrimarySkillLevel>(std::array<int, 4>{-128, 127, 0, -1}));
       });
     }},
    {"conditions naming a town where a hero is meant",
     [this](TGameMap& map) {
       const int town = Put<TTown>(map, false, 5, 5, 0);
       Put<TTown>(map, false, 12, 5, 1);
       // A condition names its object by level and index, unlike a quest. The key leads to a town,
       // while both conditions are about a hero, so the code that looks the hero up meets an
       // object of another class.
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, town}));
       map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, town}));
     }},
    {"ids at the end of their tables",
     [this](TGameMap& map) {
       const int lastArtifact = ArtifactCount - 1, lastSpell = SpellCount - 1;
       Put<TTown>(map, false, 5, 5, 0);
       Put<TNonRandomHero>(map, false, 12, 5, 0, [&](TNonRandomHero& hero) {
         THeroArtifacts artifacts;
         // The same last artifact is both worn and in the backpack, and below one quest asks for
         // it twice. Repeats are thus tried along with the highest id.
         artifacts.SetWorn(0, lastArtifact);
         artifacts.AddToBackpack(lastArtifact);
         hero.SetArtifacts(artifacts);
         hero.SetCustom(CustomArtifacts, true);
         THeroSpells spells;
         spells.set();
         hero.SetSpells(spells);
         hero.SetCustom(CustomSpells, true);
       });
       Put<TMonster>(map, false, 18, 5, -1, [&](TMonster& m) { m.SetArtifact(lastArtifact); });
       Put<TSpellScroll>(map, false, 24, 5, -1, [&](TSpellScroll& scroll) { scroll.SetSpell(lastSpell); });
       Put<TShrine>(map, false, 30, 5, -1, [&](TShrine& shrine) { shrine.SetSpell(lastSpell); });
       Put<TScholar>(map, false, 5, 12, -1, [&](TScholar& scholar) {
         scholar.SetBonusKind(2);
         scholar.SetSpell(lastSpell);
       });
       Put<TSeersHut>(map, false, 12, 12, -1, [&](TSeersHut& h) {
         h.SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{lastArtifact, lastArtifact}));
         h.SetReward(std::make_unique<TSeersHut::TRewardSpell>(lastSpell));
       });
       Put<TSeersHut>(map, false, 18, 12, -1, [&](TSeersHut& h) {
         h.SetQuest(std::make_unique<TQuestBringCreatures>(TQuestBringCreatures::TCreatures{{CreatureCount - 1, 0}}));
         h.SetReward(std::make_unique<TSeersHut::TRewardArtifact>(lastArtifact));
       });
       Put<TSeersHut>(map, false, 24, 12, -1, [&](TSeersHut& h) {
         h.SetReward(std::make_unique<TSeersHut::TRewardSecondarySkill>(SecondarySkillCount - 1, 127));
       });
       Put<TBlackBox>(map, false, 30, 12, -1, [&](TBlackBox& box) {
         box.GetMutableContents().SetArtifacts({lastArtifact});
         box.GetMutableContents().SetSpells({lastSpell});
         box.GetMutableContents().SetCreatures({{CreatureCount - 1, 0}});
       });
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(true, false, lastArtifact));
     }},
    {"teams with empty teams and events for players that are off",
     [this](TGameMap& map) {
       Put<TTown>(map, false, 5, 5, 0);
       Put<TTown>(map, false, 12, 5, 1);
       Put<TTown>(map, false, 19, 5, 2);
       Put<TEvent>(map, false, 5, 12, -1, [](TEvent& e) {
         // All players may trigger the event, though only players 0, 1 and 2 have a town on this
         // map.
         for (int p = 0; p < MapPlayerCount; ++p)
           e.SetPlayerAllowed(p, true);
       });
       TMapTeams teams;
       teams.teamsOn = true;
       teams.teamCount = 6;
       // Entry p is the team of player p, so players 1 and 2 share team 5 and players 6 and 7
       // share team 1. Of the six teams only 0 and 5 hold a player with a town; teams 1 to 4
       // consist of players who have nothing on the map.
       teams.team = {0, 5, 5, 3, 4, 2, 1, 1};
       map.SetTeams(teams);
       TTimedEvent event;
       event.name = "event";
       // All eight bits are set, one for each player, including those who are not in the game.
       event.players = 0xff;
       map.SetTimedEvents({event});
     }},
    {"heroes in towns of another owner, heroes of nobody",
     [this](TGameMap& map) {
       const int town = Put<TTown>(map, false, 5, 5, 0);
       const int neutral = Put<TTown>(map, false, 14, 5, -1);
       // A hero made for player 3 goes into a town of player 0. release() passes the object from
       // the map's general pointer to one for heroes, so there is a single owner throughout; the
       // cast succeeds because FindType returned a type whose objects are of that class.
       map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(
                             map.CreateObject(*FindType<TNonRandomHero>(map), 3).release())),
                         false, town);
       auto nobody = std::unique_ptr<THero>(dynamic_cast<THero*>(map.CreateObject(*FindType<TRandomHero>(map), 0).release()));
       // The hero is created for player 0, the owner FindType has checked, and turned into
       // nobody's before it enters the neutral town.
       nobody->SetOwner(-1);
       map.PutHeroInTown(std::move(nobody), false, neutral);
       Put<TNonRandomHero>(map, false, 24, 5, -1);
       Put<TRandomHero>(map, false, 30, 5, 60);
       Put<THeroPlaceholder>(map, false, 5, 12, 70);
       // The key is that of the neutral town with the hero inside. One condition asks for a hero
       // where the key leads to a town, the other for the loss of a town that no player owns.
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, neutral}));
       map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, neutral}));
     }},
    {"random dwellings linked to a town below, to two towns of one identifier, to a town of identifier 0, "
     "to a fixed town, a monster and nothing",
     [this](TGameMap& map) {
       // Put looks for a C++ class; here the object's class number decides, and the identifier is
       // set before the insertion. The map therefore takes two towns with the identifier 7003 and
       // one with 0, pairs that a file can hold.
       auto town = [&](int objectClass, bool underground, int x, int y, std::uint32_t id) {
         for (const TObjectType& type : EditorObjectTypes)
           if (type.GetObjectClass() == objectClass && map.CanCreateObject(type, 0)) {
             TGameMap::TObjectPtr made = map.CreateObject(type, 0);
             dynamic_cast<TLinkableObject&>(*made).SetIdentifier(id);
             return map.InsertObject(underground, std::move(made), x, y);
           }
         ADD_FAILURE() << "no town of class " << objectClass;
         return 0;
       };
       town(77, false, 5, 5, 7001);
       town(77, true, 5, 5, 7002);
       town(77, false, 5, 20, 7003);
       town(77, false, 14, 20, 7003);
       town(77, false, 24, 20, 0);
       town(98, false, 14, 5, 7004);
       Put<TMonster>(map, false, 22, 5, -1, [](TMonster& monster) { monster.SetIdentifier(7005); });
       // In order: 7001 twice, so two dwellings share a town; 7002 on the level below; 7003, which
       // two towns carry; 7004, the fixed town; 7005, a monster; 123456, which nothing carries.
       // The seven dwellings stand at x = 5, 9 and so on up to 29.
       const std::uint32_t links[] = {7001, 7001, 7002, 7003, 7004, 7005, 123456};
       int x = 5;
       for (std::uint32_t link : links) {
         Put<TRandomGenerator>(map, false, x, 12, -1, [link](TRandomGenerator& g) { g.SetLinkedTown(link); });
         x += 4;
       }
       // This link runs the other way, from a dwelling underground to a town on the surface.
       Put<TRandomlyAlignedGenerator>(map, true, 20, 28, -1, [](TRandomlyAlignedGenerator& g) { g.SetLinkedTown(7001); });
     }},
    {"objects whose pictures are missing",
     [this](TGameMap& map) {
       Put<TTown>(map, false, 5, 5, 0);
       for (const TObjectType* known : {FindType<TMonster>(map), FindType<TGameArtifact>(map)}) {
         // The catalogue entry is copied before it is renamed. EditorObjectTypes is shared by all
         // the cases and tests, and a changed def name there would follow them.
         TObjectType type = *known;
         type.SetDefName(known == FindType<TMonster>(map) ? "nosuch1.def" : "nosuch2.def");
         // Calling FindType again serves to tell the two turns apart, since it returns the same
         // address for the same class. The monster goes to x = 12 and the artifact to x = 18.
         map.InsertObject(false, map.CreateObject(type, -1), known == FindType<TMonster>(map) ? 12 : 18, 5);
       }
     }},
    {"tile frames beyond their sprites, every mirror flag",
     [](TGameMap& map) {
       for (int z = 0; z < 2; ++z)
         for (int y = 0; y < map.GetSize(); ++y)
           for (int x = 0; x < map.GetSize(); ++x) {
             TMapTile& tile = map.GetMutableLevel(z).GetMutableTile(x, y);
             // Each kind of frame runs through the three or five numbers below its top value:
             // terrain 127 to 125, rivers 15 to 13, roads 31 to 27. River and road types start at
             // 1, so every tile has both and no frame is ignored for want of a type.
             tile.SetTerrain((x + y) % TerrainCount);
             tile.SetTerrainFrame(127 - x % 3);
             tile.SetRiverType(1 + x % 4);
             tile.SetRiverFrame(15 - y % 3);
             tile.SetRoadType(1 + y % 3);
             tile.SetRoadFrame(31 - x % 5);
             for (int m = 0; m < 6; ++m)
               tile.SetMirrored(m, true);
           }
     }},
  };
  for (int format : {0, 1, 2})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", format " << format);
      // A new document for each combination keeps the cases apart: nothing that one of them builds
      // is on the map of the next.
      TMapDoc doc;
      NewLandMap(doc, format);
      c.build(*doc.GetMap());
      // An empty path means that the format could not be written with these values. Such a
      // combination is passed over without a failure, as no file like it could exist.
      if (const std::string path = SaveAndPatch(doc); !path.empty())
        Drive(path);
    }
}

namespace {

// A user who tries the controls of a dialog in any order: boxes and radios are
// clicked, lists get a selection (or none), edits get a text and lose the focus,
// and push buttons run the dialog they open, tried the same way and closed with OK
// or Cancel. Disabled controls and items are left alone, as the user must. The
// choices come from the program's own generator, so every run is the same.
class TControlPoker {
public:
  explicit TControlPoker(std::uint32_t seed) : state(seed) {}

  void Poke(CWnd& window, int depth = 0) {
    // The list is drawn up before the first control is tried. A control may be made of several Qt
    // widgets that lead to the same CWnd; dropping repeats gives it one turn.
    std::vector<CWnd*> controls;
    for (QWidget* widget : window.GetWidget()->findChildren<QWidget*>())
      if (CWnd* c = CWnd::FromWidget(widget);
          c && dynamic_cast<CControl*>(c) && std::find(controls.begin(), controls.end(), c) == controls.end())
        controls.push_back(c);
    for (CWnd* c : controls) {
      // Whether a control is enabled is asked when its turn comes, because an earlier click may
      // have changed that. About a third of the enabled ones are left out. The generator moves on
      // only for enabled controls, so the choices depend on the dialog's state as well as on the
      // seed.
      if (!c->IsWindowEnabled() || !c->GetParent() || Next() % 3 == 0)
        continue;
      CWnd& owner = *c->GetParent();
      const int id = c->GetDlgCtrlID();
      QWidget* widget = c->GetWidget();
      if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        static_cast<CButton*>(c)->Click();
      } else if (qobject_cast<QPushButton*>(widget)) {
        // OK and Cancel stay untouched because the caller decides how its dialog ends. The test on
        // depth stops the nesting at one level: in a dialog opened by a button, the push buttons
        // are not pressed.
        if (id == IDOK || id == IDCANCEL || id == IDHELP || depth > 0)
          continue;
        // The count is taken before the step is added. If the click opens a dialog, the step is
        // used up and the count is back at this value; a higher count after the click means that
        // no dialog came.
        const std::size_t queued = TModalScript::Pending();
        TModalScript::PushDialog([this, depth](CDialog& d) {
          Poke(d, depth + 1);
          if (!d.IsEnded())
            d.PressButton(Next() % 4 == 0 ? IDCANCEL : IDOK);
          // OK may be refused after the random input, and the dialog then stays open. Cancel
          // closes it in that case; without it the modal call under the click would not return.
          if (!d.IsEnded())
            d.PressButton(IDCANCEL);
        });
        static_cast<CButton*>(c)->Click();
        // A button that opened nothing leaves its step unused: the script starts afresh.
        if (TModalScript::Pending() > queued)
          TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
      } else if (auto* checks = dynamic_cast<CCheckListBox*>(c)) {
        if (checks->GetCount() == 0)
          continue;
        const int item = Next() % checks->GetCount();
        if (!IsCheckListItemEnabled(*checks, item))
          continue;
        // The change is made from code and not by a user, so the notification that a click would
        // bring is handed to the parent by hand. The page would otherwise not learn of it. Lists,
        // combo boxes and edits below are treated alike.
        checks->SetCheck(item, checks->GetCheck(item) ? BST_UNCHECKED : BST_CHECKED);
        TNotifyInfo info{CLBN_CHKCHANGE};
        info.item = item;
        owner.OnChildNotify(id, info);
      } else if (auto* list = dynamic_cast<CListBox*>(c)) {
        // The result lies between -1, for no selection, and the last item. With three items it is
        // one of -1, 0, 1 and 2. An empty list gives Next() % 1 - 1, which is -1, so it needs no
        // check of its own, unlike the combo box, where the count is the divisor.
        list->SetCurSel(Next() % (list->GetCount() + 1) - 1);
        owner.OnChildNotify(id, TNotifyInfo{LBN_SELCHANGE});
      } else if (auto* combo = dynamic_cast<CComboBox*>(c)) {
        if (combo->GetCount() == 0)
          continue;
        combo->SetCurSel(Next() % combo->GetCount());
        owner.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
      } else if (auto* edit = dynamic_cast<CEdit*>(c)) {
        static const char* const texts[] = {"",     "0",   "1",      "7",    "-3",   "99",   "127", "672",
                                            "4000", "9999", "99999", "123456", "2147483647", "x", "a\r\nb"};
        // The texts mix nothing at all, plain numbers, a negative one, numbers beyond 16 bits up
        // to the largest int, a letter and a line break. Leaving the field is what makes the page
        // take the text in, hence the notification after it.
        edit->SetWindowText(texts[Next() % std::size(texts)]);
        owner.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS});
      }
    }
  }

  int Next() {
    // A linear congruential step in unsigned arithmetic, where overflow wraps by definition. The
    // result is 15 bits from the upper half, 0 to 32767, and so fit for % without a sign problem.
    // From state 1 the new state is 2745024, and shifted right by 16 that gives 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>(state >> 16 & 0x7fff);
  }

private:
  std::uint32_t state;
};

}  // namespace

// The editor of every simple object, opened on values a file holds but the controls
// cannot show (counts beyond the edits, ids beyond the lists, empty stacks between
// full ones, empty sets), in each format: an untouched OK changes nothing, Cancel
// after trying every page changes nothing, and whatever OK stores saves in the
// map's own format, reads back the same, and goes away again with undo.
TEST_F(ReadMapDriveTest, ObjectEditorsTriedAtRandomKeepTheMapTrue) {
  // Empty slots lie before and between full ones, so an editor that closed the gaps would change
  // the bytes. The last slot's type, -3, is neither a creature nor the mark of an empty slot.
  const TArmy gaps = ArmyOf({{-1, 0}, {5, 10}, {-1, 0}, {7, 32767}, {CreatureCount - 1, 12000}, {140, 3}, {-3, 7}});
  auto build = [&](TGameMap& map) {
    const bool old = map.GetFormat() == 0;
    const int unlisted = old ? 127 : ArtifactCount - 1;
    Put<TTown>(map, false, 3, 3, 1);
    Put<TMonster>(map, false, 10, 3, -1, [&](TMonster& m) {
      m.SetCount(4000);
      m.SetBehaviour(7);
      m.SetArtifact(unlisted);
      m.SetResource(0, 99999);
      m.SetMessage("two\nlines");
    });
    Put<TGarrison>(map, false, 15, 3, 2, [&](TGarrison& g) {
      g.SetArmy(gaps);
      g.SetRemovableUnits(old);
    });
    Put<TBlackBox>(map, false, 20, 3, -1, [&](TBlackBox& b) {
      TBlackBoxContents& c = b.GetMutableContents();
      c.SetExperience(2000000000);
      c.SetMana(-5000);
      c.SetMorale(-7);
      TResourceAmounts r;
      r[0] = std::numeric_limits<int>::min();
      r[1] = 123456789;
      c.SetResources(r);
      c.SetPrimarySkills({{-5, 120, 99, -128}});
      c.SetSecondarySkills({{27, 3}, {0, 0}, {5, 7}});
      c.SetArtifacts({unlisted, 0, unlisted});
      c.SetSpells({SpellCount - 1, 0, 70});
      c.SetCreatures({{CreatureCount - 1, 5}, {140, 0}, {-1, 0}, {3, 32767}, {-4, 9}});
      b.SetHasGuards(true);
      b.SetGuards(gaps);
    });
    Put<TEvent>(map, false, 25, 3, -1, [&](TEvent& e) {
      e.GetMutableContents().SetCreatures({{CreatureCount - 1, 5}, {3, 32767}});
      e.SetPlayerAllowed(3, false);
      e.SetComputerFlag(true);
      e.SetCancelAfterVisit(false);
      e.SetGuards(gaps);
    });
    Put<TGameResource>(map, false, 30, 3, -1, [&](TGameResource& r) {
      r.SetAmount(123456789);
      r.SetHasGuards(true);
      r.SetGuards(gaps);
    });
    Put<TGameArtifact>(map, false, 3, 9, -1, [&](TGameArtifact& a) {
      a.SetGuards(gaps);
      a.SetMessage("m");
    });
    Put<TSpellScroll>(map, false, 8, 9, -1, [](TSpellScroll& s) { s.SetSpell(SpellCount - 1); });
    Put<TShrine>(map, false, 13, 9, -1, [](TShrine& s) { s.SetSpell(SpellCount - 1); });
    Put<TScholar>(map, false, 18, 9, -1, [](TScholar& s) {
      s.SetBonusKind(1);
      s.SetPrimarySkill(3);
    });
    Put<TWitchHut>(map, false, 23, 9, -1, [&](TWitchHut& w) {
      if (!old)
        w.SetSkills(TWitchHutSkills(1u << 27));
    });
    Put<THolyGrail>(map, false, 28, 9, -1, [](THolyGrail& g) { g.SetRadius(127); });
    Put<TSign>(map, false, 33, 9, -1, [](TSign& s) { s.SetMessage(std::string(140, 'a') + "\n" + "b"); });
    Put<TAbandonedMine>(map, false, 3, 15, -1, [](TAbandonedMine& m) { m.SetResources(TResourceSet(1)); });
    Put<TMine>(map, false, 8, 15, 9);
    Put<TRandomGenerator>(map, false, 13, 15, 3, [](TRandomGenerator& g) { g.SetAllowedAlignments(TAlignmentSet()); });
    Put<TRandomlyLeveledGenerator>(map, false, 18, 15, -1, [](TRandomlyLeveledGenerator& g) {
      g.SetMinimumLevel(6);
      g.SetMaximumLevel(6);
    });
    Put<TRandomlyAlignedGenerator>(map, false, 23, 15, -1, [](TRandomlyAlignedGenerator& g) { g.SetLinkedTown(777); });
    Put<TTown>(map, true, 3, 3, -1);
    Put<TRandomGenerator>(map, true, 10, 3, -1);
  };
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    TMapDoc written;
    NewLandMap(written, format);
    build(*written.GetMap());
    const std::string path = SaveAndPatch(written);
    ASSERT_FALSE(path.empty());
    TMapDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // These bytes are the yardstick for the whole format. They come from the opened document and
    // not from the built one, so anything the reader settles on the way in is already part of
    // them.
    const std::string opened = MapBytes(*doc.GetMap());
    int changes = 0;
    // Round 0 touches nothing; the others try every page, the last of them cancels.
    for (int round = 0; round < 4; ++round) {
      const int button = round == 3 ? IDCANCEL : IDOK;
      // The seeds are 1 to 4 for format 0, 11 to 14 for format 1 and 21 to 24 for format 2, so no
      // two rounds share a sequence. One poker serves all objects of a round: what an object gets
      // depends on those before it.
      TControlPoker poker(static_cast<std::uint32_t>(1 + round + 10 * format));
      for (int z = 0; z < 2; ++z)
        for (int index : ObjectIndexes(doc, z)) {
          SCOPED_TRACE(testing::Message() << "round " << round << " level " << z << " class "
                                          << doc.GetMap()->FindObject(z != 0, index)->GetObjectClass());
          TGameMap copy = *doc.GetMap();
          TModalScript::PushDialog([&poker, round, button](CDialog& d) {
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) {
              for (int p = sheet->GetPageCount() - 1; p >= 0; --p) {
                sheet->SetActivePage(p);
                if (round > 0)
                  poker.Poke(*sheet->GetPage(p));
              }
            } else if (round > 0) {
              poker.Poke(d);
            }
            // Poking may already have closed the dialog. If it is still open and its OK is
            // disabled by what was typed, Cancel is pressed instead, so the modal call returns in
            // any case.
            if (!d.IsEnded())
              d.PressButton(d.GetDlgItem(IDOK)->IsWindowEnabled() ? button : IDCANCEL);
          });
          const bool changed = TObjectEditDispatch(nullptr).EditObject(copy, static_cast<std::uint8_t>(z), index);
          EXPECT_EQ(TModalScript::Pending(), 0u);
          std::string edited;
          // MapBytes writes the whole map, which throws if a stored value does not fit the format.
          // The assertion so catches an editor that accepts something the file cannot hold.
          ASSERT_NO_THROW(edited = MapBytes(copy)) << "the map cannot be saved any more";
          // A scholar keeps the values of the kinds it does not have, which its file
          // leaves out: a change may be reported that the file does not show.
          if (!changed) {
            EXPECT_EQ(edited, opened) << "a change was not reported";
          }
          // Round 0 presses OK after merely showing the pages, and round 3 cancels after trying
          // them. Neither may report a change, and neither has anything to save.
          if (round == 0 || button == IDCANCEL) {
            EXPECT_FALSE(changed);
            continue;
          }
          if (!changed)
            continue;
          ++changes;
          // The edited copy is saved through a document of its own, since SaveAndPatch takes a
          // document. The one under test still holds the opened map when its checkpoint is made
          // below.
          TMapDoc saved;
          NewLandMap(saved, format);
          saved.SetMap(copy);
          TMapDoc back;
          ASSERT_TRUE(back.OnOpenDocument(SaveAndPatch(saved)));
          EXPECT_EQ(MapBytes(*back.GetMap()), edited) << "what OK stored reads back differently";
          doc.Checkpoint();
          doc.SetMap(copy);
          // The change is taken back at once, so each object is edited from the map as opened.
          // Changes do not pile up, `opened` stays the right comparison, and the indexes remain
          // valid for the rest of the loop.
          doc.Undo();
          EXPECT_EQ(MapBytes(*doc.GetMap()), opened) << "undo did not give back the map";
        }
    }
    // Most checks sit behind a reported change. Requiring more than ten in each format makes sure
    // that the random input did reach them.
    EXPECT_GT(changes, 10);
  }
}

// A map maker opens a map another tool wrote, changes one ordinary value of an
// object holding values the sheets never produce, presses OK, then Undo, Redo,
// Undo, Redo, saves and reopens: Undo gives back the opened map and a clean
// document, Redo the edited one, the edit changes only the value edited, and the
// saved file reads back the same.
TEST_F(ReadMapDriveTest, OneValueEditedOnAFileObjectGoesThroughUndoRedoAndSave) {
  // This test edits through TMapView::EditObject, which needs the dispatch installed. The tests
  // above call TObjectEditDispatch themselves and do without.
  InstallObjectEditDispatch();
  const TArmy odd = ArmyOf({{-1, 0}, {5, 20000}, {-1, 7}, {7, 32767}, {140, 3}});
  // An army row is written whole once its page applies: an empty slot keeps no count.
  const TArmy oddApplied = ArmyOf({{-1, 0}, {5, 20000}, {-1, 0}, {7, 32767}, {140, 3}});
  const auto treasureMessage = [&](const std::string& text) {
    // The returned function keeps its own copy of the text, so it does not depend on the
    // argument's lifetime; `oddApplied` is taken by reference and lives as long as the test.
    // Guards are expected in their applied form only where the treasure has any.
    return [&, text](TGameObject& o) {
      auto& treasure = dynamic_cast<TTreasure&>(o);
      treasure.SetMessage(text);
      if (treasure.HasGuards())
        treasure.SetGuards(oddApplied);
    };
  };
  // `put` must leave exactly one object on the level that `underground` selects. The step then
  // runs `act` if there is one, clicks `control` if nothing is typed, or types into it. `expect`
  // makes the same change on a copy of the opened map; left empty, just the round trips are
  // compared.
  struct TCase {
    const char* name;
    std::function<void(TGameMap&)> put;
    int control;
    std::string typed;  // empty: the control is clicked
    std::function<void(TGameObject&)> expect;
    std::function<void(CDialog&)> act = {};  // instead of typing or clicking
    bool underground = false;
    std::function<void(TGameMap&)> reread = {};  // what reading the saved edit drops
  };
  const std::string message = "Changed\nmessage";
  // A quest only another tool writes, the first message custom.
  const auto oddQuest = [](TQuestLocation& location) {
    TResourceAmounts amounts;
    amounts[0] = -5;
    amounts[3] = 2147483647;
    location.SetQuest(std::make_unique<TQuestBringResources>(amounts));
    location.SetMessage(0, "Old proposal");
    // The percent signs are ordinary text to the map: the message has to come back as it is,
    // whatever formatting the editor does elsewhere.
    location.SetMessage(1, "%s%n%d");
    location.SetMessage(2, std::string(1000, 'x'));
  };
  const auto questMessage = [&](TGameObject& o) { dynamic_cast<TQuestLocation&>(o).SetMessage(0, message); };
  const auto chooseIn = [](int id, int value) {
    return [id, value](CDialog& d) {
      CComboBox& list = *d.GetDlgItemAs<CComboBox>(id);
      // The row in a list is not the value it stands for, so the row is looked up by value before
      // it is selected.
      list.SetCurSel(FindValueItem(list, value));
      d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
    };
  };
  // A random dwelling's owner is a list in the dialog's owner part.
  const auto chooseOwner = [&](int owner) {
    return [choose = chooseIn(TRandomGeneratorOwnerDlg::IdOwner, owner)](CDialog& d) {
      // The list sits in a child dialog within the dwelling's dialog. Both the search for the
      // control and the notification must go to that child and not to the outer dialog.
      choose(*dynamic_cast<TRandomGeneratorDlgBase&>(d).OwnerPart());
    };
  };
  const auto oddTown = [&](TGameMap& map) {
    return Put<TTown>(map, false, 10, 10, 1, [&](TTown& town) {
      town.SetFlags(TownCustomName | TownCustomGarrison | TownFormation);
      town.SetName("Oldtown");
      town.SetGarrison(odd);
      if (map.GetFormat() == 2)
        town.SetAlignment(7);
    });
  };
  const auto oddHero = [&](TGameMap& map, THero& h) {
    // The odd values are graded by format. All formats get a name, experience and patrol radius, 1
    // and 2 also a sex and a biography, and 2 alone the skills, spells, army and portrait,
    // together with all nine low custom flags.
    h.SetCustomFlags(map.GetFormat() == 2 ? 0x1ffu : unsigned{CustomName | CustomExperience});
    h.SetName("Oldname");
    h.SetExperience(2147483647);
    h.SetPatrolRadius(11);
    if (map.GetFormat() > 0) {
      h.SetSex(7);
      h.SetBiography(" two\nlines ");
    }
    if (map.GetFormat() == 2) {
      h.SetPrimarySkills({{-128, 127, 0, 99}});
      THeroSpells spells;
      spells.set(0).set(57).set(69);
      h.SetSpells(spells);
      h.SetSecondarySkills({{27, 3}, {0, -128}, {5, 0}});
      h.SetArmy(odd);
      h.SetPortrait(200);
    }
  };
  // Player 1's main town, holding a visiting hero of a file's odd values.
  const auto mainTown = [&](TGameMap& map, bool generateHero) {
    const int town = oddTown(map);
    TGameMap::TObjectPtr made = map.CreateObject(*FindType<TNonRandomHero>(map), 1);
    oddHero(map, dynamic_cast<THero&>(*made));
    map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(made.release())), false, town);
    // GetPlayers is copied, changed and put back with SetPlayers; a change to the copy alone would
    // not reach the map. The main town is named by level and index, so the town must be on the map
    // first.
    TMapPlayers players = map.GetPlayers();
    players[1].SetMainTown({false, town});
    players[1].SetMainTownOption(generateHero);
    map.SetPlayers(players);
  };
  // A hero's sheet writes its customised pages whole once anything changed: an
  // empty army slot loses its count, primary skills are held to 0-99.
  const auto renamed = [&](THero& hero) {
    hero.SetName("Newname");
    // The army changes only where it is custom and holds the odd stacks, which oddHero gives in
    // format 2 alone. Heroes of the older formats keep the army they were made with.
    if (hero.IsCustom(CustomArmy) && hero.GetArmy() == odd)
      hero.SetArmy(oddApplied);
    TPrimarySkills skills = hero.GetPrimarySkills();
    for (int& value : skills.values)
      value = std::clamp(value, 0, 99);
    hero.SetPrimarySkills(skills);
  };
  const TCase cases[] = {
      {"monster count", [&](TGameMap& map) {
         Put<TMonster>(map, false, 10, 10, -1, [&](TMonster& m) {
           m.SetCount(4000);
           m.SetBehaviour(7);
           m.SetResource(0, 99999);
         });
       }, TMonsterPropsGeneralPage::IdCount, "25", [&](TGameObject& o) { dynamic_cast<TMonster&>(o).SetCount(25); }},
      // Owners reach the players' records too: only the round trips are compared.
      {"town owner", [&](TGameMap& map) { oddTown(map); }, TTownPropsGeneralPage::IdOwner, "", {},
       chooseIn(TTownPropsGeneralPage::IdOwner, 3)},
      {"hero owner", [&](TGameMap& map) {
         Put<TNonRandomHero>(map, false, 10, 10, 1, [&](TNonRandomHero& h) { oddHero(map, h); });
       }, TRandomHeroPropsGeneralPage::IdOwner, "", {}, chooseIn(TRandomHeroPropsGeneralPage::IdOwner, 5)},
      {"seer's hut", [&](TGameMap& map) {
         // In format 0 nothing is put down, the level stays empty, and the loop at the end of the
         // test passes over the case.
         if (map.GetFormat() > 0)  // the oldest format keeps no messages
           Put<TSeersHut>(map, false, 10, 10, -1, [&](TSeersHut& hut) {
             oddQuest(hut);
             hut.SetReward(std::make_unique<TSeersHut::TRewardExperience>(-5));
           });
       }, TQuestLocationPropsDlg::IdMessage, message, questMessage},
      {"quest guard", [&](TGameMap& map) {
         if (map.GetFormat() > 0)
           Put<TQuestGuard>(map, false, 10, 10, -1, [&](TQuestGuard& guard) { oddQuest(guard); });
       }, TQuestLocationPropsDlg::IdMessage, message, questMessage},
      {"monster", [&](TGameMap& map) {
         Put<TMonster>(map, false, 10, 10, -1, [&](TMonster& m) {
           m.SetCount(4000);
           m.SetBehaviour(7);
           m.SetArtifact(map.GetFormat() == 0 ? 127 : ArtifactCount - 1);
           m.SetResource(0, 99999);
           m.SetResource(6, -5);
           m.SetMessage("two\nlines");
         });
       }, TMonsterPropsGeneralPage::IdMessage, message, [&](TGameObject& o) { dynamic_cast<TMonster&>(o).SetMessage(message); }},
      {"resource", [&](TGameMap& map) {
         Put<TGameResource>(map, false, 10, 10, -1, [&](TGameResource& r) {
           r.SetAmount(123456789);
           r.SetHasGuards(true);
           r.SetGuards(odd);
         });
       }, TTreasurePropsGeneralPage::IdMessage, message, treasureMessage(message)},
      {"artifact", [&](TGameMap& map) {
         Put<TGameArtifact>(map, false, 10, 10, -1, [&](TGameArtifact& a) {
           a.SetHasGuards(true);
           a.SetGuards(odd);
         });
       }, TTreasurePropsGeneralPage::IdMessage, message, treasureMessage(message)},
      {"box", [&](TGameMap& map) {
         Put<TBlackBox>(map, false, 10, 10, -1, [&](TBlackBox& b) {
           TBlackBoxContents& c = b.GetMutableContents();
           c.SetExperience(2000000000);
           c.SetMana(-5000);
           c.SetMorale(-7);
           c.SetPrimarySkills({{-5, 120, 99, -128}});
           c.SetSecondarySkills({{27, 3}, {0, 0}, {5, 7}});
           c.SetSpells({SpellCount - 1, 0, 70});
           c.SetCreatures({{CreatureCount - 1, 5}, {140, 0}, {-1, 0}, {3, 32767}, {-4, 9}});
           b.SetHasGuards(true);
           b.SetGuards(odd);
         });
       }, TTreasurePropsGeneralPage::IdMessage, message, treasureMessage(message)},
      {"sign", [&](TGameMap& map) {
         Put<TSign>(map, false, 10, 10, -1, [](TSign& s) { s.SetMessage(" outer \n spaces "); });
       }, TSignPropsDlg::IdText, message, [&](TGameObject& o) { dynamic_cast<TSign&>(o).SetMessage(message); }},
      {"garrison", [&](TGameMap& map) {
         Put<TGarrison>(map, false, 10, 10, 100, [&](TGarrison& g) {
           g.SetArmy(odd);
           g.SetRemovableUnits(map.GetFormat() == 0);
         });
       }, TOwnerRadios::IdPlayer0 + 2, "", [&](TGameObject& o) {
         // The radio buttons' ids follow the players, so IdPlayer0 + 2 stands for owner 2, and it
         // replaces the 100 from the file. The mine further down pairs IdPlayer0 + 3 with owner 3
         // in the same way.
         dynamic_cast<TFlaggableObject&>(o).SetOwner(2);
         dynamic_cast<TGarrison&>(o).SetArmy(oddApplied);
       }},
      {"spell scroll", [&](TGameMap& map) {
         Put<TSpellScroll>(map, false, 10, 10, -1, [&](TSpellScroll& s) {
           s.SetSpell(SpellCount - 1);
           s.SetHasGuards(true);
           s.SetGuards(odd);
         });
       }, TTreasurePropsGeneralPage::IdMessage, message, treasureMessage(message)},
      {"event", [&](TGameMap& map) {
         Put<TEvent>(map, false, 10, 10, -1, [&](TEvent& e) {
           TBlackBoxContents& c = e.GetMutableContents();
           c.SetExperience(-5);
           c.SetLuck(-128);
           c.SetArtifacts({map.GetFormat() == 0 ? 127 : ArtifactCount - 1, 0, 0});
           c.SetCreatures({{CreatureCount - 1, 5}, {3, 32767}});
           e.SetPlayerAllowed(3, false);
           e.SetComputerFlag(true);
           e.SetCancelAfterVisit(false);
           e.SetHasGuards(true);
           e.SetGuards(odd);
         });
       }, TTreasurePropsGeneralPage::IdMessage, message, treasureMessage(message)},
      {"random dwelling", [&](TGameMap& map) {
         Put<TRandomGenerator>(map, false, 10, 10, 9, [](TRandomGenerator& g) { g.SetAllowedAlignments(TAlignmentSet()); });
       }, TRandomGeneratorDlgBase::IdOwnerPlace, "", [&](TGameObject& o) { dynamic_cast<TFlaggableObject&>(o).SetOwner(4); },
       chooseOwner(4)},
      {"leveled dwelling", [&](TGameMap& map) {
         Put<TRandomlyLeveledGenerator>(map, false, 10, 10, -7, [](TRandomlyLeveledGenerator& g) {
           g.SetMinimumLevel(2);
           g.SetMaximumLevel(5);
         });
       }, TRandomGeneratorDlgBase::IdOwnerPlace, "", [&](TGameObject& o) { dynamic_cast<TFlaggableObject&>(o).SetOwner(1); },
       chooseOwner(1)},
      {"aligned dwelling", [&](TGameMap& map) {
         Put<TRandomlyAlignedGenerator>(map, false, 10, 10, 100, [](TRandomlyAlignedGenerator& g) { g.SetLinkedTown(777); });
       }, TRandomGeneratorDlgBase::IdOwnerPlace, "", [&](TGameObject& o) { dynamic_cast<TFlaggableObject&>(o).SetOwner(6); },
       chooseOwner(6)},
      {"hero", [&](TGameMap& map) {
         Put<TNonRandomHero>(map, false, 10, 10, 1, [&](TNonRandomHero& h) { oddHero(map, h); });
       }, TIdentifiedHeroPropsGeneralPage::IdName, "Newname", [&](TGameObject& o) { renamed(dynamic_cast<THero&>(o)); }},
      {"prison", [&](TGameMap& map) {
         Put<TPrison>(map, false, 10, 10, -1, [&](TPrison& h) {
           oddHero(map, h);
           // This has to follow oddHero, which sets the experience to the largest int and would
           // overwrite the -5.
           h.SetExperience(-5);
         });
       }, TIdentifiedHeroPropsGeneralPage::IdName, "Newname", [&](TGameObject& o) { renamed(dynamic_cast<THero&>(o)); }},
      {"town", [&](TGameMap& map) {
         oddTown(map);
       }, TTownPropsGeneralPage::IdName, "Newtown", [&](TGameObject& o) {
         auto& town = dynamic_cast<TTown&>(o);
         town.SetName("Newtown");
         town.SetGarrison(oddApplied);
       }},
      {"underground monster", [&](TGameMap& map) {
         Put<TMonster>(map, true, 10, 10, -1, [](TMonster& m) {
           m.SetCount(4000);
           m.SetBehaviour(9);
           m.SetFlag(0, true);
         });
       }, TMonsterPropsGeneralPage::IdMessage, message, [&](TGameObject& o) { dynamic_cast<TMonster&>(o).SetMessage(message); },
       {}, true},
      {"town's visiting hero", [&](TGameMap& map) {
         const int town = Put<TTown>(map, false, 10, 10, 2, [&](TTown& t) {
           t.SetFlags(TownCustomGarrison);
           // The garrison is given in its applied form from the start, so the town's own page has
           // nothing to alter and the expected change concerns the hero alone. The case of the
           // main town's visiting hero starts from the odd garrison instead and expects the
           // applied one.
           t.SetGarrison(oddApplied);
         });
         const TObjectType* type = FindType<TNonRandomHero>(map);
         ASSERT_NE(type, nullptr);
         TGameMap::TObjectPtr made = map.CreateObject(*type, 2);
         auto& hero = dynamic_cast<THero&>(*made);
         oddHero(map, hero);
         // The smallest int is written as a subtraction because the literal 2147483648 does not
         // fit an int.
         hero.SetExperience(-2147483647 - 1);
         hero.SetPatrolRadius(-2);
         // The general pointer gives up the object before the hero pointer takes the same address,
         // so it is deleted once and not twice.
         made.release();
         map.PutHeroInTown(std::unique_ptr<THero>(&hero), false, town);
       }, TTownPropsGeneralPage::IdEdit, "", [&](TGameObject& o) { renamed(*dynamic_cast<TTown&>(o).GetHeldHero()); },
       [](CDialog& page) {
         // The hero's sheet opens from inside the town's step, so a second step is queued before
         // the Edit button is clicked. The click returns only when the hero's sheet has closed;
         // the outer step then goes on and confirms the town.
         TModalScript::PushDialog([](CDialog& d) {
           auto& sheet = dynamic_cast<CPropertySheet&>(d);
           for (int p = 0; p < sheet.GetPageCount(); ++p)
             sheet.SetActivePage(p);
           sheet.SetActivePage(0);
           CDialog& general = *sheet.GetPage(0);
           general.GetDlgItem(TIdentifiedHeroPropsGeneralPage::IdName)->SetWindowText("Newname");
           general.OnChildNotify(TIdentifiedHeroPropsGeneralPage::IdName, TNotifyInfo{EN_KILLFOCUS});
           d.PressButton(IDOK);
         });
         page.GetDlgItemAs<CButton>(TTownPropsGeneralPage::IdEdit)->Click();
       }},
      // A main town holding a visiting hero, and heroes the players' records list.
      {"main town's owner", [&](TGameMap& map) {
         mainTown(map, true);
         Put<TTown>(map, true, 20, 10, 1);  // the others stay underground
       }, TTownPropsGeneralPage::IdOwner, "", {}, chooseIn(TTownPropsGeneralPage::IdOwner, 3), false,
       // The old owner keeps naming the town until the saved map is read again.
       [](TGameMap& map) {
         // After the edit the town belongs to player 3, but the record of player 1 still names it.
         // The saved map comes back without that entry, so it is cleared in the map the reopened
         // file is compared with.
         TMapPlayers players = map.GetPlayers();
         players[1].ClearMainTown();
         map.SetPlayers(players);
       }},
      {"listed hero's owner", [&](TGameMap& map) {
         Put<TNonRandomHero>(map, false, 10, 10, 1, [&](TNonRandomHero& h) { oddHero(map, h); });
         // Both heroes come from the same catalogue type, so they get distinct ids by hand. They
         // belong to players 1 and 5, the owners before and after the edit, so each of those
         // players has another hero on record. Standing underground, they leave one object on the
         // surface.
         map.SetHeroId(true, Put<TNonRandomHero>(map, true, 20, 10, 1), 20);
         map.SetHeroId(true, Put<TNonRandomHero>(map, true, 30, 10, 5), 30);
       }, TRandomHeroPropsGeneralPage::IdOwner, "", {}, chooseIn(TRandomHeroPropsGeneralPage::IdOwner, 5)},
      {"main town's visiting hero", [&](TGameMap& map) {
         mainTown(map, false);
       }, TTownPropsGeneralPage::IdEdit, "", [&](TGameObject& o) {
         auto& town = dynamic_cast<TTown&>(o);
         town.SetGarrison(oddApplied);
         renamed(*town.GetHeldHero());
       },
       [&](CDialog& page) {
         TModalScript::PushDialog([&](CDialog& d) {
           auto& sheet = dynamic_cast<CPropertySheet&>(d);
           sheet.SetActivePage(0);
           CDialog& general = *sheet.GetPage(0);
           // A visiting hero's owner is its town's: the list offers no other.
           EXPECT_EQ(general.GetDlgItemAs<CComboBox>(TRandomHeroPropsGeneralPage::IdOwner)->GetCount(), 1);
           general.GetDlgItem(TIdentifiedHeroPropsGeneralPage::IdName)->SetWindowText("Newname");
           general.OnChildNotify(TIdentifiedHeroPropsGeneralPage::IdName, TNotifyInfo{EN_KILLFOCUS});
           d.PressButton(IDOK);
         });
         page.GetDlgItemAs<CButton>(TTownPropsGeneralPage::IdEdit)->Click();
       }},
      {"mine", [&](TGameMap& map) { Put<TMine>(map, false, 10, 10, -50); },
       TOwnerRadios::IdPlayer0 + 3, "", [&](TGameObject& o) { dynamic_cast<TFlaggableObject&>(o).SetOwner(3); }},
  };
  for (int format : {0, 1, 2})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", " << c.name);
      TMapDoc written;
      NewLandMap(written, format);
      c.put(*written.GetMap());
      const int z = c.underground ? 1 : 0;
      // In the older formats an empty level means the case does not apply. In format 2 it goes on
      // and fails at the count below.
      if (ObjectIndexes(written, z).empty() && format < 2)
        continue;  // a class the oldest format lacks
      TMapDoc doc;
      TMapView view;
      SaveAndOpen(written, doc, view);
      // A fatal failure inside SaveAndOpen ended just that helper. Without this check the test
      // would go on with a document that may have no map.
      if (HasFatalFailure())
        return;
      // EditObject gets an index but no level; the level comes from the view, so it must be set
      // first or the underground case would look on the surface.
      view.SetLevel(static_cast<std::uint8_t>(z));
      const std::vector<int> indexes = ObjectIndexes(doc, z);
      ASSERT_EQ(indexes.size(), 1u);
      const int index = indexes[0];
      const std::string opened = MapBytes(*doc.GetMap());
      // The expected map starts from what the reader made of the file, not from the built map. A
      // difference found later can thus come only from the edit.
      TGameMap expected = *doc.GetMap();
      if (c.expect)
        c.expect(*expected.GetMutableObject(c.underground, index));
      bool shown = false;
      TModalScript::PushDialog([&](CDialog& d) {
        shown = true;
        // The control may sit on any page of a sheet, or in the dialog itself when there are no
        // pages. `holder` is the window that owns it, and the notification has to go there, while
        // OK is pressed on the outer dialog.
        CDialog* holder = &d;
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) {
          for (int p = sheet->GetPageCount() - 1; p >= 0; --p)
            sheet->SetActivePage(p);
          for (int p = 0; p < sheet->GetPageCount(); ++p)
            if (sheet->GetPage(p)->GetDlgItem(c.control)) {
              sheet->SetActivePage(p);
              holder = sheet->GetPage(p);
              break;
            }
        }
        CWnd* control = holder->GetDlgItem(c.control);
        ASSERT_NE(control, nullptr);
        if (c.act) {
          c.act(*holder);
        } else if (c.typed.empty()) {
          holder->GetDlgItemAs<CButton>(c.control)->Click();
        } else {
          control->SetWindowText(c.typed);
          holder->OnChildNotify(c.control, TNotifyInfo{EN_KILLFOCUS});
        }
        d.PressButton(IDOK);
      });
      view.EditObject(nullptr, index);
      EXPECT_TRUE(shown);
      EXPECT_EQ(TModalScript::Pending(), 0u);
      const std::string edited = MapBytes(*doc.GetMap());
      EXPECT_TRUE(edited != opened) << "the edit did not reach the map";
      // Without an expected change the edited bytes are compared with themselves. Such a case
      // proves that something changed and that undo, redo and save hold, not what exactly changed.
      const std::string wanted = c.expect ? MapBytes(expected) : edited;
      // With both ends given, mismatch stops at the end of the shorter sequence, so records of
      // different length yield a valid offset for the message.
      const auto differs = std::mismatch(edited.begin(), edited.end(), wanted.begin(), wanted.end());
      EXPECT_TRUE(edited == wanted) << "the edit changed more than the value edited, from byte "
                                << (differs.first - edited.begin()) << " of " << edited.size() << "\n got  "
                                << objtest::Hex(objtest::WriteRecord(*doc.GetMap()->FindObject(c.underground, index), format))
                                << "\n want " << objtest::Hex(objtest::WriteRecord(*expected.FindObject(c.underground, index), format));
      EXPECT_TRUE(doc.IsModified());
      // The second round starts from a redone state, so it shows that Redo left an Undo step
      // behind it that leads back to the same bytes. The modified mark has to follow in both
      // directions.
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.CanUndo());
        doc.Undo();
        EXPECT_TRUE(MapBytes(*doc.GetMap()) == opened) << "undo " << round;
        EXPECT_FALSE(doc.IsModified()) << "undo " << round;
        ASSERT_TRUE(doc.CanRedo());
        doc.Redo();
        EXPECT_TRUE(MapBytes(*doc.GetMap()) == edited) << "redo " << round;
        EXPECT_TRUE(doc.IsModified()) << "redo " << round;
      }
      const std::string saved = temp.File("saved.ztm");
      ASSERT_TRUE(doc.OnSaveDocument(saved));
      EXPECT_FALSE(doc.IsModified());
      TMapDoc reopened;
      ASSERT_TRUE(reopened.OnOpenDocument(saved));
      // What the file should hold is worked out on a copy of the edited map, from which `reread`
      // takes whatever a case says is lost in reading. Most cases have none and must match as they
      // are.
      TGameMap reread = *doc.GetMap();
      if (c.reread)
        c.reread(reread);
      EXPECT_TRUE(MapBytes(*reopened.GetMap()) == MapBytes(reread)) << "the saved edit reads back differently";
      // The view is declared after the document and so destroyed before it. Taking it off here
      // keeps the document from holding a pointer to a view that is gone.
      doc.RemoveView(&view);
    }
}

// Timed events as a file gives them: more than the pages add (Add stays refused until
// enough are removed), days before the first and past the last up to the ends of
// their 16 bits, shared days, a doubled event, repeats no choice names. A session on
// the map's page and one on a town's page, each confirmed in the editor's own way, go
// into the document; Undo gives the opened map back byte for byte and Redo the edited
// one, and the saved map reopens with the events meant, in their stored order, and
// the same bytes. In each format.
TEST_F(ReadMapDriveTest, TimedEventListsFromAFileGoThroughSessionsUndoAndSave) {
  InstallObjectEditDispatch();
  constexpr int Days[] = {-32768, -1, 0, 1, 1, 671, 672, 32767};
  // One function fills both kinds of event, using the fields they share. At least three events are
  // needed, because the copy at the end goes from the second to the third.
  auto fill = [&Days](auto& events, std::size_t count, int format) {
    events.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      auto& e = events[i];
      const int n = static_cast<int>(i);
      e.name = "e" + std::to_string(i);
      e.message = std::string(format == 0 ? 300 : 301 + i % 2, 'm');
      // The eight days repeat from the ninth event on. Events 3 and 4 both fall on day 1, so a
      // list sorted by day alone would have to settle a tie.
      e.firstDay = Days[i % std::size(Days)];
      e.repeatInterval = n % 3 == 0 ? 9 : 7;
      // The product is cut to one byte, which varies the set of players: event 7 gives 259 and
      // keeps 3, the first two players.
      e.players = static_cast<std::uint8_t>(n * 37);
      e.appliesToHuman = format < 2 || n % 2 == 0;
      // An event not meant for humans is meant for computers, so none applies to nobody. In format
      // 2, event 1 is for computers only, event 2 for humans only and event 6 for both; in the
      // older formats all are for humans and each third one for computers too.
      e.appliesToComputer = !e.appliesToHuman || n % 3 == 0;
      e.resources.amounts[i % 7] = -n;
    }
    events[2] = events[1];
  };
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    TMapDoc written;
    NewLandMap(written, format);
    TGameMap& built = *written.GetMap();
    const int builtTown = Put<TTown>(built, false, 6, 6, 0);
    ASSERT_NE(builtTown, 0);
    std::vector<TTimedEvent> mapEvents;
    // The longest lists once: the format matters for the bytes, not for the pages.
    const bool longest = format == 2;
    // One event more than the page allows to be added: the session starts above the limit. The
    // town's list below starts exactly at its own limit.
    fill(mapEvents, longest ? TMapSpecsTimedEventsPage::MaxEvents + 1 : 9, format);
    built.SetTimedEvents(mapEvents);
    std::vector<TTownEvent> townEvents;
    fill(townEvents, longest ? TTownPropsTimedEventsPage::MaxEvents : 9, format);
    townEvents[0].creatures = {-5, 0, 9999, 32767, -32768, 1, 2};
    townEvents[0].buildings.set();
    dynamic_cast<TTown*>(built.GetMutableObject(false, builtTown))->SetEvents(townEvents);

    TMapDoc doc;
    TMapView view;
    SaveAndOpen(written, doc, view);
    if (HasFatalFailure())
      return;
    const std::string opened = MapBytes(*doc.GetMap());
    // The reader has to take the events as they were written, order and odd values included, since
    // the sessions below start from these same lists.
    ASSERT_EQ(doc.GetMap()->GetTimedEvents(), mapEvents);
    ASSERT_EQ(ObjectIndexes(doc, 0).size(), 1u);
    const int town = ObjectIndexes(doc, 0)[0];

    // A seeded session on the timed-events page of the sheet that opens next, confirmed.
    auto pushSession = [&]<class Sheet, class Page, class Event>(
                         Page& (Sheet::*pageOf)() const, const TEventListIds& ids, std::size_t most,
                         TEditTimedEventGeneralPage& (*general)(CDialog&), const std::vector<Event>& events,
                         std::vector<Event>& meant) {
      // The step runs after pushSession has returned, so its plain parameters are captured by
      // value. `events` and `meant` are references to the caller's lists, which must live until
      // the dialog has closed; `meant` is filled in only then.
      TModalScript::PushDialog([&, pageOf, ids, most, general](CDialog& d) {
        // The cast is unchecked, so the step must be used by the sheet it was written for. Each
        // call is therefore followed directly by the command that opens that sheet.
        auto& sheet = static_cast<Sheet&>(d);
        Page& page = (sheet.*pageOf)();
        sheet.SetActivePage(&page);
        meant = RunEventListSession(page, ids, most, general, events, 9 + static_cast<unsigned>(format), 40);
        d.PressButton(IDOK);
      });
    };
    std::vector<TTimedEvent> meant;
    using P = TMapSpecsTimedEventsPage;
    // The ids are matched by position: list, add, edit, remove, remove all, up, down. The town's
    // page calls two of them IdDelete and IdDeleteAll, but they stand in the same places.
    pushSession(
      &TMapSpecsSheet::TimedEventsPage,
      {P::IdList, P::IdAdd, P::IdEdit, P::IdRemove, P::IdRemoveAll, P::IdUp, P::IdDown}, P::MaxEvents,
      [](CDialog& s) -> TEditTimedEventGeneralPage& { return static_cast<TEditTimedEventSheet&>(s).GeneralPage(); },
      mapEvents, meant);
    EXPECT_TRUE(view.OnCmdMsg(EditorCmd::MapSpecifications, nullptr));
    EXPECT_EQ(TModalScript::Pending(), 0u);
    ASSERT_EQ(doc.GetMap()->GetTimedEvents(), meant);

    std::vector<TTownEvent> townMeant;
    using T = TTownPropsTimedEventsPage;
    pushSession(
      &TTownPropsSheet::TimedEventsPage,
      {T::IdList, T::IdAdd, T::IdEdit, T::IdDelete, T::IdDeleteAll, T::IdUp, T::IdDown}, T::MaxEvents,
      [](CDialog& s) -> TEditTimedEventGeneralPage& { return static_cast<TEditTownEventSheet&>(s).GeneralPage(); },
      townEvents, townMeant);
    view.EditObject(nullptr, town);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    auto sameTownEvents = [&](const TGameMap& map) {
      const std::vector<TTownEvent>& stored = dynamic_cast<const TTown*>(map.FindObject(false, town))->GetEvents();
      // With both ends given, equal also compares the lengths, so an event too many or too few is
      // noticed.
      return std::equal(stored.begin(), stored.end(), townMeant.begin(), townMeant.end(), TownEventsEqual);
    };
    EXPECT_TRUE(sameTownEvents(*doc.GetMap()));
    const std::string edited = MapBytes(*doc.GetMap());

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      // The two sessions were confirmed as separate edits, so one Undo would not reach the opened
      // map. Both loops run to the end of the history, and the second round repeats the way from
      // the redone state.
      while (doc.CanUndo())
        doc.Undo();
      EXPECT_TRUE(MapBytes(*doc.GetMap()) == opened) << "undo did not give the opened map";
      EXPECT_FALSE(doc.IsModified());
      while (doc.CanRedo())
        doc.Redo();
      EXPECT_TRUE(MapBytes(*doc.GetMap()) == edited) << "redo did not give the edited map";
    }
    const std::string saved = temp.File("events.ztm");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    TMapDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    EXPECT_EQ(reopened.GetMap()->GetTimedEvents(), meant);
    EXPECT_TRUE(sameTownEvents(*reopened.GetMap()));
    EXPECT_TRUE(MapBytes(*reopened.GetMap()) == edited) << "the saved map reads back differently";
    doc.RemoveView(&view);
  }
}

// The map document: new maps, undo history, saving and opening, autosave ownership.
#include "EditorTest.h"
#include "FileSizeLimit.h"
#include "GzipBytes.h"

#include "Editor/MapDoc.h"
#include "model/MapFile.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/RawOStream.h"
#include "platform/core/TickCount.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Records the hints the document sends.
class THintView : public CView {
public:
  std::vector<std::pair<int, std::intptr_t>> hints;
  std::vector<TTilesChangedHint> tiles;
  void OnUpdate(CView*, std::intptr_t hint, void*) override {
    auto* h = reinterpret_cast<const TUpdateHint*>(hint);
    if (!h)
      return;
    hints.push_back({h->code, h->data});
    if (h->code == TUpdateHint::TilesChanged)
      tiles.push_back(*reinterpret_cast<const TTilesChangedHint*>(h->data));
  }
  int Count(int code) const {
    return static_cast<int>(std::count_if(hints.begin(), hints.end(), [code](auto& h) { return h.first == code; }));
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


std::string Code(int code) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>(static_cast<unsigned>(code) >> (8 * i));
  return bytes;
}

// One edit as the tools make it: a checkpoint, a tile change, the repaint.
void Edit(TMapDoc& doc, int x) {
  doc.Checkpoint();
  doc.GetMap()->GetMutableLevel(0).GetMutableTile(x % 72, 0).SetTerrain(2);
  doc.RepaintTiles(0, x % 72, 0, 1, 1);
}

} // namespace

class MapDocTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
    TMapDoc::SetAutosaveInterval(0);
  }
  // A document with the default new map and a view that records its hints.
  std::unique_ptr<TMapDoc> NewDocument(THintView& view) {
    auto doc = std::make_unique<TMapDoc>();
    doc->AddView(&view);
    if (doc->IsAutosaveOwner() && std::filesystem::exists(doc->GetAutosavePath()))
      TModalScript::PushMessageBox(IDNO);
    EXPECT_TRUE(doc->OnNewDocument());
    return doc;
  }
};

TEST_F(MapDocTest, FirstNewMapIsDefaultWaterOverRockWithFreshChangeIds) {
  THintView view;
  auto doc = NewDocument(view);
  ASSERT_NE(doc->GetMap(), nullptr);
  EXPECT_EQ(doc->GetMap()->GetSize(), 72);
  EXPECT_EQ(doc->GetMap()->GetFormat(), 2);
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  for (int y = 0; y < 72; y += 7)
    for (int x = 0; x < 72; x += 5) {
      EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(x, y).GetTerrain(), 8);
      EXPECT_EQ(doc->GetMap()->GetLevel(1).GetTile(x, y).GetTerrain(), 9);
    }
  EXPECT_FALSE(doc->IsModified()) << "a new map is not a change";
  EXPECT_EQ(view.Count(TUpdateHint::TilesChanged), 0) << "building the map announces nothing";
  EXPECT_EQ(doc->GetCurrentChangeId(), 0);
  doc->Checkpoint();
  EXPECT_EQ(doc->GetCurrentChangeId(), 2) << "the first checkpoint hands out 2";

  // Parameters for one map only: afterwards the defaults again.
  doc->SetNewMapParameters(TNewMapParameters(0, 0, false));
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(doc->GetMap()->GetSize(), 36);
  EXPECT_FALSE(doc->GetMap()->HasUnderground());
  EXPECT_EQ(doc->GetUndoCount(), 0u) << "a new map empties the history";
  EXPECT_EQ(doc->GetNewMapParameters().sizeIndex, 1);

  doc->RepaintTiles(0, 5, 7, 1, 1);
  ASSERT_EQ(view.tiles.size(), 1u);
  EXPECT_EQ(view.tiles[0].left, 5);
  EXPECT_EQ(view.tiles[0].top, 7);
  EXPECT_EQ(view.tiles[0].right, 6);
  EXPECT_EQ(view.tiles[0].bottom, 8);
  EXPECT_TRUE(doc->IsModified());
  doc->RemoveView(&view);
}

// An opened map starts its ids as a new one does: counters left from the map before
// could hand a later state the id of one still in the history, and the editing
// window keeps its obstacle tags per id.
TEST_F(MapDocTest, OpenedMapHandsOutChangeIdsAfresh) {
  THintView view;
  auto doc = NewDocument(view);
  SetMapObjectTemplates(TObjectTypeList());
  const std::string path = temp.File("map.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  for (int x = 0; x < 3; ++x)
    Edit(*doc, x);
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->GetCurrentChangeId(), 0);
  doc->Checkpoint();
  EXPECT_EQ(doc->GetCurrentChangeId(), 2);
  doc->RemoveView(&view);
}

TEST_F(MapDocTest, HistoryKeepsThirtyTwoStatesAndDropsTheOldest) {
  THintView view;
  auto doc = NewDocument(view);
  for (int i = 0; i < 33; ++i)
    Edit(*doc, i);
  EXPECT_EQ(doc->GetUndoCount(), 32u);
  ASSERT_EQ(view.Count(TUpdateHint::UndoDiscarded), 1);
  auto dropped = std::find_if(view.hints.begin(), view.hints.end(), [](auto& h) { return h.first == TUpdateHint::UndoDiscarded; });
  EXPECT_EQ(dropped->second, 0) << "the state before the first edit went";

  int undone = 0;
  while (doc->CanUndo()) {
    doc->Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 32);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(0, 0).GetTerrain(), 2) << "the first edit cannot be undone any more";
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(1, 0).GetTerrain(), 8);
  doc->Undo();  // one more, as a key press may ask: nothing left to undo, nothing happens
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(0, 0).GetTerrain(), 2);
  EXPECT_EQ(view.Count(TUpdateHint::UndoDone), 32);
  while (doc->CanRedo())
    doc->Redo();
  doc->Redo();
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(32, 0).GetTerrain(), 2);
  EXPECT_EQ(view.Count(TUpdateHint::UndoDone), 32);
  EXPECT_EQ(view.Count(TUpdateHint::RedoDone), 32);

  // A new edit after an undo drops the redo entry first.
  doc->Undo();
  std::size_t before = view.hints.size();
  Edit(*doc, 40);
  EXPECT_FALSE(doc->CanRedo());
  ASSERT_GT(view.hints.size(), before + 1);
  EXPECT_EQ(view.hints[before].first, TUpdateHint::UndoDiscarded);
  doc->RemoveView(&view);
}

TEST_F(MapDocTest, ModifiedFlagFollowsTheSavedState) {
  THintView view;
  auto doc = NewDocument(view);
  // Edit, save, edit, undo: clear again; redo sets it.
  Edit(*doc, 1);
  doc->SetModifiedFlag(false); // what a successful save does
  Edit(*doc, 2);
  EXPECT_TRUE(doc->IsModified());
  doc->Undo();
  EXPECT_FALSE(doc->IsModified());
  doc->Redo();
  EXPECT_TRUE(doc->IsModified());

  // Save, undo, undo, save, redo: the redo sets it.
  doc->SetModifiedFlag(false);
  doc->Undo();
  doc->Undo();
  doc->SetModifiedFlag(false);
  doc->Redo();
  EXPECT_TRUE(doc->IsModified());
  doc->Undo();
  EXPECT_FALSE(doc->IsModified());

  // A saved state dropped as a redo entry is never reached again.
  Edit(*doc, 4);
  doc->SetModifiedFlag(false);
  doc->Undo();
  Edit(*doc, 5);
  while (doc->CanUndo()) {
    doc->Undo();
    EXPECT_TRUE(doc->IsModified());
  }
  while (doc->CanRedo()) {
    doc->Redo();
    EXPECT_TRUE(doc->IsModified());
  }

  // Thirty-two edits after a save: the saved state is the oldest entry, then gone.
  doc->SetModifiedFlag(false);
  for (int i = 0; i < 32; ++i)
    Edit(*doc, i);
  EXPECT_EQ(doc->GetSavedPosition(), 0u);
  Edit(*doc, 50);
  EXPECT_EQ(doc->GetSavedPosition(), TMapDoc::MaxUndoEntries);
  doc->RemoveView(&view);
}

TEST_F(MapDocTest, UnknownFormatCodeIsReportedWithFoundAndExpected) {
  THintView view;
  auto doc = NewDocument(view);
  std::stringbuf data(Code(7));
  try {
    doc->ReadMap(data);
    FAIL() << "a code of 7 was accepted";
  } catch (const TMapDocInvalidFileVersion& e) {
    EXPECT_EQ(e.found, 7);
    EXPECT_EQ(e.expected, 28);
  }

  std::string path = temp.File("old.ztm");
  std::ofstream(path, std::ios::binary) << Gzip(Code(7) + "body");
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->OnOpenDocument(path));
  EXPECT_EQ(SeenBoxTexts().back(), "The map file has format 7, but this editor reads format 28.");
  EXPECT_EQ(doc->GetMap(), nullptr);
  EXPECT_FALSE(doc->IsModified()) << "nothing is left that could be saved";

  // A damaged body (or any failure of the reader) is a load failure.
  std::ofstream(path, std::ios::binary) << Code(28) << "\x01";
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->OnOpenDocument(path));
  EXPECT_EQ(SeenBoxTexts().back(), "The map file could not be loaded.");
  doc->RemoveView(&view);
}

TEST_F(MapDocTest, FailedSaveKeepsTheOldFile) {
  THintView view;
  auto doc = NewDocument(view);
  Edit(*doc, 3);
  std::string path = temp.File("kept.ztm");
  const std::string old(4096, 'o');
  std::ofstream(path, std::ios::binary) << old;

  TModalScript::PushMessageBox(IDOK);
  bool saved_ok = true;
  WithFileSizeLimit(64, [&] { saved_ok = doc->OnSaveDocument(path); });

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(TModalScript::SeenMessageBoxes().size(), 1u) << "the failure is reported";
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_TRUE(doc->IsModified()) << "an unsaved map stays modified";
  int files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.Path()))
    ++files;
  EXPECT_EQ(files, 3) << "no half-written file is left beside it (tmp, home, the map)";
  doc->RemoveView(&view);
}

TEST_F(MapDocTest, AutosavePathAndMutexName) {
  std::string path = TMapDoc::BuildAutosavePath(".ztm");
  EXPECT_EQ(path, temp.File("tmp") + "/quorvane-" + std::to_string(::getuid()) + "/autosave.ztm");
  EXPECT_EQ(TMapDoc::BuildAutosaveMutexName("C:\\Temp\\autosave.ztm"), "c:/temp/autosave.ztm mutex");
  {
    TScopedEnv noTemp("TMPDIR", temp.File("missing/deeper"));
    EXPECT_EQ(TMapDoc::BuildAutosavePath(".ztm"), "autosave.ztm") << "without a temporary folder: relative";
  }
}

TEST_F(MapDocTest, OneDocumentOwnsTheAutosaveFileAndHandsItOn) {
  auto first = std::make_unique<TMapDoc>();
  auto second = std::make_unique<TMapDoc>();
  EXPECT_TRUE(first->IsAutosaveOwner());
  EXPECT_FALSE(second->IsAutosaveOwner());
  EXPECT_EQ(first->GetAutosavePath(), second->GetAutosavePath());

  // The owner deletes the file as it ends; the waiting document takes over.
  std::ofstream(first->GetAutosavePath()) << "left over";
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(second->GetAutosavePath()));
  EXPECT_TRUE(WaitFor([&] { return second->IsAutosaveOwner(); }));

  // A document that is not the owner leaves the file alone.
  auto third = std::make_unique<TMapDoc>();
  EXPECT_FALSE(third->IsAutosaveOwner());
  std::ofstream(third->GetAutosavePath()) << "the owner's";
  third.reset();
  EXPECT_TRUE(std::filesystem::exists(second->GetAutosavePath()));
}

#ifdef QV_MUTEX_HOLDER
TEST_F(MapDocTest, AnotherProcessHoldingTheMutexKeepsOwnershipUntilItEnds) {
  FILE* holder = HoldAutosaveMutexInAnotherProcess();
  ASSERT_NE(holder, nullptr) << "the other process never took the mutex";

  THintView view;
  std::ofstream(TMapDoc::BuildAutosavePath(".ztm")) << "from a crashed editor";
  auto doc = std::make_unique<TMapDoc>();
  doc->AddView(&view);
  EXPECT_FALSE(doc->IsAutosaveOwner());
  // Not the owner: no offer to reopen, a new map at once.
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_TRUE(SeenBoxTexts().empty());

  ::pclose(holder); // its standard input closes: it lets go and ends
  EXPECT_TRUE(WaitFor([&] { return doc->IsAutosaveOwner(); }));
  doc->RemoveView(&view);
}
#endif

TEST_F(MapDocTest, AutosaveKeepsItsScheduleAndTheModifiedFlag) {
  auto owner = std::make_unique<TMapDoc>();
  auto other = std::make_unique<TMapDoc>();
  ASSERT_TRUE(owner->IsAutosaveOwner());
  THintView view;
  other->AddView(&view);
  ASSERT_TRUE(other->OnNewDocument());
  std::uint32_t start = other->GetAutosaveTick();

  TMapDoc::SetAutosaveInterval(0);
  other->CheckAutosaveAt(start + 3600000);
  EXPECT_EQ(other->GetAutosaveTick(), start) << "interval 0: nothing is due";

  TMapDoc::SetAutosaveInterval(5);
  other->CheckAutosaveAt(start + 4 * 60000);
  EXPECT_EQ(other->GetAutosaveTick(), start);
  other->CheckAutosaveAt(start + 7 * 60000);
  EXPECT_EQ(other->GetAutosaveTick(), start + 5 * 60000) << "the next copy is due three minutes later";
  other->SetToolOperationPending(true);
  other->CheckAutosaveAt(start + 20 * 60000);
  EXPECT_EQ(other->GetAutosaveTick(), start + 5 * 60000) << "a stroke in progress postpones it";
  other->SetToolOperationPending(false);
  EXPECT_FALSE(std::filesystem::exists(other->GetAutosavePath())) << "only the owner writes";
  TMapDoc::SetAutosaveInterval(0);
  other->RemoveView(&view);
}

// A new map, an open and a save each start the interval again: the map on screen
// was just made or is as stored, so no copy is due straight after.
TEST_F(MapDocTest, AutosaveIntervalStartsAgainAtEachNewOpenAndSave) {
  THintView view;
  auto doc = NewDocument(view);
  SetMapObjectTemplates(TObjectTypeList());
  const std::string path = temp.File("map.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  TMapDoc::SetAutosaveInterval(1);
  const struct {
    const char* what;
    std::function<bool()> act;
  } cases[] = {{"new", [&] { return doc->OnNewDocument(); }},
               {"open", [&] { return doc->OnOpenDocument(path); }},
               {"save", [&] { return doc->OnSaveDocument(path); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A check dated before the schedule puts its phase minutes back.
    doc->CheckAutosaveAt(doc->GetAutosaveTick() - 120000);
    ASSERT_GE(GetTickCount() - doc->GetAutosaveTick(), 120000u);
    ASSERT_TRUE(c.act());
    EXPECT_LT(GetTickCount() - doc->GetAutosaveTick(), 60000u);
  }
  TMapDoc::SetAutosaveInterval(0);
  doc->RemoveView(&view);
}

// The copy is written beside, never over, the user's file: the map keeps its file,
// name and title, and its modified flag as it was, clear or set; a copy that fails
// keeps the earlier one.
TEST_F(MapDocTest, AutosaveLeavesTheMapsFileTitleAndModifiedFlag) {
  THintView view;
  auto doc = NewDocument(view);
  ASSERT_TRUE(doc->IsAutosaveOwner());
  SetMapObjectTemplates(TObjectTypeList());
  const std::string path = temp.File("mine.ztm");
  ASSERT_TRUE(doc->DoSave(path, true));
  const std::string saved = ReadFile(path);
  const std::string title = doc->GetTitle();
  ASSERT_FALSE(doc->IsModified());

  RunDueAutosave(*doc);
  ASSERT_TRUE(std::filesystem::exists(doc->GetAutosavePath()));
  EXPECT_FALSE(doc->IsModified()) << "a saved map stays saved";

  Edit(*doc, 3);
  std::filesystem::remove(doc->GetAutosavePath());
  RunDueAutosave(*doc);
  ASSERT_TRUE(std::filesystem::exists(doc->GetAutosavePath()));
  EXPECT_TRUE(doc->IsModified()) << "the copy is not the user's save";
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), title);
  EXPECT_EQ(ReadFile(path), saved) << "the user's file holds what the user saved";
  {
    TMapDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(doc->GetAutosavePath()));
    EXPECT_EQ(copy.GetMap()->GetLevel(0).GetTile(3, 0).GetTerrain(), 2);
  }

  // A copy that cannot be written (the disk is full) is reported and leaves the
  // earlier copy whole: it is what a crash would bring back.
  const std::string copy = ReadFile(doc->GetAutosavePath());
  Edit(*doc, 4);
  TModalScript::PushMessageBox(IDOK);
  WithFileSizeLimit(64, [&] { RunDueAutosave(*doc); });
  EXPECT_EQ(TModalScript::SeenMessageBoxes().size(), 1u) << "the failure is reported";
  EXPECT_EQ(ReadFile(doc->GetAutosavePath()), copy);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), title);
  EXPECT_EQ(ReadFile(path), saved);
  const auto folder = std::filesystem::path(doc->GetAutosavePath()).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
  doc->RemoveView(&view);
}

// The idle-time check reaches every live document, and only live ones.
TEST_F(MapDocTest, IdleTimeAutosaveWritesTheCopyOfEachLiveDocument) {
  THintView view;
  auto doc = NewDocument(view);
  ASSERT_TRUE(doc->IsAutosaveOwner());
  SetMapObjectTemplates(TObjectTypeList());
  Edit(*doc, 3);
  TMapDoc::SetAutosaveInterval(1);
  // A check dated two minutes before the map began puts the schedule's phase at
  // least that far back, so the idle check that follows finds a copy due.
  doc->CheckAutosaveAt(doc->GetAutosaveTick() - 120000);
  ASSERT_GE(GetTickCount() - doc->GetAutosaveTick(), 120000u);
  ASSERT_TRUE(std::filesystem::exists(doc->GetAutosavePath()));
  std::filesystem::remove(doc->GetAutosavePath());
  CheckAllAutosaves();
  ASSERT_TRUE(std::filesystem::exists(doc->GetAutosavePath()));
  EXPECT_TRUE(doc->IsModified()) << "the copy is not the user's save";
  {
    TMapDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(doc->GetAutosavePath()));
    EXPECT_EQ(copy.GetMap()->GetLevel(0).GetTile(3, 0).GetTerrain(), 2);
  }
  doc->RemoveView(&view);
  doc.reset();
  EXPECT_FALSE(std::filesystem::exists(TMapDoc::BuildAutosavePath(".ztm"))) << "a normal end deletes the copy";
  CheckAllAutosaves();
  TMapDoc::SetAutosaveInterval(0);
  ResetMapObjectTemplates();
}

// Saving and opening maps through the document on the demo data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Editor/MapDoc.h"
#include "EditorDemoData.h"
#include "GzipBytes.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/MessageBox.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MapDocFileTest : public TDemoDataTest {};

TEST_F(MapDocFileTest, SavedMapOpensAgainAndSavesTheSameBytes) {
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.Checkpoint();
  doc.GetMap()->GetMutableLevel(0).GetMutableTile(5, 0).SetTerrain(2);
  doc.RepaintTiles(0, 5, 0, 1, 1);
  const std::string first = temp.File("first.ztm");
  ASSERT_TRUE(doc.OnSaveDocument(first));
  EXPECT_FALSE(doc.IsModified());

  TMapDoc other;
  ASSERT_TRUE(other.OnOpenDocument(first));
  ASSERT_NE(other.GetMap(), nullptr);
  EXPECT_EQ(other.GetMap()->GetLevel(0).GetTile(5, 0).GetTerrain(), 2);
  const std::string second = temp.File("second.ztm");
  ASSERT_TRUE(other.OnSaveDocument(second));
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

// A map file in any shape a stream may bring it opens as the map that was saved: not
// compressed, with or without bytes behind it; a gzip header with every optional field;
// a second member or other bytes behind the first; a wrong CRC or length in the
// trailer; the member's end on and around the reader's block boundaries.
TEST_F(MapDocFileTest, MapsInEveryShapeOpenAsSaved) {
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc doc;
  doc.SetNewMapParameters(TNewMapParameters(2, 1, true));
  ASSERT_TRUE(doc.OnNewDocument());
  const std::string first = temp.File("first.ztm");
  ASSERT_TRUE(doc.OnSaveDocument(first));
  const std::string saved = ReadBytes(first);
  const std::string plain = Gunzip(saved);
  auto withFields = [&](unsigned char flags, const std::string& fields) {
    std::string bytes = saved;
    bytes[3] = static_cast<char>(flags);
    return bytes.insert(10, fields);
  };
  auto trailerFlipped = [&](std::size_t fromEnd) {
    std::string bytes = saved;
    bytes[bytes.size() - fromEnd] ^= 0x55;
    return bytes;
  };
  std::vector<std::string> shapes = {
      plain,
      plain + "more",
      withFields(0x1e, std::string("\x03\0xyzname.ztm\0comment\0\x01\x02", 24)),
      saved + saved,
      saved + std::string(700, 'q'),
      trailerFlipped(8),  // CRC
      trailerFlipped(1),  // length
  };
  for (const std::size_t boundary : {16384u, 32768u})
    for (int offset = -9; offset <= 9; ++offset) {
      const std::size_t extra = boundary + offset - saved.size() - 2;
      shapes.push_back(withFields(0x04, std::string{static_cast<char>(extra & 0xff), static_cast<char>(extra >> 8)} +
                                            std::string(extra, 'e')));
    }
  const std::string path = temp.File("shape.ztm");
  const std::string second = temp.File("second.ztm");
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    std::ofstream(path, std::ios::binary) << shapes[i];
    TMapDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_TRUE(other.OnSaveDocument(second));
    EXPECT_TRUE(ReadBytes(second) == saved);
  }
}

// A copy left behind by an editor that ended without closing, offered at the first
// new map of the next one.
TEST_F(MapDocFileTest, LeftOverAutosaveCopyIsOfferedAtTheFirstNewMap) {
  TMapDoc::SetAutosaveInterval(0);
  const std::string saved = temp.File("crashed.ztm");
  {
    TMapDoc crashed;
    crashed.SetNewMapParameters(TNewMapParameters(2, 0, false));
    ASSERT_TRUE(crashed.OnNewDocument());
    crashed.Checkpoint();
    crashed.GetMap()->GetMutableLevel(0).GetMutableTile(3, 4).SetTerrain(2);
    crashed.RepaintTiles(0, 3, 4, 1, 1);
    ASSERT_TRUE(crashed.OnSaveDocument(saved));
  }
  const std::string autosave = TMapDoc::BuildAutosavePath(".ztm");
  std::filesystem::copy_file(saved, autosave);

  // Reopened, the map exists nowhere but in the autosave copy, which goes when this
  // editor ends: leaving must ask whether to save it.
  {
    TMapDoc doc;
    ASSERT_TRUE(doc.IsAutosaveOwner());
    TModalScript::PushMessageBox(IDYES);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_NE(doc.GetMap(), nullptr);
    EXPECT_EQ(doc.GetMap()->GetSize(), 36);
    EXPECT_EQ(doc.GetMap()->GetLevel(0).GetTile(3, 4).GetTerrain(), 2);
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(doc.IsModified()) << "the recovered map is not saved anywhere";
    TModalScript::PushMessageBox(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified()) << "closing asks first";
    doc.SetModifiedFlag(false);
  }
  EXPECT_FALSE(std::filesystem::exists(autosave)) << "a normal end removes the copy";
}

// A copy that cannot be read is reported, and the editor goes on with a new map
// instead of ending up without a document (and so without a window).
TEST_F(MapDocFileTest, UnreadableAutosaveCopyEndsWithANewMap) {
  TMapDoc::SetAutosaveInterval(0);
  std::ofstream(TMapDoc::BuildAutosavePath(".ztm"), std::ios::binary) << "not a map";
  TMapDoc doc;
  ASSERT_TRUE(doc.IsAutosaveOwner());
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushMessageBox(IDOK);
  EXPECT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(SeenBoxTexts().size(), 2u) << "the offer, then the load failure";
  ASSERT_NE(doc.GetMap(), nullptr);
  EXPECT_EQ(doc.GetMap()->GetSize(), 72);
  EXPECT_FALSE(doc.IsModified());
}

#ifdef QV_MUTEX_HOLDER
// The other editor dies and leaves its copy while this one runs: taking the file over
// must neither overwrite nor delete that copy; it is offered at this editor's next
// new map, or, if there is none, by the next editor to start.
TEST_F(MapDocFileTest, CopyOfAnEditorThatDiedWhileThisOneRanIsOfferedNotOverwritten) {
  const std::string autosave = TMapDoc::BuildAutosavePath(".ztm");
  auto edit = [](TMapDoc& doc, int x) {
    doc.Checkpoint();
    doc.GetMap()->GetMutableLevel(0).GetMutableTile(x, 0).SetTerrain(2);
    doc.RepaintTiles(0, x, 0, 1, 1);
  };
  std::string crashedBytes;
  {
    auto crashed = std::make_unique<TMapDoc>();
    ASSERT_TRUE(crashed->OnNewDocument());
    edit(*crashed, 3);
    ASSERT_TRUE(crashed->OnSaveDocument(temp.File("crashed.ztm")));
    crashedBytes = ReadBytes(temp.File("crashed.ztm"));
  }
  for (bool newMapAfterwards : {false, true}) {
    SCOPED_TRACE(newMapAfterwards ? "a new map afterwards" : "ends at once");
    FILE* holder = HoldAutosaveMutexInAnotherProcess();
    ASSERT_NE(holder, nullptr) << "the other process never took the mutex";
    auto doc = std::make_unique<TMapDoc>();
    ASSERT_FALSE(doc->IsAutosaveOwner());
    ASSERT_TRUE(doc->OnNewDocument());
    edit(*doc, 9);

    std::ofstream(autosave, std::ios::binary) << crashedBytes;
    ::pclose(holder); // ends without deleting its copy, as a killed editor does
    ASSERT_TRUE(WaitFor([&] { return doc->IsAutosaveOwner(); }));
    RunDueAutosave(*doc);
    EXPECT_EQ(ReadBytes(autosave), crashedBytes) << "the copy was overwritten";
    if (newMapAfterwards) {
      doc->SetModifiedFlag(false);
      // The new map asked for was a random one; the copy taken instead ends that request.
      TNewMapParameters asked(0, 0, false);
      asked.randomOptions = std::make_unique<TRandomMapOptions>(TRandomMapOptions{2, 2, 0, 0, 0, 0});
      doc->SetNewMapParameters(asked);
      TModalScript::PushMessageBox(IDYES);
      ASSERT_TRUE(doc->OnNewDocument());
      ASSERT_EQ(SeenBoxTexts().size(), 1u);
      EXPECT_EQ(SeenBoxTexts()[0], EditorText::Row<137>.c_str());
      EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(3, 0).GetTerrain(), 2) << "the recovered map";
      EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(9, 0).GetTerrain(), 8);
      // The new map that a failed open falls back to is the default empty one.
      EXPECT_EQ(doc->GetNewMapParameters().randomOptions, nullptr);
      EXPECT_EQ(doc->GetNewMapParameters().sizeIndex, 1);
      EXPECT_EQ(doc->GetNewMapParameters().format, 2);
      doc->SetModifiedFlag(false);
      doc.reset();
      EXPECT_FALSE(std::filesystem::exists(autosave)) << "once offered, it is this editor's copy";
    } else {
      doc.reset();
      EXPECT_EQ(ReadBytes(autosave), crashedBytes) << "the copy was deleted";
    }
  }
}
#endif

} // namespace

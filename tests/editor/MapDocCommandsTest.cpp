// The document's text export and import commands and its random maps, on the demo data.
#include "EditorDemoData.h"
#include "FileSizeLimit.h"

#include "Editor/MapDoc.h"
#include "Editor/MapDocTexts.h"
#include "Editor/MapGenerationProgressDlg.h"
#include "Editor/MapValidation.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "Editor/rmg/AbstractGenerator.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/MapEvents.h"
#include "model/MapLevel.h"
#include "model/MapObjects.h"
#include "model/ObjectType.h"
#include "model/Town.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MapDocCommandsTest : public TArchiveShapesTest {
protected:
  // A new empty map of the smallest size.
  static void NewSmallMap(TMapDoc& doc) {
    doc.SetNewMapParameters(TNewMapParameters(2, 0, false));
    ASSERT_TRUE(doc.OnNewDocument());
  }
  // A new map the generator makes through File New, from `seed` where one is given;
  // no box may show.
  static void NewRandomMap(TMapDoc& doc, int format, int sizeIndex, bool twoLevels, const TRandomMapOptions& options,
                           std::optional<std::uint32_t> seed = std::nullopt) {
    static std::uint32_t clock = 0;
    if (seed) {
      clock = *seed;
      set_generator_clock([] { return clock; });
    }
    TNewMapParameters parameters(format, sizeIndex, twoLevels);
    parameters.randomOptions = std::make_unique<TRandomMapOptions>(options);
    doc.SetNewMapParameters(parameters);
    const bool made = doc.OnNewDocument();
    set_generator_clock(nullptr);
    ASSERT_TRUE(made);
    ASSERT_TRUE(SeenBoxTexts().empty());
    ASSERT_NE(doc.GetMap(), nullptr);
  }
  void Export(TMapDoc& doc, const std::string& path) {
    TModalScript::PushFileDialog(path);
    doc.OnExportTexts();
  }
};

TEST(TextFileNames, ShortExtensionsAreReplacedLongOnesKept) {
  struct TCase {
    const char* title;
    const char* proposed;
  } cases[] = {{"Forest.ztm", "Forest.txt"},
               {"Route 1.25 final", "Route 1.25 final.txt"},
               {"My map", "My map.txt"},
               {"a.b", "a.txt"},
               {"trailing.", "trailing.txt"},
               {"four.abcd", "four.abcd.txt"}};
  for (const TCase& c : cases)
    EXPECT_EQ(ProposedTextFileName(c.title, "txt"), c.proposed) << c.title;
}

// Export asks where to save (a new name may be typed, a file there is asked about),
// import which existing file to read; both offer the map's name with the text ending
// and list text files first.
TEST_F(MapDocCommandsTest, ExportOffersASaveDialogAndImportAnOpenOne) {
  TMapDoc doc;
  NewSmallMap(doc);
  doc.SetTitle("Forest.ztm");
  const struct {
    void (TMapDoc::*command)();
    bool open;
  } cases[] = {{&TMapDoc::OnExportTexts, false}, {&TMapDoc::OnImportTexts, true}};
  for (const auto& c : cases) {
    TModalScript::PushFileDialog(std::nullopt);
    (doc.*c.command)();
    ASSERT_FALSE(TModalScript::SeenFileDialogs().empty());
    EXPECT_EQ(TModalScript::SeenFileDialogs().back().open, c.open);
    EXPECT_EQ(TModalScript::SeenFileDialogs().back().fileName, "Forest.txt");
    EXPECT_EQ(TModalScript::SeenFileDialogs().back().filter, "Text Files (*.txt);;All Files (*.*)");
  }
}

TEST_F(MapDocCommandsTest, ExportedTextsImportBackAsOneUndoStep) {
  TMapDoc doc;
  NewSmallMap(doc);
  doc.GetMap()->SetName("Exported name");
  const std::string path = temp.File("texts.txt");
  Export(doc, path);
  EXPECT_NE(ReadBytes(path).find("Exported name"), std::string::npos);
  EXPECT_TRUE(SeenBoxTexts().empty()) << "no message on success";
  // A name as long as a folder entry may be: the file written first beside it must fit too.
  const std::string longest = temp.File(std::string(251, 'n') + ".txt");
  Export(doc, longest);
  EXPECT_NE(ReadBytes(longest).find("Exported name"), std::string::npos);
  EXPECT_TRUE(SeenBoxTexts().empty()) << "no message on success";

  doc.GetMap()->SetName("Changed");
  doc.SetModifiedFlag(false);
  const std::size_t undo = doc.GetUndoCount();
  TModalScript::PushFileDialog(path);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(doc.GetMap()->GetName(), "Exported name");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoCount(), undo + 1);
  EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<140>.c_str(), path.c_str()));
  doc.Undo();
  EXPECT_EQ(doc.GetMap()->GetName(), "Changed");
  EXPECT_FALSE(doc.IsModified()) << "undone to the map as saved";
}

// Texts of every byte of the code page go to a file whose name and folder are any
// bytes (not UTF-8, a leading dash, a line break, a bare dot) and come back whole.
TEST_F(MapDocCommandsTest, TextFilesOfAnyNameHoldEveryByte) {
  TMapDoc doc;
  NewSmallMap(doc);
  std::string highBytes;
  for (int c = 0x80; c < 0x100; ++c)
    highBytes += char(c);
  doc.GetMap()->SetName(highBytes.substr(98));
  doc.GetMap()->SetDescription(highBytes + "\n" + highBytes.substr(0, 100));
  const auto exportOf = [](const TGameMap& map) {
    std::ostringstream out;
    map.ExportText(out);
    return out.str();
  };
  const std::string exported = exportOf(*doc.GetMap());
  const std::string folder = temp.File("texts \xFF\x81\n -x") + "/";
  std::filesystem::create_directories(folder);
  for (const std::string name : {"-t \xFF\x8D.txt", "\n.txt", " \xA0.txt", "\x9D\x98 ."}) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string path = folder + name;
    Export(doc, path);
    EXPECT_EQ(ReadBytes(path), exported);
    doc.GetMap()->SetName("x");
    doc.GetMap()->SetDescription("y");
    TModalScript::PushFileDialog(path);
    TModalScript::PushMessageBox(IDOK);
    doc.OnImportTexts();
    EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<140>.c_str(), PathToText(path).c_str()));
    EXPECT_EQ(exportOf(*doc.GetMap()), exported);
  }
}

// A refused file leaves the map, its saved mark and its undo and redo steps as they were.
TEST_F(MapDocCommandsTest, TextsOfAnotherMapAreRefusedLeavingTheMapAndItsHistory) {
  TMapDoc other;
  NewSmallMap(other);
  TRumor rumor;
  rumor.Assign("Whisper", "Something");
  other.GetMap()->SetRumors({rumor});
  const std::string path = temp.File("other.txt");
  Export(other, path);

  TMapDoc doc;
  NewSmallMap(doc);
  // A step taken and undone: the map is as saved, and the step can be redone.
  doc.Checkpoint();
  doc.GetMap()->SetName("Mine");
  doc.SetModifiedFlag(true);
  doc.Undo();
  const std::string before = MapBytes(*doc.GetMap());
  TModalScript::PushFileDialog(path);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<139>.c_str(), path.c_str()));
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().type & MB_ICONSTOP, MB_ICONSTOP);
  EXPECT_TRUE(MapBytes(*doc.GetMap()) == before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetUndoCount(), 1u);
  ASSERT_TRUE(doc.CanRedo());
  doc.Redo();
  EXPECT_EQ(doc.GetMap()->GetName(), "Mine");
}

// A named pipe nobody writes to, chosen directly or through a link, is refused at once
// as texts that do not fit the map.
TEST_F(MapDocCommandsTest, ANamedPipeIsRefusedAtOnce) {
  TMapDoc doc;
  NewSmallMap(doc);
  doc.GetMap()->SetName("Mine");
  const std::string pipe = temp.File("pipe.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string link = temp.File("link.txt");
  std::filesystem::create_symlink(pipe, link);
  for (const std::string& path : {pipe, link}) {
    SCOPED_TRACE(path);
    TModalScript::PushFileDialog(path);
    TModalScript::PushMessageBox(IDOK);
    EXPECT_FALSE(HeldByPipe(pipe, [&] { doc.OnImportTexts(); })) << "the import waited for a writer";
    EXPECT_EQ(SeenBoxTexts().back(), FormatCString(EditorText::Row<139>.c_str(), path.c_str()));
    EXPECT_EQ(doc.GetMap()->GetName(), "Mine");
    EXPECT_EQ(doc.GetUndoCount(), 0u);
  }
}

TEST_F(MapDocCommandsTest, FilesThatCannotBeOpenedAreReportedAndCancelDoesNothing) {
  TMapDoc doc;
  NewSmallMap(doc);
  const std::size_t seen = SeenBoxTexts().size();
  // Cancelled dialogs: nothing happens.
  TModalScript::PushFileDialog(std::nullopt);
  doc.OnExportTexts();
  TModalScript::PushFileDialog(std::nullopt);
  doc.OnImportTexts();
  EXPECT_EQ(SeenBoxTexts().size(), seen);

  const std::string missingFolder = temp.File("no such folder/texts.txt");
  TModalScript::PushFileDialog(missingFolder);
  TModalScript::PushMessageBox(IDOK);
  doc.OnExportTexts();
  EXPECT_EQ(SeenBoxTexts().back().rfind("Failed to save document", 0), 0u) << SeenBoxTexts().back();
  TModalScript::PushFileDialog(temp.File("missing.txt"));
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(SeenBoxTexts().size(), seen + 2);
  EXPECT_EQ(SeenBoxTexts().back().rfind("Failed to open document", 0), 0u) << SeenBoxTexts().back();
  EXPECT_EQ(doc.GetUndoCount(), 0u);
  EXPECT_FALSE(doc.IsModified());

  // A folder of the chosen name cannot be replaced by the written file: reported, and
  // nothing is left beside it.
  const std::string folder = temp.File("folder.txt");
  std::filesystem::create_directory(folder);
  TModalScript::PushFileDialog(folder);
  TModalScript::PushMessageBox(IDOK);
  doc.OnExportTexts();
  EXPECT_EQ(SeenBoxTexts().size(), seen + 3);
  EXPECT_EQ(SeenBoxTexts().back().rfind("Failed to save document", 0), 0u) << SeenBoxTexts().back();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
    EXPECT_EQ(entry.path().filename().string().find("exporting"), std::string::npos) << entry.path();
}

// An export that fails half way (here: the file system refuses to grow a file past
// 64 bytes) is reported and leaves an earlier file of that name as it was.
TEST_F(MapDocCommandsTest, FailedExportKeepsTheEarlierFile) {
  TMapDoc doc;
  NewSmallMap(doc);
  doc.GetMap()->SetDescription(std::string(300, 'd'));
  const std::string path = temp.File("texts.txt");
  const std::string earlier(4096, 'e');
  std::ofstream(path, std::ios::binary) << earlier;

  TModalScript::PushFileDialog(path);
  TModalScript::PushMessageBox(IDOK);
  WithFileSizeLimit(64, [&] { doc.OnExportTexts(); });

  ASSERT_EQ(SeenBoxTexts().size(), 1u) << "the failure is reported";
  EXPECT_EQ(SeenBoxTexts().back(), "Failed to save document " + path + ".\n\n" + path + ": failure");
  EXPECT_TRUE(ReadBytes(path) == earlier) << "the earlier file was damaged";
  int files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.Path()))
    ++files;
  EXPECT_EQ(files, 3) << "nothing half-written is left beside it (tmp, home, the file)";

  // A read-only file is refused rather than replaced.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  TModalScript::PushFileDialog(path);
  TModalScript::PushMessageBox(IDOK);
  doc.OnExportTexts();
  ASSERT_EQ(SeenBoxTexts().size(), 2u);
  EXPECT_EQ(SeenBoxTexts().back().rfind("Failed to save document", 0), 0u) << SeenBoxTexts().back();
  EXPECT_TRUE(ReadBytes(path) == earlier) << "the read-only file was replaced";

  // Otherwise the export replaces the file.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  Export(doc, path);
  EXPECT_NE(ReadBytes(path).find(std::string(300, 'd')), std::string::npos);
  EXPECT_EQ(SeenBoxTexts().size(), 2u);
}

// A map the user opened from the autosave file and saved there is the user's
// file now: the autosave neither writes unsaved changes into it nor deletes it
// when the editor ends.
TEST_F(MapDocCommandsTest, AutosaveFileOpenedAndSavedAsTheMapIsKept) {
  auto doc = std::make_unique<TMapDoc>();
  NewSmallMap(*doc);
  ASSERT_TRUE(doc->IsAutosaveOwner());
  const std::string path = doc->GetAutosavePath();
  ASSERT_TRUE(doc->OnSaveDocument(path));  // as a crashed editor's copy
  ASSERT_TRUE(doc->OnOpenDocument(path));
  doc->SetPathName(path, false);
  doc->GetMap()->SetName("Saved");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  const std::string saved = ReadBytes(path);

  doc->GetMap()->SetName("Not saved");
  doc->SetModifiedFlag();
  RunDueAutosave(*doc);
  EXPECT_TRUE(ReadBytes(path) == saved) << "an unsaved change went into the user's file";
  EXPECT_TRUE(doc->IsModified());

  doc.reset();
  EXPECT_TRUE(ReadBytes(path) == saved) << "the saved map was deleted at the end";
  std::filesystem::remove(path);
}

// Saved there by the user, the autosave file stays the user's map after another map
// takes its place in the window: no copy of the next map goes over it, and the end of
// the editor keeps it.
TEST_F(MapDocCommandsTest, AutosaveFileSavedAsTheMapIsKeptAfterAnotherMap) {
  for (bool openAnother : {true, false}) {
    SCOPED_TRACE(openAnother ? "another file opened" : "a new map");
    auto doc = std::make_unique<TMapDoc>();
    NewSmallMap(*doc);
    ASSERT_TRUE(doc->IsAutosaveOwner());
    const std::string path = doc->GetAutosavePath();
    const std::string other = temp.File("other.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(other));
    doc->GetMap()->SetName("Saved");
    ASSERT_TRUE(doc->DoSave(path));
    const std::string saved = ReadBytes(path);

    if (openAnother) {
      ASSERT_TRUE(doc->OnOpenDocument(other));
      doc->SetPathName(other, false);
    } else {
      NewSmallMap(*doc);
    }
    doc->GetMap()->SetName("Not saved");
    doc->SetModifiedFlag();
    RunDueAutosave(*doc);
    EXPECT_TRUE(ReadBytes(path) == saved) << "a copy of the next map went over the user's file";

    doc.reset();
    EXPECT_TRUE(ReadBytes(path) == saved) << "the saved map was deleted at the end";
    std::filesystem::remove(path);
  }
}

TEST_F(MapDocCommandsTest, RandomMapIsReadBackInItsFormatAndSaves) {
  struct TCase {
    int format, sizeIndex;
    bool twoLevels;
    int computers, water, monsters;
  } cases[] = {{0, 0, false, 0, 0, -1}, {1, 1, true, 1, 1, 0}, {2, 1, true, 1, 2, 1}, {2, 2, false, 1, 3, 0},
               {1, 3, false, 2, 2, -1}, {0, 2, true, 0, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.sizeIndex << " " << c.twoLevels << " water " << c.water
                                    << " monsters " << c.monsters);
    TMapDoc doc;
    ASSERT_NO_FATAL_FAILURE(
        NewRandomMap(doc, c.format, c.sizeIndex, c.twoLevels, {2, 2, c.computers, c.computers, c.water, c.monsters}));
    // Read back through the map file of its own format.
    EXPECT_EQ(doc.GetMap()->GetFormat(), c.format);
    EXPECT_EQ(doc.GetMap()->GetSizeIndex(), c.sizeIndex);
    EXPECT_EQ(doc.GetMap()->HasUnderground(), c.twoLevels);
    EXPECT_GE(doc.GetMap()->GetPlayerCount(), 2u);
    EXPECT_GE(doc.GetMap()->GetTownCount(), 2u);
    EXPECT_TRUE(doc.IsModified()) << "a generated map has not been saved";
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_EQ(doc.GetNewMapParameters().randomOptions, nullptr) << "the next new map is empty again";

    const std::string first = temp.File("random.ztm");
    ASSERT_TRUE(doc.OnSaveDocument(first));
    TMapDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(first));
    EXPECT_EQ(reopened.GetMap()->GetFormat(), c.format);
    EXPECT_EQ(reopened.GetMap()->GetLevel(0).GetSlotCount(), doc.GetMap()->GetLevel(0).GetSlotCount());
    const std::string second = temp.File("again.ztm");
    ASSERT_TRUE(reopened.OnSaveDocument(second));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
  }
  EXPECT_TRUE(SeenBoxTexts().empty());
}

// A generated map starts its change ids afresh, as an opened one does: the editing
// window keeps its obstacle tags per id.
TEST_F(MapDocCommandsTest, GeneratedMapHandsOutChangeIdsAfresh) {
  TMapDoc doc;
  NewSmallMap(doc);
  for (int step = 0; step < 3; ++step)
    doc.Checkpoint();
  ASSERT_NO_FATAL_FAILURE(NewRandomMap(doc, 2, 0, false, {2, 2, 0, 0, 0, 0}, 1000));
  EXPECT_EQ(doc.GetCurrentChangeId(), 0);
  doc.Checkpoint();
  EXPECT_EQ(doc.GetCurrentChangeId(), 2);
}

// Across player counts, teams, water and monsters: every player the map lets play
// starts in a town of its own, human places match the humans asked for, teams hold
// only playing players, and the editor's own checks find nothing wrong.
TEST_F(MapDocCommandsTest, RandomMapsGiveEveryPlayerItsTownAndPassTheChecks) {
  struct TCase {
    int format, sizeIndex;
    bool twoLevels;
    int humans, humanTeams, computers, computerTeams, water, monsters;
    std::uint32_t seed;
  } cases[] = {{2, 1, false, 2, 2, 0, 0, 0, 0, 1000}, {2, 1, true, 2, 1, 2, 1, 1, 1, 1001},
               {1, 2, false, 1, 1, 3, 2, 2, -1, 1002}, {0, 2, true, 1, 1, 3, 1, 1, 0, 1000},
               {0, 2, true, 1, 1, 3, 1, 1, 0, 1003},  {2, 3, false, 2, 1, 2, 2, 0, 1, 1004},
               {1, 3, true, 2, 0, 2, 0, 3, 0, 1005},  {2, 2, false, 1, 0, 1, 0, 2, 1, 1006},
               {0, 1, false, 2, 2, 0, 0, 2, -1, 1000}, {1, 1, false, 1, 1, 2, 1, 1, 0, 1003},
               {0, 2, true, 1, 1, 3, 1, 1, 0, 2001}, {2, 2, true, 2, 2, 0, 0, 0, 0, 5421}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " " << c.format << " " << c.sizeIndex << " " << c.twoLevels
                                    << " players " << c.humans << "/" << c.humanTeams << "+" << c.computers << "/" << c.computerTeams << " water "
                                    << c.water << " monsters " << c.monsters);
    TMapDoc doc;
    ASSERT_NO_FATAL_FAILURE(NewRandomMap(doc, c.format, c.sizeIndex, c.twoLevels,
                                         {c.humans, c.humanTeams, c.computers, c.computerTeams, c.water, c.monsters},
                                         c.seed));
    const TGameMap& map = *doc.GetMap();
    int humans = 0, playing = 0;
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& player = map.GetPlayers()[p];
      const bool plays = player.HasFlag(TMapPlayer::CanBeHuman) || player.HasFlag(TMapPlayer::CanBeComputer);
      humans += player.HasFlag(TMapPlayer::CanBeHuman);
      playing += plays;
      EXPECT_EQ(player.HasFlag(TMapPlayer::HasMainTown), plays) << p;
      if (plays && player.HasFlag(TMapPlayer::HasMainTown)) {
        const auto* town = dynamic_cast<const TTown*>(map.FindObject(player.mainTown));
        ASSERT_NE(town, nullptr) << p;
        EXPECT_EQ(town->GetOwner(), p);
      }
      if (!plays) {
        EXPECT_FALSE(map.PlayerHasTownOrHero(p)) << p;
      }
      if (plays && map.GetTeams().teamsOn) {
        EXPECT_LT(map.GetTeams().GetTeam(p), map.GetTeams().teamCount) << p;
      }
    }
    EXPECT_EQ(humans, c.humans);
    EXPECT_EQ(playing, c.humans + c.computers);
    EXPECT_EQ(TMapValidationFunc(map).Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
  }
}

// What a map maker does first with a generated map leaves it as it was: every object
// with data of its own picked up and put back where it stands, the texts exported and
// imported, and the map specifications shown page by page and closed with OK.
TEST_F(MapDocCommandsTest, GeneratedMapsComeThroughUntouchedEdits) {
  struct TCase {
    int format, sizeIndex;
    bool twoLevels;
    int humans, computers, water, monsters;
    std::uint32_t seed;
  } cases[] = {{0, 0, true, 1, 1, 0, -1, 5000}, {2, 1, false, 2, 2, 1, 1, 5013}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " format " << c.format << " size " << c.sizeIndex);
    TMapDoc doc;
    ASSERT_NO_FATAL_FAILURE(NewRandomMap(doc, c.format, c.sizeIndex, c.twoLevels,
                                         {c.humans, c.humans, c.computers, c.computers, c.water, c.monsters}, c.seed));
    const TGameMap& map = *doc.GetMap();
    const std::string generated = MapBytes(map);

    int kept = 0;
    for (int level = 0; level < (map.HasUnderground() ? 2 : 1); ++level) {
      const TMapLevel& l = map.GetLevel(level);
      for (int i = l.GetFirstObject(); i != 0; i = l.GetNextObject(i)) {
        if (dynamic_cast<const TGenericObject*>(l.GetObject(i)))
          continue;
        int x = 0, y = 0;
        l.GetObjectPosition(i, x, y);
        TGameMap copy = map;
        copy.LiftObject(level != 0, i);
        EXPECT_NO_THROW(copy.DropObject(level != 0, x, y))
            << l.GetObject(i)->GetObjectType().GetDefName() << " at " << x << "," << y << "," << level;
        ++kept;
      }
    }
    EXPECT_GT(kept, 10);

    TGameMap texts = map;
    ImportTextsOf(map, texts);
    EXPECT_TRUE(MapBytes(texts) == generated) << "the texts came back otherwise";

    TGameMap specs = map;
    TMapSpecsSheet sheet(nullptr, &specs, 0);
    TModalScript::PushDialog([](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      for (int page = 0; page < s.GetPageCount(); ++page) s.SetActivePage(page);
      d.PressButton(IDOK);
    });
    sheet.DoModal();
    EXPECT_TRUE(MapBytes(specs) == generated) << "an untouched OK of the map specifications changed the map";
  }
}

TEST_F(MapDocCommandsTest, FailedGenerationFallsBackToAnEmptyMapOfTheChosenSize) {
  // No template of the demo data takes three players on the smallest map.
  TMapDoc doc;
  TNewMapParameters parameters(1, 0, false);
  parameters.randomOptions = std::make_unique<TRandomMapOptions>(TRandomMapOptions{2, 2, 1, 1, 3, 0});
  doc.SetNewMapParameters(parameters);
  TModalScript::PushMessageBox(IDOK);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(SeenBoxTexts(), std::vector<std::string>{EditorText::Row<214>.c_str()});
  ASSERT_NE(doc.GetMap(), nullptr);
  EXPECT_EQ(doc.GetMap()->GetFormat(), 1);
  EXPECT_EQ(doc.GetMap()->GetSize(), 36);
  EXPECT_FALSE(doc.GetMap()->HasUnderground());
  EXPECT_EQ(doc.GetMap()->GetLevel(0).GetFirstObject(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(MapDocCommandsTest, ProgressStaysWithinItsTotal) {
  TMapGenerationProgressDlg progress(nullptr);
  EXPECT_EQ(progress.GetWindowText(), EditorText::Row<212>.c_str());
  EXPECT_EQ(progress.GetDlgItem(TMapGenerationProgressDlg::IdText)->GetWindowText(), EditorText::Row<213>.c_str());
  progress.set_total(10);
  struct TStep {
    int delta, position;
  } steps[] = {{4, 4}, {-7, 0}, {25, 10}, {-3, 7}};
  for (const TStep& s : steps) {
    progress.advance(s.delta);
    EXPECT_EQ(progress.get_position(), s.position);
    EXPECT_EQ(progress.GetProgressCtrl().GetPos(), s.position);
  }
}

} // namespace


// The campaign document: new campaigns, the safe save and the open of campaign files,
// reloading and extracting the stored maps, and the text export and import.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/campaign/CampaignFile.h"
#include "FileSizeLimit.h"
#include "platform/core/Folders.h"

#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>

namespace {

class CampaignDocTest : public TColdrinTest {
protected:
  void SetUp() override {
    TColdrinTest::SetUp();
    TCampaignDoc::SetNewCampaignDialog(nullptr);
    ASSERT_TRUE(doc.OnNewDocument());
  }
  void TearDown() override {
    TCampaignDoc::SetNewCampaignDialog(nullptr);
    TColdrinTest::TearDown();
  }
  TCampaign& Campaign() { return *doc.GetCampaign(); }

  TCampaignDoc doc;
};

TEST_F(CampaignDocTest, FirstDocumentIsTypeOneOfEditionTwo) {
  EXPECT_EQ(Campaign().GetType(), 1);
  EXPECT_EQ(doc.GetEditionIndex(), 2);
  EXPECT_EQ(Campaign().GetSlotCount(), 3);
}

TEST_F(CampaignDocTest, FileNewAsksForTypeAndEditionOrIsAbandoned) {
  Campaign().SetName("Kept");
  int asked = 0;
  bool answer = false;
  TCampaignDoc::SetNewCampaignDialog([&](CWnd*, int& edition, int& type) {
    ++asked;
    EXPECT_EQ(edition, 2);
    EXPECT_EQ(type, 1);
    edition = 1;
    type = 4;
    return answer;
  });
  doc.SetAskForNewCampaign();
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_FALSE(doc.IsAskingForNewCampaign());
  EXPECT_EQ(Campaign().GetName(), "Kept");
  // Without the flag nobody is asked.
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(asked, 1);

  answer = true;
  doc.SetAskForNewCampaign();
  EXPECT_TRUE(doc.SaveModified());
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(Campaign().GetType(), 4);
  EXPECT_EQ(Campaign().GetSlotCount(), 7);
  EXPECT_EQ(doc.GetEditionIndex(), 1);
  // The choice holds for one new campaign only.
  EXPECT_EQ(doc.GetNextEdition(), 2);
  EXPECT_EQ(doc.GetNextCampaignType(), 1);

  // Cancel to "Save changes?" ends File New before the type is asked for.
  doc.SetModifiedFlag(true);
  doc.SetAskForNewCampaign();
  TModalScript::PushMessageBox(IDCANCEL);
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Campaign().GetType(), 4);
}

// Also under a name as long as a folder entry may be.
TEST_F(CampaignDocTest, SafeSaveThenOpenGivesTheCampaignBack) {
  Campaign().SetName("Round trip");
  Campaign().SetScenarioMap(1, DemoScenarioMap("second.ztm", "Second"));
  for (const std::string& name : {std::string("trip.ztc"), std::string(251, 't') + ".ztc"}) {
  SCOPED_TRACE(name);
  const std::string path = temp.File(name);
  WriteBytes(path, {'o', 'l', 'd'});
  ASSERT_TRUE(doc.OnSaveDocument(path)) << SeenBoxTexts().back();
  EXPECT_FALSE(doc.IsModified());
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
    EXPECT_EQ(entry.path().string().find(".saving-"), std::string::npos) << entry.path();

  TCampaignDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path));
  ASSERT_NE(opened.GetCampaign(), nullptr);
  EXPECT_EQ(opened.GetCampaign()->GetName(), "Round trip");
  EXPECT_EQ(opened.GetEditionIndex(), 2);
  const TScenarioMapPtr& map = opened.GetCampaign()->GetScenario(1).GetMap();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->GetTitle(), "Second");
  EXPECT_EQ(map->GetBytes(), Campaign().GetScenario(1).GetMap()->GetBytes());
  }
}

TEST_F(CampaignDocTest, FailedSaveKeepsTheOldFile) {
  // A folder in the way of the rename: the old contents must survive.
  const std::string path = temp.File("blocked.ztc");
  std::filesystem::create_directories(path + "/inside");
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(SeenBoxTexts().size(), 1u);
}

TEST_F(CampaignDocTest, UnknownVersionAndDamagedFilesAreReportedAndNotLoaded) {
  struct TCase {
    std::vector<char> bytes;
    std::string message;
  } cases[] = {
    {ZlibGzip({4, 0, 0, 0, 1}), "The campaign file has version 4, but this editor reads version 6."},
    {{6, 0}, "The campaign file could not be loaded."},
    {WriteCampaignBytes(TCampaign(2), 2), ""},
  };
  cases[2].bytes.resize(cases[2].bytes.size() / 2);
  cases[2].message = "The campaign file could not be loaded.";
  for (const TCase& c : cases) {
    const std::string path = temp.File("bad.ztc");
    WriteBytes(path, c.bytes);
    TCampaignDoc opened;
    std::size_t before = SeenBoxTexts().size();
    TModalScript::PushMessageBox(IDOK);
    EXPECT_FALSE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.GetCampaign(), nullptr);
    ASSERT_EQ(SeenBoxTexts().size(), before + 1);
    EXPECT_EQ(SeenBoxTexts().back(), c.message);
  }
}

TEST_F(CampaignDocTest, LoadScenarioMapChecksTheEditionAndReports) {
  const std::string good = WriteMapFile("good.ztm", "Good");
  auto map = doc.LoadScenarioMapFromFile(good);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->GetFileName(), "good.ztm");
  EXPECT_EQ(map->GetBytes(), ReadBytes(good));

  doc.SetEditionIndex(0);
  TModalScript::PushMessageBox(IDOK);
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc.LoadScenarioMapFromFile(good));
  EXPECT_FALSE(doc.LoadScenarioMapFromFile(temp.File("missing.ztm")));
  EXPECT_EQ(SeenBoxTexts().size(), 2u);
  EXPECT_EQ(SeenBoxTexts()[0], "The map good.ztm was made for another edition of the game.");
}

// A campaign file keeps only plain names (no drive, no control bytes): a map file
// named otherwise is refused when it is taken, not later by every save.
// A backslash belongs to a file's own name here: taken under the name after it, the
// map would be stored as another file, which Reload and Extract would then use.
TEST_F(CampaignDocTest, AMapFileWhoseNameCannotBeStoredIsRefusedWhenTaken) {
  for (const char* name : {"Dragon: Return.ztm", "Dragon\\Return.ztm"}) {
    SCOPED_TRACE(name);
    const std::string path = WriteMapFile(name, "Dragon");
    const std::size_t seen = SeenBoxTexts().size();
    TModalScript::PushMessageBox(IDOK);
    EXPECT_FALSE(doc.LoadScenarioMapFromFile(path));
    ASSERT_EQ(SeenBoxTexts().size(), seen + 1);
    EXPECT_NE(SeenBoxTexts().back().find(name), std::string::npos) << SeenBoxTexts().back();
  }
}

// A campaign file cannot store a map of more than 2 GB: such a file (picked by
// mistake) is refused without first being read into memory whole.
TEST_F(CampaignDocTest, AMapFileTooLargeForACampaignIsRefusedWhenTaken) {
  const std::string path = WriteMapFile("huge.ztm", "Huge");
  std::filesystem::resize_file(path, std::uintmax_t(1) << 41);  // sparse
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc.LoadScenarioMapFromFile(path));
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_NE(SeenBoxTexts()[0].find("huge.ztm"), std::string::npos);
}

TEST_F(CampaignDocTest, ExtractAsksBeforeReplacingAndNoKeepsTheFile) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm", "First"));
  Campaign().SetScenarioMap(2, DemoScenarioMap("third.ztm", "Third"));
  WriteBytes(temp.File("first.ztm"), {'m', 'i', 'n', 'e'});
  TScopedCurrentFolder here(temp.Path().string());
  TModalScript::PushMessageBox(IDNO);
  ASSERT_TRUE(doc.OnCmdMsg(ColdrinCmd::ExtractScenarioMaps, nullptr));
  EXPECT_EQ(ReadBytes(temp.File("first.ztm")), (std::vector<char>{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(ReadBytes(temp.File("third.ztm")), Campaign().GetScenario(2).GetMap()->GetBytes());
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_NE(SeenBoxTexts()[0].find("first.ztm already exists"), std::string::npos);

  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushMessageBox(IDYES);
  doc.OnExtractScenarioMaps();
  EXPECT_EQ(ReadBytes(temp.File("first.ztm")), Campaign().GetScenario(0).GetMap()->GetBytes());
}

// Any name the campaign file may hold is extracted under that very name: odd
// characters, bytes that are not UTF-8, and a name as long as a folder entry may be.
TEST_F(CampaignDocTest, ExtractWritesEveryStorableNameAsItIs) {
  const std::string names[] = {
      "a b&c%s'\"*?<>|.ztm", "-starts-with-dash.ztm", "ends with a dot.", "\xc3\xa9t\xc3\xa9.ztm", "\xe9t\xe9.ztm",
      std::string(251, 'n') + ".ztm",
  };
  TScopedCurrentFolder here(temp.Path().string());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsPlainMapFileName(name));
    Campaign().SetScenarioMap(0, DemoScenarioMap(name, "First"));
    const std::size_t seen = SeenBoxTexts().size();
    doc.OnExtractScenarioMaps();
    ASSERT_EQ(SeenBoxTexts().size(), seen) << SeenBoxTexts().back();
    EXPECT_EQ(ReadBytes(temp.File(name)), Campaign().GetScenario(0).GetMap()->GetBytes());
    std::filesystem::remove(temp.File(name));
  }
}

// A write that fails half way (the file system refuses to grow a file past 64 bytes),
// or meets a read-only file, is reported and leaves the earlier file as it was; a
// write through a symbolic link replaces the file it points to.
TEST_F(CampaignDocTest, WritesOfUsersFilesNeverDestroyTheEarlierFile) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm", "First"));
  Campaign().SetDescription(std::string(300, 'd'));
  TScopedCurrentFolder here(temp.Path().string());
  struct TCase {
    const char* name;
    std::string file;
    std::size_t questions; // boxes of each write before any failure
    std::function<void(bool fails)> write;
  } cases[] = {
      {"extract", "first.ztm", 1,
       [&](bool fails) {
         TModalScript::PushMessageBox(IDYES);
         if (fails)
           TModalScript::PushMessageBox(IDOK);
         doc.OnExtractScenarioMaps();
       }},
      {"export texts", "texts.txt", 0,
       [&](bool fails) {
         TModalScript::PushFileDialog(temp.File("texts.txt"));
         if (fails)
           TModalScript::PushMessageBox(IDOK);
         doc.OnExportTexts();
       }},
  };
  const std::vector<char> earlier(4096, 'e');
  namespace fs = std::filesystem;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp.File(c.file);
    WriteBytes(path, earlier);
    std::size_t seen = SeenBoxTexts().size();

    WithFileSizeLimit(64, [&] { c.write(true); });
    EXPECT_EQ(SeenBoxTexts().size(), seen += c.questions + 1) << "the failure is reported";
    EXPECT_TRUE(ReadBytes(path) == earlier) << "the earlier file was damaged";
    for (const auto& entry : fs::directory_iterator(temp.Path()))
      EXPECT_TRUE(entry.path().filename() == c.file || fs::is_directory(entry.path())) << entry.path();

    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    c.write(true);
    EXPECT_EQ(SeenBoxTexts().size(), seen += c.questions + 1) << "a read-only file is refused";
    EXPECT_TRUE(ReadBytes(path) == earlier) << "the read-only file was replaced";
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);

    const std::string target = temp.File("elsewhere");
    fs::rename(path, target);
    fs::create_symlink(target, path);
    c.write(false);
    EXPECT_EQ(SeenBoxTexts().size(), seen + c.questions) << "no failure";
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(ReadBytes(target) == earlier) << "the linked file was not written";
    fs::remove(path);
    fs::remove(target);
  }
}

// A write whose file cannot be made (its folder is gone) or cannot take the place of
// what has the name (a folder), and an import whose file went after it was chosen,
// are reported naming the file; nothing is written, and the folder stays as it was.
TEST_F(CampaignDocTest, FilesThatCannotBeWrittenOrReadAreReported) {
  namespace fs = std::filesystem;
  Campaign().SetName("Mine");
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm", "First"));
  doc.SetModifiedFlag(false);
  TScopedCurrentFolder here(temp.Path().string());
  const std::string folder = temp.File("first.ztm");
  fs::create_directory(folder);
  WriteBytes(folder + "/inside", {'i'});
  const std::string missing = temp.File("gone") + "/texts.txt";
  const auto names = [&] {
    std::set<std::string> all;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
      all.insert(entry.path().filename().string());
    return all;
  };
  const std::set<std::string> before = names();
  struct TCase {
    const char* what;
    std::string named;
    std::function<void()> run;
  } cases[] = {
      {"extract over a folder", folder,
       [&] {
         TModalScript::PushMessageBox(IDOK);
         doc.OnExtractScenarioMaps();
       }},
      {"export into a missing folder", missing,
       [&] {
         TModalScript::PushFileDialog(missing);
         TModalScript::PushMessageBox(IDOK);
         doc.OnExportTexts();
       }},
      {"import of a missing file", missing,
       [&] {
         TModalScript::PushFileDialog(missing);
         TModalScript::PushMessageBox(IDOK);
         doc.OnImportTexts();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t seen = SeenBoxTexts().size();
    c.run();
    ASSERT_EQ(SeenBoxTexts().size(), seen + 1);
    EXPECT_NE(SeenBoxTexts().back().find(c.named), std::string::npos) << SeenBoxTexts().back();
    EXPECT_EQ(SeenBoxTexts().back().find("already exists"), std::string::npos) << "a failure, not a question";
    EXPECT_EQ(names(), before) << "nothing was written beside";
    EXPECT_EQ(ReadBytes(folder + "/inside"), std::vector<char>{'i'});
    EXPECT_EQ(Campaign().GetName(), "Mine");
    EXPECT_FALSE(doc.IsModified());
  }
}

// The bytes with the gzip header's flag byte set to `flags` and `fields` put where
// the optional header fields go.
TByteVector WithGzipHeaderFields(TByteVector gzip, unsigned char flags, const TByteVector& fields) {
  gzip[3] = static_cast<char>(flags);
  gzip.insert(gzip.begin() + 10, fields.begin(), fields.end());
  return gzip;
}

// A map file in any shape a stream may bring it (plain; a gzip header with a name,
// comment, extra field or header CRC; a second member or other bytes behind the
// first; a wrong CRC or length in the trailer; sizes around every buffer's size) is
// taken, saved, reopened and extracted byte for byte, also from a campaign file whose
// own header carries such fields.
TEST_F(CampaignDocTest, MapsInEveryShapeAreCarriedByteForByte) {
  const TByteVector plain = MapFileBytes(DemoMapHeader("Shape"), 28, 2, false);
  const TByteVector gzip = MapFileBytes(DemoMapHeader("Shape"), 28, 2);
  ASSERT_LT(gzip.size(), 511u);
  auto followed = [](TByteVector bytes, const TByteVector& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
  };
  auto trailerFlipped = [&](std::size_t fromEnd) {
    TByteVector bytes = gzip;
    bytes[bytes.size() - fromEnd] ^= 0x55;
    return bytes;
  };
  std::vector<TByteVector> shapes = {
      plain,
      gzip,
      WithGzipHeaderFields(gzip, 0x08, {'m', '.', 'z', 't', 'm', 0}),
      WithGzipHeaderFields(gzip, 0x10, {'h', 'i', 0}),
      WithGzipHeaderFields(gzip, 0x04, {4, 0, 'a', 'b', 'c', 'd'}),
      WithGzipHeaderFields(gzip, 0x02, {0x12, 0x34}),
      WithGzipHeaderFields(gzip, 0x1f, {2, 0, 'x', 'y', 'n', 0, 'c', 0, 1, 2}),
      followed(gzip, gzip),
      followed(gzip, TByteVector(700, 'q')),
      trailerFlipped(8),  // CRC
      trailerFlipped(1),  // length
  };
  for (const std::size_t size : {511u, 512u, 513u, 16383u, 16384u, 16385u, 32767u, 32768u, 32769u}) {
    const TByteVector body = MapFileBytes(DemoMapHeader("Shape"), 28, 2, false, size);
    shapes.push_back(body);
    shapes.push_back(ZlibGzip(body));
    shapes.push_back(followed(gzip, TByteVector(size - gzip.size(), 'q')));
  }
  const std::string mapPath = temp.File("shape.ztm");
  const std::string campaignPath = temp.File("shapes.ztc");
  TScopedCurrentFolder here(temp.Path().string());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    const TByteVector& bytes = shapes[i];
    WriteBytes(mapPath, bytes);
    const std::size_t seen = SeenBoxTexts().size();
    std::shared_ptr<TGzDeflatedScenarioMap> map = doc.LoadScenarioMapFromFile(mapPath);
    ASSERT_TRUE(map) << SeenBoxTexts().back();
    Campaign().SetScenarioMap(0, map);
    Campaign().SetScenarioMap(1, DemoScenarioMap("other.ztm", "Other"));
    ASSERT_TRUE(doc.OnSaveDocument(campaignPath));
    const TByteVector saved = ReadBytes(campaignPath);
    WriteBytes(campaignPath, WithGzipHeaderFields(saved, 0x1e, {3, 0, 'a', 'b', 'c', 'n', 0, 'c', 0, 1, 2}));

    TCampaignDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(campaignPath));
    EXPECT_EQ(reopened.GetCampaign()->GetScenario(0).GetMap()->GetBytes(), bytes);
    ASSERT_TRUE(reopened.OnSaveDocument(campaignPath));
    EXPECT_EQ(ReadBytes(campaignPath), saved);
    std::filesystem::remove(mapPath);
    reopened.OnExtractScenarioMaps();
    EXPECT_EQ(ReadBytes(mapPath), bytes);
    EXPECT_EQ(SeenBoxTexts().size(), seen);
    std::filesystem::remove(temp.File("other.ztm"));
  }
}

TEST_F(CampaignDocTest, ReloadTakesTheFilesThatLoadAndReportsTheOthers) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm", "Old first"));
  Campaign().SetScenarioMap(1, DemoScenarioMap("gone.ztm", "Gone"));
  WriteMapFile("first.ztm", "New first");
  TScopedCurrentFolder here(temp.Path().string());
  TModalScript::PushMessageBox(IDOK);
  doc.OnReloadScenarioMaps();
  EXPECT_EQ(Campaign().GetScenario(0).GetMap()->GetTitle(), "New first");
  EXPECT_EQ(Campaign().GetScenario(1).GetMap()->GetTitle(), "Gone");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(SeenBoxTexts().size(), 1u);
}

// A map or text file that is no regular file (a folder, a named pipe nobody writes
// to, a device, a link to one) is refused with a message naming it, at once, and the
// campaign stays as it was.
TEST_F(CampaignDocTest, FilesThatAreNoRegularFilesAreRefusedAtOnce) {
  namespace fs = std::filesystem;
  Campaign().SetName("Mine");
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm", "First"));
  const TScenarioMapPtr stored = Campaign().GetScenario(0).GetMap();
  doc.SetModifiedFlag(false);
  const std::string path = temp.File("first.ztm");
  const std::string pipe = temp.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = temp.File("folder");
  fs::create_directory(folder);
  const std::function<void()> shapes[] = {
      [&] { fs::create_directory(path); },
      [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
      [&] { fs::create_symlink(folder, path); },
      [&] { fs::create_symlink(pipe, path); },
      [&] { fs::create_symlink("/dev/null", path); },
  };
  TScopedCurrentFolder here(temp.Path().string());
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    SCOPED_TRACE(i);
    fs::remove(path);
    shapes[i]();
    for (const char* command : {"reload", "import"}) {
      SCOPED_TRACE(command);
      const std::size_t seen = SeenBoxTexts().size();
      const bool held = HeldByPipe(fs::is_fifo(path) ? path : pipe, [&] {
        if (command == std::string("reload")) {
          TModalScript::PushMessageBox(IDOK);
          ASSERT_TRUE(doc.OnCmdMsg(ColdrinCmd::ReloadScenarioMaps, nullptr));
        } else {
          TModalScript::PushFileDialog(path);
          TModalScript::PushMessageBox(IDOK);
          doc.OnImportTexts();
        }
      });
      EXPECT_FALSE(held) << "the command waited for a writer";
      ASSERT_EQ(SeenBoxTexts().size(), seen + 1);
      EXPECT_NE(SeenBoxTexts().back().find("first.ztm"), std::string::npos) << SeenBoxTexts().back();
      EXPECT_EQ(Campaign().GetScenario(0).GetMap(), stored);
      EXPECT_EQ(Campaign().GetName(), "Mine");
      EXPECT_FALSE(doc.IsModified());
    }
  }
}

TEST_F(CampaignDocTest, TextsExportAndImportThroughTheFileDialog) {
  Campaign().SetName("Exported");
  Campaign().SetDescription("Two\nlines");
  doc.SetPathName(temp.File("texts.ztc"), false);
  const std::string textPath = temp.File("texts.txt");
  TModalScript::PushFileDialog(textPath);
  doc.OnExportTexts();
  std::vector<char> bytes = ReadBytes(textPath);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Exported"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_FALSE(doc.IsModified());

  text.replace(text.find("Exported"), 8, "Imported");
  WriteBytes(textPath, std::vector<char>(text.begin(), text.end()));
  TModalScript::PushFileDialog(textPath);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(Campaign().GetName(), "Imported");
  EXPECT_EQ(Campaign().GetDescription(), "Two\nlines");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath + " have been imported.");
}

TEST_F(CampaignDocTest, TextsOfAnotherCampaignChangeNothing) {
  TCampaign other(4);
  other.SetName("Other");
  std::ostringstream out;
  other.ExportTexts(out);
  const std::string textPath = temp.File("other.txt");
  const std::string text = out.str();
  WriteBytes(textPath, std::vector<char>(text.begin(), text.end()));
  Campaign().SetName("Mine");
  Campaign().SetScenarioMap(0, DemoScenarioMap("mine.ztm", "Mine"));
  doc.SetModifiedFlag(false);
  TModalScript::PushFileDialog(textPath);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(Campaign().GetName(), "Mine");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath + " do not belong to this campaign.");
  // Cancelling the file dialog ends either command.
  TModalScript::PushFileDialog(std::nullopt);
  doc.OnImportTexts();
  TModalScript::PushFileDialog(std::nullopt);
  doc.OnExportTexts();
  EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath + " do not belong to this campaign.");
}

// An export edited outside (texts changed, emptied, lengthened past their limits,
// line ends changed) imports into the scenarios it names in every edition, and the
// campaign saves and reopens with exactly the imported texts. Two scenarios share
// a title; their regions tell them apart.
TEST_F(CampaignDocTest, TextsEditedOutsideImportSaveAndReopenAsImportedInEveryEdition) {
  const std::string longPrologue = std::string(3000, 'p') + "\tend";
  struct TEdit {
    std::string line;      // what the text file holds after the label
    std::string expected;  // what the campaign then holds
  } edits[] = {
      {std::string(70, 'n'), std::string(60, 'n')},
      {"New\tlines" + std::string(300, 'd'), "New\nlines" + std::string(291, 'd')},
      {"", ""},
      {longPrologue, std::string(3000, 'p') + "\nend"},
      {std::string(650, 's'), std::string(600, 's')},
      {"", ""},
      {"Last\t", "Last\n"},
      {"Before", "Before"},
      {"After\tall", "After\nall"},
  };
  for (int edition = 0; edition < 3; ++edition)
    for (const std::string& lineEnd : {std::string("\r\n"), std::string("\n")}) {
      SCOPED_TRACE(testing::Message() << "edition " << edition << (lineEnd == "\n" ? ", LF" : ", CR LF"));
      TCampaignDoc::SetNewCampaignDialog([&](CWnd*, int& e, int& type) {
        e = edition;
        type = 4;
        return true;
      });
      doc.SetAskForNewCampaign();
      ASSERT_TRUE(doc.SaveModified());
      ASSERT_TRUE(doc.OnNewDocument());
      const int code = std::array{14, 21, 28}[std::size_t(edition)];
      const auto map = [&](const char* title) {
        return std::make_shared<TGzDeflatedScenarioMap>("m.ztm", MapFileBytes(DemoMapHeader(title), code, edition),
                                                        edition, false);
      };
      Campaign().SetScenarioMap(1, map("Alpha"));
      Campaign().SetScenarioMap(3, map("Alpha"));
      Campaign().SetScenarioMap(6, map("Omega"));
      Campaign().GetScenarioForWriting(1).SetText("Hold\nfast");
      Campaign().GetScenarioForWriting(1).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{2, 3, "Dawn"}));
      Campaign().GetScenarioForWriting(3).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{1, 1, "Dusk"}));
      Campaign().GetScenarioForWriting(6).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{0, 4, "x"}));
      Campaign().GetScenarioForWriting(6).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{5, 0, "y"}));

      const std::string textPath = temp.File("texts.txt");
      TModalScript::PushFileDialog(textPath);
      doc.OnExportTexts();
      std::vector<char> bytes = ReadBytes(textPath);
      std::string text(bytes.begin(), bytes.end()), edited;
      std::size_t next = 0;
      bool replaceNext = false;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        edited += (replaceNext ? edits[next++].line : line) + lineEnd;
        replaceNext = !replaceNext && !line.empty() && line.back() == ':' && line.find(" - ") == std::string::npos;
        at = end + 2;
      }
      ASSERT_EQ(next, std::size(edits));
      WriteBytes(textPath, std::vector<char>(edited.begin(), edited.end()));
      TModalScript::PushFileDialog(textPath);
      TModalScript::PushMessageBox(IDOK);
      doc.OnImportTexts();
      EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath + " have been imported.");

      const std::string path = temp.File("texts.ztc");
      ASSERT_TRUE(doc.OnSaveDocument(path)) << SeenBoxTexts().back();
      TCampaignDoc reopened;
      ASSERT_TRUE(reopened.OnOpenDocument(path));
      for (TCampaignDoc* shown : {&doc, &reopened}) {
        const TCampaign& c = *shown->GetCampaign();
        EXPECT_EQ(c.GetName(), edits[0].expected);
        EXPECT_EQ(c.GetDescription(), edits[1].expected);
        EXPECT_EQ(c.GetScenario(1).GetText(), edits[2].expected);
        ASSERT_NE(c.GetScenario(1).GetPrologue(), nullptr);
        EXPECT_EQ(*c.GetScenario(1).GetPrologue(), (TScenarioPrologue{2, 3, edits[3].expected}));
        EXPECT_EQ(c.GetScenario(3).GetText(), edits[4].expected);
        EXPECT_EQ(c.GetScenario(3).GetPrologue(), nullptr);
        ASSERT_NE(c.GetScenario(3).GetEpilogue(), nullptr);
        EXPECT_EQ(*c.GetScenario(3).GetEpilogue(), (TScenarioPrologue{1, 1, edits[5].expected}));
        EXPECT_EQ(c.GetScenario(6).GetText(), edits[6].expected);
        ASSERT_NE(c.GetScenario(6).GetPrologue(), nullptr);
        EXPECT_EQ(*c.GetScenario(6).GetPrologue(), (TScenarioPrologue{0, 4, edits[7].expected}));
        ASSERT_NE(c.GetScenario(6).GetEpilogue(), nullptr);
        EXPECT_EQ(*c.GetScenario(6).GetEpilogue(), (TScenarioPrologue{5, 0, edits[8].expected}));
      }
      EXPECT_EQ(reopened.GetEditionIndex(), edition);
    }
}

// The file's size is no measure of a text file: a huge file picked by mistake is
// refused at its first line, not read into memory whole.
TEST_F(CampaignDocTest, AHugeFileIsRefusedAtItsFirstLine) {
  Campaign().SetName("Mine");
  doc.SetModifiedFlag(false);
  const std::string textPath = temp.File("huge.txt");
  WriteBytes(textPath, {'N', 'o', '\n'});
  std::filesystem::resize_file(textPath, std::uintmax_t(1) << 41);  // sparse
  TModalScript::PushFileDialog(textPath);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath + " do not belong to this campaign.");
  EXPECT_EQ(Campaign().GetName(), "Mine");
  EXPECT_FALSE(doc.IsModified());
}

TEST(CampaignFileNames, TextFileNameReplacesShortExtensions) {
  struct {
    const char* path;
    const char* expected;
  } cases[] = {
    {"/c/camp.ztc", "/c/camp.txt"},
    {"/c/camp.longer", "/c/camp.longer.txt"},
    {"/c/camp", "/c/camp.txt"},
    {"/c.d/camp", "/c.d/camp.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceExtension(c.path, "txt"), c.expected) << c.path;
  // The line breaks a table may leave after the extension are not part of it.
  struct {
    const char* text;
    const char* filter;
    const char* extension;
  } filters[] = {
    {"Texts\n.txt", "Texts|*.txt|All Files (*.*)|*.*||", "txt"},
    {"Texts\n.txt\r\n", "Texts|*.txt|All Files (*.*)|*.*||", "txt"},
    {"Maps\n.ztm\n\n", "Maps|*.ztm|All Files (*.*)|*.*||", "ztm"},
    {"Texts", "Texts|*|All Files (*.*)|*.*||", ""},
  };
  for (const auto& f : filters) {
    std::string extension = "old";
    EXPECT_EQ(CampaignFileFilter(f.text, extension), f.filter) << f.text;
    EXPECT_EQ(extension, f.extension) << f.text;
  }
}

// Texts from another tool (CR LF and lone CR breaks, one closing the text, spaces at
// both ends, control and high bytes, format marks, empty texts) come back from an
// export and import byte for byte in every edition, whether the file keeps CR LF line
// ends or was turned to LF; an edited text is the only change; a file cut short
// changes nothing.
TEST_F(CampaignDocTest, TextsOnlyAFileGivesComeBackFromTheirExportAsTheyWere) {
  std::string odd;
  for (int ch = 0; ch < 256; ++ch)
    if (ch != '\n' && ch != '\t')
      odd += char(ch);
  const std::string texts[] = {"  %s\r\nsecond\rthird\r\n\r\n%d  ", "\r\nends in a return\r", "", "\r", "ends\r\n",
                               odd.substr(0, 140), "%s%d%n\r", odd.substr(140)};
  for (int edition = 0; edition < 3; ++edition) {
    TCampaign stored(4);
    stored.SetName(" %s Name\r" + odd.substr(220, 20) + "\r");
    stored.SetDescription(texts[0] + texts[5]);
    const int code = std::array{14, 21, 28}[std::size_t(edition)];
    std::size_t next = 1;
    for (int k = 0; k + 1 < stored.GetSlotCount(); ++k) {
      const std::string title = k % 2 ? " T\r%s " + odd.substr(200, 3) : "T";
      stored.SetScenarioMap(k, std::make_shared<TGzDeflatedScenarioMap>(
                                   "m.ztm", MapFileBytes(DemoMapHeader(title), code, edition), edition, false));
      TCampaignScenario& s = stored.GetScenarioForWriting(k);
      s.SetText(texts[next++ % std::size(texts)]);
      s.SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{1, 2, texts[next++ % std::size(texts)]}));
      if (k % 2)
        s.SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 4, texts[next++ % std::size(texts)]}));
    }
    const auto save = [&](const TCampaign& campaign, const std::string& path) {
      TCampaignDoc written;
      ASSERT_TRUE(written.OnNewDocument());
      *written.GetCampaign() = campaign;
      written.SetEditionIndex(edition);
      ASSERT_TRUE(written.OnSaveDocument(path));
    };
    const std::string file = temp.File("file.ztc"), edited = temp.File("edited.ztc");
    save(stored, file);
    TCampaign expected = stored;
    expected.GetScenarioForWriting(0).SetText("Edited");
    save(expected, edited);

    for (const std::string lineEnd : {"\r\n", "\n"})
      for (const std::string change : {"none", "edit", "cut"}) {
        SCOPED_TRACE(testing::Message() << "edition " << edition << (lineEnd == "\n" ? ", LF, " : ", CR LF, ") << change);
        TCampaignDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        const std::string textPath = temp.File("texts.txt"), after = temp.File("after.ztc");
        TModalScript::PushFileDialog(textPath);
        doc.OnExportTexts();
        const std::vector<char> bytes = ReadBytes(textPath);
        std::string text(bytes.begin(), bytes.end()), out;
        for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
          end = text.find("\r\n", at);
          ASSERT_NE(end, std::string::npos);
          out += text.substr(at, end - at) + lineEnd;
        }
        if (change == "edit") {
          const std::size_t from = out.find("Scenario text:" + lineEnd) + 14 + lineEnd.size();
          out.replace(from, out.find(lineEnd, from) - from, "Edited");
        } else if (change == "cut") {
          out.resize(out.rfind("Epilogue:"));
        }
        WriteBytes(textPath, std::vector<char>(out.begin(), out.end()));
        TModalScript::PushFileDialog(textPath);
        TModalScript::PushMessageBox(IDOK);
        doc.OnImportTexts();
        EXPECT_EQ(SeenBoxTexts().back(), "The texts in " + textPath +
                                             (change == "cut" ? " do not belong to this campaign." : " have been imported."));
        EXPECT_EQ(doc.IsModified(), change != "cut");
        ASSERT_TRUE(doc.OnSaveDocument(after));
        EXPECT_TRUE(ReadBytes(after) == ReadBytes(change == "edit" ? edited : file));
        EXPECT_EQ(doc.GetCampaign()->GetName(), stored.GetName());
        EXPECT_EQ(doc.GetCampaign()->GetScenario(5).GetEpilogue()->text, stored.GetScenario(5).GetEpilogue()->text);
      }
  }
}

} // namespace

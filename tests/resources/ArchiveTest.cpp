// Game archives: the search lists, member reading and the refusal of damaged archives.
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "Libraries/ResourceManager/StreamBufFile.h"
#include "ResourceTestSupport.h"
#include "fuzz/resources/FuzzTempFile.h"
#include "tools/gamedata/LodWriter.h"
#include "tools/gamedata/Random.h"

using namespace ResourceManager;
using gamedata::TBytes;
using gamedata::ToBytes;
using qvtest::ReadAll;

namespace {

// The content depends on nothing but size and seed, so a test can build the same bytes again
// instead of keeping them.
TBytes Pattern(std::size_t size, std::uint32_t seed) {
  gamedata::TRandom random(seed);
  TBytes out(size);
  // Compressible but not trivial: short runs of random bytes.
  for (std::size_t i = 0; i < size;) {
    const auto value = std::uint8_t(random.Next());
    // A remainder of 0 writes one byte and 5 writes six; the test on i cuts the last run so that
    // exactly size bytes come out.
    for (int n = random.Next() % 6; n >= 0 && i < size; --n)
      out[i++] = value;
  }
  return out;
}

std::string AsText(const TBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class ArchiveTest : public qvtest::TResourceTest {};

TEST_F(ArchiveTest, ListsAreSearchedInOrderAndWithoutRegardToCase) {
  // The same name, in different case, sits in both sprite archives with different content, so the
  // text that is read shows which archive was searched first.
  data.Archive("ztsprite.lod").Add("shared.def", ToBytes("first"));
  data.Archive("ztkx_spr.lod").Add("Shared.DEF", ToBytes("second"));
  data.Archive("ztkx_spr.lod").Add("later.def", ToBytes("later"));
  data.Archive("ztbitmap.lod").Add("pic.pcx", ToBytes("bitmap"));
  data.Archive("ztkx_bmp.lod").Add("PIC.pcx", ToBytes("kx bitmap"));
  data.Archive("ztkx_bmp.lod").Add("extra.txt", ToBytes("extra"));
  OpenData();

  struct Case {
    const char* name;
    bool sprites;
    const char* archive;
    const char* content;
  } cases[] = {
      {"shared.def", true, "ztsprite.lod", "first"},  {"SHARED.DEF", true, "ztsprite.lod", "first"},
      {"LaTeR.dEf", true, "ztkx_spr.lod", "later"},   {"pic.pcx", false, "ztbitmap.lod", "bitmap"},
      {"Extra.TXT", false, "ztkx_bmp.lod", "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_lod_file* lod = c.sprites ? FindSpriteArchive(c.name) : FindBitmapArchive(c.name);
    ASSERT_EQ(lod, GetArchive(c.archive));
    // No select_entry is needed here: the search leaves the member it found as the archive's
    // current entry, at its start.
    EXPECT_EQ(ReadAll(*lod, std::strlen(c.content)), c.content);
  }
  // The lists are separate, and a miss leaves every archive without a current entry.
  EXPECT_EQ(FindSpriteArchive("pic.pcx"), nullptr);
  EXPECT_EQ(FindBitmapArchive("shared.def"), nullptr);
  // The sprite search for pic.pcx failed just above, and that miss also cleared the entries
  // selected by the loop; -1 stands for no current entry.
  EXPECT_EQ(GetArchive("ztsprite.lod")->current_index(), -1);
  EXPECT_EQ(GetArchive("ztkx_spr.lod")->current_index(), -1);
}

TEST_F(ArchiveTest, StoredAndCompressedMembersReadTheSameBytesAlsoInSplitReads) {
  // Size 0 is an empty member, and 29 falls one short of the 10 and 20 bytes that the split reads
  // ask for. 70001 does not fit in 64 KB.
  const std::size_t sizes[] = {0, 1, 29, 4096, 70001};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    // The seed is i + 1 here and in the reading loop below, which is how the expected bytes come
    // out equal.
    const TBytes content = Pattern(sizes[i], std::uint32_t(i + 1));
    data.Bitmaps().Add("s" + std::to_string(i), content, false);
    data.Bitmaps().Add("c" + std::to_string(i), content, true);
  }
  OpenData();
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const std::string expected = AsText(Pattern(sizes[i], std::uint32_t(i + 1)));
    for (const char* prefix : {"s", "c"}) {
      const std::string name = prefix + std::to_string(i);
      SCOPED_TRACE(name);
      t_lod_file* lod = FindBitmapArchive(name.c_str());
      ASSERT_NE(lod, nullptr);
      EXPECT_EQ(lod->current_entry()->size, sizes[i]);
      // A compressed_size of zero marks a stored member. The compressed one must differ from zero
      // even for the empty content.
      EXPECT_EQ(lod->current_entry()->compressed_size != 0, prefix[0] == 'c');
      // Comparing inside EXPECT_TRUE keeps up to 70001 bytes of binary out of a failure message.
      EXPECT_TRUE(ReadAll(*lod, expected.size()) == expected);
      // Selecting again starts over; consecutive reads continue through the member.
      ASSERT_TRUE(lod->select_entry(name.c_str()));
      const std::size_t first = std::min<std::size_t>(10, expected.size());
      // For 29 bytes the reads are 10, 19 and 0 long, and for one byte 1, 0 and 0, so reads of no
      // bytes have to work as well.
      const std::size_t second = std::min<std::size_t>(20, expected.size() - first);
      std::string split = ReadAll(*lod, first);
      split += ReadAll(*lod, second);
      split += ReadAll(*lod, expected.size() - first - second);
      EXPECT_TRUE(split == expected);
      // Nothing beyond the member, not even one byte.
      char extra;
      // The archive's own read returns 0 or -1, not a count, while the adapter below reports the
      // bytes it delivered; the end of the member is therefore -1 here and 0 there.
      EXPECT_EQ(lod->read(&extra, 1), -1);
      t_lod_file_adapter adapter(*lod);
      EXPECT_EQ(adapter.Read(&extra, 1), 0u);
    }
  }
}

TEST_F(ArchiveTest, ReadingWithoutOpenArchiveOrCurrentEntryFails) {
  data.Bitmaps().Add("a.txt", ToBytes("abc"));
  OpenData();
  t_lod_file* lod = GetArchive("ztbitmap.lod");
  char buffer[4];
  // The archive is open, but nothing has been selected yet.
  EXPECT_EQ(lod->read(buffer, 1), -1);
  EXPECT_FALSE(lod->select_entry("missing.txt"));
  EXPECT_EQ(lod->read(buffer, 1), -1);
  // Seeking returns the archive's own file handle and also makes the member current, so the read
  // that follows succeeds.
  EXPECT_EQ(lod->seek_to_entry("a.txt"), lod->handle());
  EXPECT_EQ(lod->read(buffer, 3), 0);

  // An archive that was never opened answers the same calls with failure values instead of
  // touching a file.
  t_lod_file closed;
  EXPECT_FALSE(closed.select_entry("a.txt"));
  EXPECT_EQ(closed.seek_to_entry("a.txt"), nullptr);
  EXPECT_EQ(closed.read(buffer, 1), -1);
  EXPECT_EQ(ReadArchiveEntry(nullptr, buffer, 1), -1);
}

// Tries tables of 0 to 40 entries, since an off-by-one in a search over a sorted table may show at
// some sizes and not at others.
TEST(ArchiveSearch, EveryNameIsFoundInArchivesOfEverySize) {
  qvtest::TTempDir dir;
  for (int count = 0; count <= 40; ++count) {
    SCOPED_TRACE(count);
    gamedata::TLodWriter writer;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      // Mixed case on the writing side: the table is sorted by folded names.
      names.push_back((i % 3 ? "m" : "M") + std::to_string(i * 7 % 41) + (i % 2 ? ".Def" : ".txt"));
      writer.Add(names.back(), ToBytes(names.back()));
    }
    const std::string path = dir.File("search.lod");
    writer.Write(path);
    t_lod_file lod;
    ASSERT_EQ(lod.open(path.c_str(), t_lod_file::kReadOnly), 0);
    for (const std::string& name : names) {
      std::string upper = name;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
      // The name is asked for as written and in capitals; both must lead to an entry that is equal
      // under CompareNames.
      for (const std::string& asked : {name, upper}) {
        const t_lod_entry* entry = lod.get_entry(asked.c_str());
        ASSERT_NE(entry, nullptr) << asked;
        EXPECT_EQ(CompareNames(entry->name, name.c_str()), 0);
      }
    }
    // M40.txt stays absent even in the full table: 40 comes from i = 35 (245 % 41), and an odd i
    // gets the extension .Def. The empty name and zzz lie before and after all the members.
    for (const char* absent : {"", "a", "m", "m1.def.x", "zzz", "M40.txt"})
      EXPECT_EQ(lod.get_entry(absent), nullptr) << absent;
  }
}

// Opening goes ztsprite, ztkx_spr, ztbitmap, ztkx_bmp and ends at the first archive that is
// missing. The code tells the place within the pair: 1 when the first of the two is missing, 0
// when the second is. With no ztbitmap, both sprite archives stay open, the code is 1, and
// ztkx_bmp is not opened although it is there.
TEST(ArchiveOpening, ReportsWhichArchiveFailedAndStopsThere) {
  struct Case {
    std::vector<std::string> present;
    int code;
    std::vector<std::string> openAfter;
  } cases[] = {
      {{"ztsprite.lod", "ztbitmap.lod", "ztkx_bmp.lod"}, 0, {"ztsprite.lod"}},
      {{"ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"}, 1, {}},
      {{"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod"}, 0, {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod"}},
      {{"ztsprite.lod", "ztkx_spr.lod", "ztkx_bmp.lod"}, 1, {"ztsprite.lod", "ztkx_spr.lod"}},
  };
  for (const Case& c : cases) {
    qvtest::TTempDir dir;
    for (const std::string& name : c.present)
      gamedata::TLodWriter().Write(dir.File(name));
    SetDataDirectory((dir.Path() + "/").c_str());
    // Starts at a value that no case expects, so a code that was never set shows up.
    t_open_errors code = -1;
    EXPECT_FALSE(OpenArchives(true, true, &code));
    EXPECT_EQ(code, c.code);
    for (const char* name : {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"}) {
      const bool expected = std::find(c.openAfter.begin(), c.openAfter.end(), name) != c.openAfter.end();
      EXPECT_EQ(GetArchive(name)->is_open(), expected) << name;
    }
    // Archives opened before the failure stay open after it, so each round has to close them.
    CloseArchives();
  }
}

// The game's folder comes from a case-blind file system: its archives are found
// whatever the letter case of their names, the name as written first.
TEST(ArchiveOpening, ArchivesAreFoundWhateverTheLetterCaseOfTheirNames) {
  struct Case {
    const char* archive;  // as the program names it
    std::vector<std::string> onDisk;
    std::string read;     // the file the member comes from
  } cases[] = {
      {"ztsprite.lod", {"ZTSPRITE.LOD"}, "ZTSPRITE.LOD"},
      {"ztkx_spr.lod", {"ZtKx_Spr.lod"}, "ZtKx_Spr.lod"},
      {"ztbitmap.lod", {"ZTBITMAP.lod", "ztbitmap.lod"}, "ztbitmap.lod"},
      {"ztkx_bmp.lod", {"ztkx_bmp.LOD"}, "ztkx_bmp.LOD"},
  };
  qvtest::TTempDir dir;
  for (const Case& c : cases)
    for (const std::string& name : c.onDisk) {
      gamedata::TLodWriter writer;
      // The member holds the name of its own file, so reading it tells which of two files
      // differing only in case was opened.
      writer.Add("member.txt", ToBytes(name));
      writer.Write(dir.File(name));
    }
  SetDataDirectory((dir.Path() + "/").c_str());
  t_open_errors code = -1;
  EXPECT_TRUE(OpenArchives(true, true, &code));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    t_lod_file* lod = GetArchive(c.archive);
    ASSERT_TRUE(lod->is_open());
    ASSERT_TRUE(lod->select_entry("member.txt"));
    EXPECT_EQ(ReadAll(*lod, c.read.size()), c.read);
  }
  CloseArchives();
}

TEST_F(ArchiveTest, ArchivesAreOpenedForReadingOnly) {
  OpenData();
  for (const char* name : {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"}) {
    // F_GETFL returns the access mode together with other flags; O_ACCMODE masks those off, and
    // O_RDONLY can then be compared by value.
    const int flags = fcntl(fileno(GetArchive(name)->handle()), F_GETFL);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << name;
  }
}

// Damaged archives are refused at opening, before anything is allocated from them.
TEST(ArchiveOpening, DamagedArchivesAreRefused) {
  gamedata::TLodWriter writer;
  writer.Add("b.txt", Pattern(300, 5), true);
  writer.Add("a.txt", ToBytes("stored member"));
  const TBytes good = writer.Build();
  // The table is sorted by name, so a.txt has the first entry although b.txt was added first.
  // Entries take 32 bytes, with the offset at 16, the size at 20 and the compressed size at 28.
  // Thus table + 20 is the size of a.txt and table + 32 + 28 the compressed size of b.txt.
  const std::size_t table = kLodHeaderSize;

  struct Case {
    const char* what;
    std::function<void(TBytes&)> damage;
  } cases[] = {
      {"sound", [](TBytes&) {}},
      {"bad magic", [](TBytes& b) { b[0] = 'X'; }},
      {"header cut", [](TBytes& b) { b.resize(50); }},
      {"table cut", [](TBytes& b) { b.resize(kLodHeaderSize + 40); }},
      {"count beyond the file", [](TBytes& b) { gamedata::SetU32(b, 8, 0x10000000); }},
      {"stored member beyond the file", [&](TBytes& b) { gamedata::SetU32(b, table + 20, std::uint32_t(b.size())); }},
      {"offset beyond the file", [&](TBytes& b) { gamedata::SetU32(b, table + 16, 0xFFFFFF00u); }},
      {"compressed member beyond the file",
       [&](TBytes& b) { gamedata::SetU32(b, table + 32 + 28, std::uint32_t(b.size())); }},
      {"expansion beyond what zlib can do",
       [&](TBytes& b) { gamedata::SetU32(b, table + 32 + 20, 0xFFFFFFF0u); }},
  };
  qvtest::TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage goes into a fresh copy, so that no case builds on the one before.
    TBytes bytes = good;
    c.damage(bytes);
    gamedata::WriteFile(dir.File("d.lod"), bytes);
    t_lod_file lod;
    // The undamaged case is the control: it shows that the others are refused for their damage and
    // not for the way the file was built.
    const bool sound = std::string(c.what) == "sound";
    EXPECT_EQ(lod.open(dir.File("d.lod").c_str(), t_lod_file::kReadOnly), sound ? 0 : 1);
    EXPECT_EQ(lod.is_open(), sound);
  }
}

// A compressed member whose data expands to more or fewer bytes than its entry says is
// damaged: reading it fails rather than giving a cut or zero-filled copy.
TEST(ArchiveReading, CompressedMembersOfAnotherLengthThanTheirEntryFail) {
  gamedata::TLodWriter writer;
  writer.Add("a.txt", ToBytes("stored member"));
  writer.Add("b.txt", Pattern(300, 5), true);
  qvtest::TTempDir dir;
  // Only 300 is the true length. 299 makes the data run over the entry's size and 301 makes it
  // fall one byte short.
  for (const std::uint32_t size : {299u, 300u, 301u}) {
    SCOPED_TRACE(size);
    TBytes bytes = writer.Build();
    // Entry 1 is b.txt, and its size field lies 20 bytes into the entry; the compressed data
    // itself stays as it was.
    gamedata::SetU32(bytes, kLodHeaderSize + 32 + 20, size);
    gamedata::WriteFile(dir.File("s.lod"), bytes);
    t_lod_file lod;
    // Opening still succeeds, because a difference this small shows only when the member is
    // expanded.
    ASSERT_EQ(lod.open(dir.File("s.lod").c_str(), t_lod_file::kReadOnly), 0);
    ASSERT_TRUE(lod.select_entry("b.txt"));
    std::vector<char> buffer(size);
    EXPECT_EQ(lod.read(buffer.data(), size), size == 300 ? 0 : -1);
  }
}

TEST_F(ArchiveTest, MembersThatCannotBeReadAreFailuresNotSuccess) {
  data.Bitmaps().Add("bad.txt", Pattern(500, 3), true);
  data.Bitmaps().Add("good.txt", ToBytes("fine\r\n"));
  // Written and opened by separate calls here instead of OpenData, because the file has to be
  // spoiled in between.
  data.Write(dir.Path());
  // Spoil the zlib stream of the compressed member in place.
  TBytes bytes;
  {
    std::FILE* f = std::fopen(dir.File("ztbitmap.lod").c_str(), "rb");
    bytes.resize(100000);
    // The buffer starts larger than the archive is expected to be and is then cut to the bytes
    // actually read.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  // The first entry is bad.txt, which sorts before good.txt. Only the two low bytes of its offset
  // are put together, low byte first, which is enough as long as the member starts below 64 KB.
  const std::uint32_t offset = bytes[kLodHeaderSize + 16] | bytes[kLodHeaderSize + 17] << 8;
  // Skipping two bytes leaves the zlib header whole, so the failure comes from the data behind it.
  // The XOR changes all 38 bytes it touches.
  for (std::size_t i = offset + 2; i < offset + 40; ++i)
    bytes[i] ^= 0x5A;
  gamedata::WriteFile(dir.File("ztbitmap.lod"), bytes);
  SetDataDirectory((dir.Path() + "/").c_str());
  ASSERT_TRUE(OpenArchives(true, true, nullptr));

  t_lod_file* lod = FindBitmapArchive("bad.txt");
  ASSERT_NE(lod, nullptr);
  char buffer[10];
  EXPECT_EQ(lod->read(buffer, 10), -1);
  // A second read must fail too, rather than carry on from whatever state the first one left.
  EXPECT_EQ(lod->read(buffer, 10), -1);
  EXPECT_THROW(GetText("bad.txt"), TDamagedResource);
  // The archive is still usable for its other members.
  TResourcePtr good(AcquireText("good.txt"));
  ASSERT_TRUE(good);
  EXPECT_STREQ((*good.Get())[0], "fine");
}

TEST_F(ArchiveTest, LooseFilesInTheDataFolderWinOverArchiveMembers) {
  data.Bitmaps().Add("words.txt", ToBytes("archive\r\n"));
  data.Bitmaps().Add("other.txt", ToBytes("archive\r\n"));
  // The same name is also in the archive with other content, so the line that is read shows which
  // copy won.
  data.AddLooseFile("words.txt", ToBytes("loose\r\n"));
  data.AddLooseFile("mixed.txt", ToBytes("mixed case\r\n"));
  // A folder of a member's name, in either case, is no loose file.
  data.Bitmaps().Add("folder.txt", ToBytes("archive\r\n"));
  data.Bitmaps().Add("folder2.txt", ToBytes("archive\r\n"));
  std::filesystem::create_directory(dir.File("folder.txt"));
  // The name differs in case from the member's, so a case-blind lookup finds the folder and must
  // still pass it over.
  std::filesystem::create_directory(dir.File("FOLDER2.TXT"));
  OpenData();
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {{"words.txt", "loose"},     {"other.txt", "archive"},   {"MIXED.TXT", "mixed case"},
               {"folder.txt", "archive"}, {"folder2.txt", "archive"}};
  for (const Case& c : cases) {
    TResourcePtr text(AcquireText(c.name));
    ASSERT_TRUE(text) << c.name;
    ASSERT_EQ(text->GetLineCount(), 1u);
    EXPECT_STREQ((*text.Get())[0], c.line) << c.name;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ArchiveTest, ResourceNamesNeverReachOutsideTheDataFolder) {
  // This file does exist, so ./inside.txt below is refused for its folder part and not because
  // there is nothing to find.
  data.AddLooseFile("inside.txt", ToBytes("inside\r\n"));
  OpenData();
  // A file beside the data folder, which a name with a folder part would reach.
  const std::string outside = dir.Path() + "/../qv_outside.txt";
  std::FILE* file = std::fopen(outside.c_str(), "wb");
  ASSERT_TRUE(file);
  std::fputs("outside\r\n", file);
  std::fclose(file);
  // Both kinds of slash are tried. EXPECT rather than ASSERT lets the loop finish, so the file
  // outside is still removed afterwards.
  for (const char* name : {"../qv_outside.txt", "..\\qv_outside.txt", "./inside.txt", "..", "."})
    EXPECT_FALSE(TResourcePtr(AcquireText(name))) << name;
  // The file lies beside the test's folder, where removing that folder would not reach it.
  std::remove(outside.c_str());
}

// The generator's map goes out through a file over a stream buffer: its counts are what
// the buffer moved, and a buffer that raises has moved nothing.
TEST(StreamBufFile, CountsWhatTheBufferMovedAndNothingWhenItRaises) {
  std::stringbuf buffer("abc");
  TStreamBufFile file(&buffer);
  char read[8] = {};
  EXPECT_EQ(file.Read(read, 2), 2u);
  // Five bytes are asked for and one is left, so the count is 1. The zero-filled array ends the
  // text for the comparison below.
  EXPECT_EQ(file.Read(read + 2, 5), 1u);
  EXPECT_STREQ(read, "abc");
  std::stringbuf written;
  TStreamBufFile out(&written);
  EXPECT_EQ(out.Write("xyz", 3), 3u);
  EXPECT_EQ(written.str(), "xyz");

  // The class sets up no buffer areas, so a read has to call underflow and a write overflow, and
  // both throw on the first byte.
  struct TRaising : std::streambuf {
    int_type underflow() override { throw std::runtime_error("read"); }
    int_type overflow(int_type) override { throw std::runtime_error("write"); }
  } raising;
  TStreamBufFile broken(&raising);
  EXPECT_EQ(broken.Read(read, 3), 0u);
  EXPECT_EQ(broken.Write("xyz", 3), 0u);
  // A file over no buffer at all moves nothing and reports 0, just as one whose buffer raises
  // does.
  TStreamBufFile none(nullptr);
  EXPECT_EQ(none.Read(read, 3), 0u);
  EXPECT_EQ(none.Write("xyz", 3), 0u);
}

// The archive and picture harnesses write each input to one temporary file; the run
// removes it as it exits, rather than leave one file in /tmp per run.
TEST(FuzzTempFile, IsRemovedWhenTheRunExits) {
  // The suffix is built before the child process starts, so the parent can look for the very name
  // the child used, and files left by other runs do not count.
  const std::string suffix = ".exit-" + std::to_string(getpid());
  // The body runs in a child process that ends through std::exit, which runs exit handlers and
  // static destructors; the removal has to happen there. Exit code 0 also proves that the file was
  // written in the first place.
  EXPECT_EXIT(
      {
        const std::string& p = FuzzTempPath(suffix.c_str());
        const std::uint8_t byte = 1;
        std::exit(WriteFuzzFile(p, &byte, 1) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Names are collected rather than counted, so a failure prints which files were left.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
    if (const std::string name = entry.path().filename().string();
        name.starts_with("qvfuzz-") && name.ends_with(suffix))
      left.push_back(name);
  EXPECT_EQ(left, std::vector<std::string>{});
}

} // namespace

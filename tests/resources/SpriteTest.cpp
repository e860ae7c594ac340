// Sprites: every encoding decodes back to its source image, frames are shared by name,
// and damaged definitions are refused without leaving anything behind.
#include <functional>
#include <ios>
#include <utility>

#include "ResourceTestSupport.h"
#include "tools/gamedata/Random.h"
#include "tools/gamedata/SpriteEncoder.h"

using namespace ResourceManager;
using gamedata::TBytes;
using gamedata::TFrameBox;
using gamedata::TIndexImage;

namespace {

// An image whose box holds runs of special indices, runs of ordinary colours, 0xFF and
// noise; zero outside the box.
TIndexImage MakeImage(int width, int height, const TFrameBox& box, std::uint32_t seed) {
  // The seed is fixed for each case, so a failing image is the same on the next run.
  gamedata::TRandom random(seed);
  TIndexImage image(width, height);
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width;) {
      // Kind 0 is a run of one index from 0 to 6, kind 1 a run of 0xFF, kind 2 a run of one random
      // colour, and kind 3 draws a new colour for each pixel.
      const int kind = random.Next() % 4;
      const int length = 1 + random.Next() % 70;
      const std::uint8_t colour = kind == 0 ? std::uint8_t(random.Next() % 7)
                                  : kind == 1 ? std::uint8_t(0xFF)
                                              : std::uint8_t(random.Next());
      // The inner loop moves x, which is why the outer one has no step of its own. A run that
      // would pass the right edge of the box is cut there, so no run goes on into the next row.
      for (int n = 0; n < length && x < box.left + box.width; ++n, ++x)
        image.At(x, y) = kind == 3 ? std::uint8_t(random.Next()) : colour;
    }
  return image;
}

// The box is given as left, top, width and height inside the full frame, so {3, 2, 17, 5} covers
// columns 3 to 19 and rows 2 to 6.
struct FrameCase {
  int encoding;
  int width, height;
  TFrameBox box;
};

// Boxes for encoding 3 have widths that are multiples of 32, as the loader refuses others. Two
// cases have an empty box, where the whole frame must read as 0.
const FrameCase kFrameCases[] = {
    {0, 7, 5, {0, 0, 7, 5}},     {0, 33, 9, {3, 2, 17, 5}},  {0, 1, 1, {0, 0, 1, 1}},
    {1, 7, 5, {0, 0, 7, 5}},     {1, 33, 9, {3, 2, 17, 5}},  {1, 301, 3, {1, 0, 299, 3}},
    {1, 5, 5, {2, 2, 0, 0}},     {2, 7, 5, {0, 0, 7, 5}},    {2, 33, 9, {3, 2, 17, 5}},
    {2, 45, 4, {0, 1, 45, 3}},   {3, 32, 32, {0, 0, 32, 32}}, {3, 45, 40, {7, 3, 32, 30}},
    {3, 99, 17, {1, 4, 96, 11}}, {3, 64, 2, {0, 0, 0, 0}},
};

class SpriteTest : public qvtest::TResourceTest {};

TEST_F(SpriteTest, EveryFrameOfEveryEncodingDecodesToItsSourceImage) {
  std::vector<TIndexImage> images;
  gamedata::TDefWriter def(0x40, 64, 64, gamedata::MakeTestPalette(2));
  for (std::size_t i = 0; i < std::size(kFrameCases); ++i) {
    const FrameCase& c = kFrameCases[i];
    // The source images are kept in the order of the cases, since the index of a case is also the
    // index of its frame in group 0.
    images.push_back(MakeImage(c.width, c.height, c.box, std::uint32_t(i + 1)));
    def.AddFrame(0, "f" + std::to_string(i), images.back(), c.encoding, c.box);
  }
  data.Sprites().Add("all.def", def.Build(), true);
  OpenData();

  TResourcePtr sprite(GetSprite("all.def"));
  ASSERT_TRUE(sprite);
  ASSERT_EQ(sprite->GetGroup(0)->GetCount(), int(std::size(kFrameCases)));
  for (std::size_t i = 0; i < std::size(kFrameCases); ++i) {
    const FrameCase& c = kFrameCases[i];
    SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << ", " << c.width << " x " << c.height);
    const CSpriteFrame* frame = sprite->GetFrame(0, int(i));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetEncoding(), c.encoding);
    EXPECT_EQ(frame->GetFullWidth(), c.width);
    EXPECT_EQ(frame->GetLeft(), c.box.left);
    EXPECT_EQ(frame->GetWidth(), c.box.width);
    // The loops run one pixel past each edge, because GetPixel must answer 0 outside the frame
    // rather than read beyond the row.
    for (int y = -1; y <= c.height; ++y)
      for (int x = -1; x <= c.width; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < c.width && y < c.height;
        // Inside the frame but outside the box the source holds 0, so this also checks the
        // position of the box. In the 33 by 9 frame with box {3, 2, 17, 5}, column 20 is the first
        // one past it.
        ASSERT_EQ(frame->GetPixel(x, y), inside ? images[i].At(x, y) : 0) << x << ", " << y;
      }
  }
}

// Code 7 of length 3 with 10, 11, 12, then code 0 of length 5.
TEST(SpriteFrame, EncodingTwoRowFromItsBytes) {
  // The first two bytes are the row's offset, 2, low byte first. In a code byte the top three bits
  // are the code and the low five the length less one: 0xE2 is code 7 with length 3, and 0x04 is
  // code 0 with length 5, together the box width of 8.
  const std::uint8_t data[] = {2, 0, 0xE2, 10, 11, 12, 0x04};
  TSpriteFrameHeader header;
  header.encoding = 2;
  header.fullWidth = 12;
  header.fullHeight = 3;
  header.width = 8;
  header.height = 1;
  header.left = 3;
  header.top = 1;
  CSpriteFrame frame("row", header, data, sizeof data);
  // Positions are those of the full frame. With the box at left 3, column 4 is the second pixel of
  // the row, 11, and column 8 is the sixth, inside the run of zeros.
  EXPECT_EQ(frame.GetPixel(4, 1), 11);
  EXPECT_EQ(frame.GetPixel(8, 1), 0);
  EXPECT_EQ(frame.GetPixel(2, 1), 0);
  EXPECT_EQ(frame.GetPixel(4, 0), 0);
  // GetRow counts from the top of the box, not of the frame: row 0 here is frame row 1.
  EXPECT_EQ(frame.GetRow(0), frame.GetData() + 2);
}

TEST_F(SpriteTest, DefinitionsShareFramesByNameAndPaletteChangesReachEveryUser) {
  TIndexImage image(6, 4);
  image.At(2, 1) = 42;
  const auto palette = gamedata::MakeTestPalette(9);
  for (const char* name : {"a.def", "b.def"}) {
    gamedata::TDefWriter def(0x43, 6, 4, palette);
    def.AddFrame(0, "shared0", image, 1);
    // Gives the names aown and bown, so only shared0 is common to the two definitions.
    def.AddFrame(0, std::string(name, 1) + "own", image, 2);
    data.Sprites().Add(name, def.Build());
  }
  OpenData();
  CSprite* a = GetSprite("a.def");
  CSprite* b = GetSprite("b.def");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetFrame(0, 0), b->GetFrame(0, 0));
  EXPECT_NE(a->GetFrame(0, 1), b->GetFrame(0, 1));
  // Each sprite holds one reference to the shared frame, which therefore outlives whichever sprite
  // goes first.
  EXPECT_EQ(a->GetFrame(0, 0)->GetRefCount(), 2);
  EXPECT_EQ(a->GetColors()[10], ConvertColor(palette[10][0], palette[10][1], palette[10][2]));

  CSprite* again = GetSprite("A.DEF");
  EXPECT_EQ(again, a);
  const std::uint16_t c11 = a->GetColors()[11];
  // One step moves entry 11 into entry 10. The change is made through one pointer and seen through
  // the other, as both name the same cached sprite.
  again->RotatePalette(10, 13, 1);
  EXPECT_EQ(a->GetColors()[10], c11);
  again->Release();

  // The frame is fetched through b because the release below is the last one for a and deletes it.
  CSpriteFrame* shared = b->GetFrame(0, 0);
  a->Release();
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(shared->GetPixel(2, 1), 42);
  EXPECT_EQ(CachedResourceCount(), 3u); // b.def, shared0, bown
  b->Release();
  EXPECT_EQ(CachedResourceCount(), 0u);
}

TEST_F(SpriteTest, GroupsFollowTheSlotsOfTheKind) {
  TIndexImage image(3, 3);
  image.At(1, 1) = 5;
  const auto palette = gamedata::MakeGreyPalette();
  gamedata::TDefWriter creature(0x42, 3, 3, palette);
  // Kind 0x42 has 22 slots, 0 to 21. Groups 22 and 40 lie past them and are dropped when the
  // definition is loaded.
  for (int group : {0, 5, 21, 22, 40})
    creature.AddFrame(group, "c" + std::to_string(group), image, 1);
  data.Sprites().Add("crea.def", creature.Build());
  gamedata::TDefWriter noSlots(0x48, 3, 3, palette);
  noSlots.AddFrame(0, "n0", image, 1);
  data.Sprites().Add("noslot.def", noSlots.Build());
  OpenData();

  TResourcePtr c(GetSprite("crea.def"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetType(), 0x42);
  EXPECT_EQ(c->GetGroupSlotCount(), 22);
  for (int group : {0, 5, 21})
    EXPECT_NE(c->GetFrame(group, 0), nullptr) << group;
  EXPECT_FALSE(c->HasGroup(1));
  EXPECT_EQ(c->GetFrame(22, 0), nullptr);
  // A frame of a dropped group does not get into the cache either, where no sprite would be left
  // to release it.
  EXPECT_EQ(FindCachedResource("c40"), nullptr);

  TResourcePtr n(GetSprite("noslot.def"));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->GetGroupSlotCount(), 0);

  // Every kind's slots: a kind of none keeps no frame, so nothing of it is ever drawn.
  const std::pair<int, int> kindSlots[] = {{0x40, 1}, {0x41, 0}, {0x42, 22}, {0x43, 1}, {0x44, 18}, {0x45, 1},
                                           {0x46, 1}, {0x47, 1}, {0x48, 0}, {0x49, 5},  {0x4A, 0}, {0x4F, 0}};
  for (const auto& [kind, slots] : kindSlots)
    EXPECT_EQ(CSprite("k.def", kind, 3, 3).GetGroupSlotCount(), slots) << std::hex << kind;

  // A group of no frames is still a group; a slot is taken once, and only inside the kind.
  CSprite hero("h.def", 0x44, 3, 3);
  // Kind 0x44 has 18 slots, so 17 is the last one and 18 is refused below.
  EXPECT_TRUE(hero.AddGroup(17, 0));
  EXPECT_TRUE(hero.HasGroup(17));
  EXPECT_EQ(hero.GetFrame(17, 0), nullptr);
  EXPECT_FALSE(hero.AddGroup(17, 1));
  EXPECT_FALSE(hero.AddGroup(18, 1));
  EXPECT_FALSE(hero.AddGroup(-1, 1));
  EXPECT_FALSE(hero.AddGroup(0, -1));
  // The list has room for one frame. A null entry fills that room and counts like any other.
  TSpriteFrameList list(1);
  EXPECT_TRUE(list.Add(nullptr));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(SpriteTest, MissingSpritesShowTheBoxTwice) {
  // Sprites come from the sprite archives only: a whole definition lying loose in the
  // data folder is not one.
  TIndexImage image(4, 2);
  image.At(1, 1) = 9;
  gamedata::TDefWriter loose(0x40, 4, 2, gamedata::MakeGreyPalette());
  loose.AddFrame(0, "ghost0", image, 0);
  data.AddLooseFile("ghost.def", loose.Build());
  OpenData();
  EXPECT_EQ(GetSprite("ghost.def"), nullptr);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "ResourceManager::GetSprite could not find the \"sprite\" resource \"ghost.def\".");
  // A single failed GetSprite reports twice, with the same text both times.
  EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
  const std::pair<int, const char*> kinds[] = {{0x42, "creature"}, {0x48, "sprite frame"}, {0x4F, "advmask"},
                                               {0x50, "0x50"}};
  for (const auto& [kind, word] : kinds) {
    boxes.texts.clear();
    ReportMissingSprite("GetSprite", kind, "x");
    // Uses at, so that a box that failed to show throws here instead of reading past an empty
    // vector.
    EXPECT_EQ(boxes.texts.at(0), std::string("ResourceManager::GetSprite could not find the \"") + word +
                                     "\" resource \"x\".");
  }
}

// Offsets in the small definition below.
constexpr std::size_t kGroups = 784;
// The group's head takes 16 bytes and its two frame names 13 each, which puts the first frame
// offset at 784 + 16 + 26 = 826.
constexpr std::size_t kFrameOffsets = kGroups + 16 + 2 * 13;

// Only row 1 has colours, x % 9, so column 10 holds 1. Frame "one" has the full box and frame
// "two" only that row, yet both read the same at (10, 1).
TBytes SmallDefinition(int encoding) {
  TIndexImage image(64, 3);
  for (int x = 0; x < 64; ++x)
    image.At(x, 1) = std::uint8_t(x % 9);
  gamedata::TDefWriter def(0x40, 64, 3, gamedata::MakeGreyPalette());
  def.AddFrame(0, "one", image, encoding, TFrameBox{0, 0, 64, 3});
  def.AddFrame(0, "two", image, encoding, TFrameBox{0, 1, 64, 1});
  return def.Build();
}

// Reads the low three bytes of the 32-bit offset, enough for definitions below 16 MiB.
std::uint32_t FirstFrame(const TBytes& def) {
  return def[kFrameOffsets] | def[kFrameOffsets + 1] << 8 | def[kFrameOffsets + 2] << 16;
}

TEST(SpriteLoading, DamagedDefinitionsAreRefusedAndLeaveNothingBehind) {
  using Damage = std::function<void(TBytes&)>;
  // Makes a damage that overwrites one 32-bit field of the first frame's header. Fields 0 to 7 are
  // data size, encoding, full width, full height, box width, box height, left and top, and the
  // frame's data follows at byte 32.
  auto header = [](std::size_t field, std::uint32_t value) {
    return [=](TBytes& d) { gamedata::SetU32(d, FirstFrame(d) + 4 * field, value); };
  };
  // The frame's data one byte shorter than its codes need.
  const Damage shorter = [](TBytes& d) {
    // Only the size field goes down by one and the bytes stay in place, so the refusal has to come
    // from the frame's own size and not from the end of the definition.
    const std::size_t at = FirstFrame(d);
    gamedata::SetU32(d, at, std::uint32_t(d[at] | d[at + 1] << 8 | d[at + 2] << 16) - 1);
  };
  struct Case {
    const char* what;
    int encoding;
    Damage damage;
  } cases[] = {
      {"head cut", 1, [](TBytes& d) { d.resize(100); }},
      {"group count too large", 1, [](TBytes& d) { gamedata::SetU32(d, 12, 0x7FFFFFFF); }},
      {"frame count too large", 1, [](TBytes& d) { gamedata::SetU32(d, kGroups + 4, 0x10000000); }},
      {"frame offset beyond", 1, [](TBytes& d) { gamedata::SetU32(d, kFrameOffsets, 0xFFFFFFF0u); }},
      {"data size beyond", 1, header(0, 0x7FFFFFFF)},
      {"unknown encoding", 1, header(1, 4)},
      {"box wider than frame", 1, header(4, 65)},
      {"box taller than frame", 0,
       [&](TBytes& d) {
         // The data size is raised to fit four rows of 64, or the frame would be refused as too
         // short before its height of 4 was held against the full height of 3.
         header(5, 4)(d);
         header(0, 64 * 4)(d);  // data for every row of it
       }},
      {"box past the right", 1, header(6, 1)},
      {"box past the bottom", 1, header(7, 1)},
      {"huge frame", 0, header(2, 0x80000000u)},
      {"raw data short", 0, header(0, 64 * 3 - 1)},
      {"row offset beyond", 1, [](TBytes& d) { gamedata::SetU32(d, FirstFrame(d) + 32 + 4, 0x100000); }},
      {"first row offset beyond", 1, [](TBytes& d) { gamedata::SetU32(d, FirstFrame(d) + 32, 0x100000); }},
      {"row runs off the data", 2, [](TBytes& d) { gamedata::SetU32(d, FirstFrame(d), 8); }},
      {"row table longer than the data", 1, header(0, 8)},
      {"last code cut short", 1, shorter},
      {"last code cut off", 2, shorter},
      {"last segment code cut off", 3, shorter},
      {"segment offset beyond", 3, [](TBytes& d) { gamedata::SetU16(d, FirstFrame(d) + 32 + 2, 0xFFF0); }},
      {"segment width not whole", 3, header(4, 33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one damage does not carry over into the next.
    TBytes def = SmallDefinition(c.encoding);
    c.damage(def);
    EXPECT_THROW(LoadSprite("bad.def", def.data(), def.size()), TDamagedResource);
    // Whatever frames were read before the refusal must have left the cache again.
    EXPECT_EQ(CachedResourceCount(), 0u);
  }
  // A row of plain colours ends in a run of raw bytes; cut inside that run, the frame is
  // refused.
  for (int encoding = 1; encoding < 4; ++encoding) {
    SCOPED_TRACE(encoding);
    // The colours run from 100 to 163, with no two neighbours equal and none of the special low
    // indices or 0xFF, so the encoders find no runs to shorten.
    TIndexImage image(64, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 64; ++x)
        image.At(x, y) = std::uint8_t(100 + x);
    gamedata::TDefWriter writer(0x40, 64, 3, gamedata::MakeGreyPalette());
    writer.AddFrame(0, "one", image, encoding, TFrameBox{0, 0, 64, 3});
    writer.AddFrame(0, "two", image, encoding, TFrameBox{0, 0, 64, 3});
    TBytes def = writer.Build();
    shorter(def);
    EXPECT_THROW(LoadSprite("raw.def", def.data(), def.size()), TDamagedResource);
    EXPECT_EQ(CachedResourceCount(), 0u);
  }
  // Every cut of a sound definition is refused as well.
  for (int encoding = 0; encoding < 4; ++encoding) {
    const TBytes def = SmallDefinition(encoding);
    // Stops one short of the full size. The whole definition loads below, which shows that the
    // cuts alone caused the refusals.
    for (std::size_t size = 0; size < def.size(); ++size)
      EXPECT_THROW(LoadSprite("cut.def", def.data(), size), TDamagedResource) << encoding << " " << size;
    CSprite* sound = LoadSprite("ok.def", def.data(), def.size());
    EXPECT_EQ(sound->GetFrame(0, 1)->GetPixel(10, 1), 1);
    // The cache gives the sprite the one reference that Release then drops. A resource that was
    // not cached would stay undeleted.
    AddCachedResource(sound);
    sound->Release();
    EXPECT_EQ(CachedResourceCount(), 0u);
  }
}

// Definitions that end exactly where their last record ends are sound: one of no groups,
// and one whose groups have no frames. A byte fewer cuts the last record.
TEST(SpriteLoading, DefinitionsEndingWithTheirLastRecordAreTaken) {
  // Kind 0x42 has slots for groups 0 and 1, so with two groups both are kept though they hold no
  // frames.
  for (const std::uint32_t groups : {0u, 2u}) {
    SCOPED_TRACE(groups);
    TBytes def;
    for (std::uint32_t v : {0x42u, 4u, 2u, groups})
      gamedata::PutU32(def, v);
    def.resize(kGroups, 0);
    for (std::uint32_t g = 0; g < groups; ++g)
      for (std::uint32_t v : {g, 0u, 0u, 0u})
        gamedata::PutU32(def, v);
    CSprite* sprite = nullptr;
    ASSERT_NO_THROW(sprite = LoadSprite("edge.def", def.data(), def.size()));
    EXPECT_EQ(sprite->HasGroup(1), groups > 0);
    EXPECT_EQ(sprite->GetFrame(0, 0), nullptr);
    // With no groups the missing byte is the palette's last. With two it belongs to the second
    // group's head, which ends at 784 + 32 = 816.
    EXPECT_THROW(LoadSprite("cut.def", def.data(), def.size() - 1), TDamagedResource);
    AddCachedResource(sprite);
    sprite->Release();
    EXPECT_EQ(CachedResourceCount(), 0u);
  }
}

// The group count fits what follows the palette, but a first group's frame tables
// take the room of the second group's head; its frame lies inside the palette, so
// nothing else refuses the definition first.
TEST(SpriteLoading, AGroupHeadCutShortBehindAnotherGroupIsRefused) {
  TBytes def;
  for (std::uint32_t v : {0x42u, 2u, 2u, 2u})
    gamedata::PutU32(def, v);
  for (std::uint32_t v : {4u, 0u, 2u, 2u, 2u, 2u, 0u, 0u})  // a 2 x 2 raw frame at 16
    gamedata::PutU32(def, v);
  // The filler also supplies the frame's four pixels, which start at byte 48, after its 32-byte
  // header.
  def.resize(kGroups, 7);
  for (std::uint32_t v : {0u, 1u, 0u, 0u})
    gamedata::PutU32(def, v);
  def.resize(def.size() + 13, 'f');
  gamedata::PutU32(def, 16);
  // The definition now ends at byte 825. Behind the palette are 41 bytes, enough for two heads of
  // 16, but the second head starts at 817 and needs to reach 833.
  for (std::uint32_t v : {1u, 0u})  // the second head, half of it
    gamedata::PutU32(def, v);
  EXPECT_THROW(LoadSprite("short.def", def.data(), def.size()), TDamagedResource);
  EXPECT_EQ(CachedResourceCount(), 0u);
  // Whole, the same definition loads.
  for (std::uint32_t v : {0u, 0u})
    gamedata::PutU32(def, v);
  CSprite* sprite = nullptr;
  ASSERT_NO_THROW(sprite = LoadSprite("whole.def", def.data(), def.size()));
  ASSERT_NE(sprite->GetFrame(0, 0), nullptr);
  AddCachedResource(sprite);
  sprite->Release();
  EXPECT_EQ(CachedResourceCount(), 0u);
}

// A group repeated in a definition is passed over unread, so its frames, even damaged
// ones, neither refuse the definition nor join the first group.
TEST(SpriteLoading, ARepeatedGroupIsPassedOverWithItsFrames) {
  TBytes def;
  for (std::uint32_t v : {0x42u, 4u, 2u, 2u})
    gamedata::PutU32(def, v);
  def.resize(kGroups, 0);
  // The frame lies behind two groups, each with a 16-byte head, one 13-byte name and one 4-byte
  // offset: 784 + 66 = 850.
  const std::size_t frame = kGroups + 2 * (16 + 13 + 4);
  // Both records are for group 0. The first points to the good frame and the second to an offset
  // far outside the definition, which would be refused if it were read.
  for (const std::uint32_t offset : {std::uint32_t(frame), 0xFFFFFFF0u}) {
    for (std::uint32_t v : {0u, 1u, 0u, 0u})
      gamedata::PutU32(def, v);
    def.resize(def.size() + 13, offset == frame ? 'a' : 'b');
    gamedata::PutU32(def, offset);
  }
  // A 4 by 2 raw frame: a row of 7s over a row of 9s.
  for (std::uint32_t v : {8u, 0u, 4u, 2u, 4u, 2u, 0u, 0u})
    gamedata::PutU32(def, v);
  def.insert(def.end(), {7, 7, 7, 7, 9, 9, 9, 9});
  CSprite* sprite = nullptr;
  ASSERT_NO_THROW(sprite = LoadSprite("twice.def", def.data(), def.size()));
  ASSERT_NE(sprite->GetFrame(0, 0), nullptr);
  EXPECT_EQ(sprite->GetFrame(0, 0)->GetPixel(3, 1), 9);
  EXPECT_EQ(sprite->GetGroup(0)->GetCount(), 1);
  AddCachedResource(sprite);
  sprite->Release();
  EXPECT_EQ(CachedResourceCount(), 0u);
}

// Sides up to the limit are taken; one more is refused, for the definition and its frames.
TEST(SpriteLoading, SidesAreTakenUpToTheLimitAndRefusedPastIt) {
  struct Case {
    const char* what;
    // A function rather than a number, since a frame's place is known only from the built
    // definition.
    std::function<std::size_t(const TBytes&)> at;
  } cases[] = {
      {"definition width", [](const TBytes&) { return std::size_t(4); }},
      {"definition height", [](const TBytes&) { return std::size_t(8); }},
      {"frame width", [](const TBytes& d) { return std::size_t(FirstFrame(d) + 8); }},
      {"frame height", [](const TBytes& d) { return std::size_t(FirstFrame(d) + 12); }},
  };
  for (const Case& c : cases) {
    for (const std::uint32_t side : {kMaxFrameSide, kMaxFrameSide + 1}) {
      SCOPED_TRACE(testing::Message() << c.what << " " << side);
      TBytes def = SmallDefinition(1);
      // Only the full side grows. The 64 by 3 box still fits inside it, so at the limit nothing
      // else gives cause for refusal.
      gamedata::SetU32(def, c.at(def), side);
      if (side > kMaxFrameSide) {
        EXPECT_THROW(LoadSprite("side.def", def.data(), def.size()), TDamagedResource);
        continue;
      }
      CSprite* sprite = LoadSprite("side.def", def.data(), def.size());
      EXPECT_EQ(sprite->GetFrame(0, 1)->GetPixel(10, 1), 1);
      AddCachedResource(sprite);
      sprite->Release();
    }
    EXPECT_EQ(CachedResourceCount(), 0u);
  }
}

} // namespace

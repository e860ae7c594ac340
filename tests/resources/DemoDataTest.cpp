// The demo data set that the build writes beside the programs opens through the library.
#include "ResourceTestSupport.h"
#include "tools/gamedata/ShapeWriter.h"

using namespace ResourceManager;

namespace {

TEST(DemoData, TheBuiltDataFolderOpensAndHoldsTheStandIns) {
  qvtest::TMessageRecorder boxes;
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  t_open_errors code = -1;
  // A missing or unreadable folder stops the test here, before the lookups below run on it.
  ASSERT_TRUE(OpenArchives(true, true, &code));
  {
    // The handles live in this inner block so that they are gone before CloseArchives runs.
    TResourcePtr palette(AcquirePalette("default.pal"));
    EXPECT_TRUE(palette);
    TResourcePtr picture(GetBitmap816("default.pcx"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 32);
    TResourcePtr sprite(GetSprite("default.def"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetFrame(0, 0)->GetPixel(0, 0), 10);
    // The lookup leaves its archive at the entry it found, so current_entry() describes
    // default.msg here; 14 bytes is one shape record, as spelled out below.
    t_lod_file* shape = FindSpriteArchive("default.msg");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->current_entry()->size, 14u);
  }
  CloseArchives();
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(DemoData, ShapeMasksKeepBitIInByteIDivEight) {
  const gamedata::TBytes shape = gamedata::WriteShape(-2, 3, (std::uint64_t(1) << 47) | 0x101, 0x8000);
  // The two signed bytes come first, then two six-byte masks, low byte first: bit 47 lands in byte
  // 5 as 0x80, and 0x8000 in byte 1 of the second mask.
  const gamedata::TBytes expected = {0xFE, 3, 0x01, 0x01, 0, 0, 0, 0x80, 0, 0x80, 0, 0, 0, 0};
  EXPECT_EQ(shape, expected);
}

} // namespace

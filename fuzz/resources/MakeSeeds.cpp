// Writes a few small seeds per harness from the synthetic data writers. Not part of the
// build (the corpora must exist before the fuzz build configures); from a normal build:
//   c++ -std=c++20 -I. fuzz/resources/MakeSeeds.cpp build/asan/tools/gamedata/libgamedata.a \
//     build/asan/Libraries/ResourceManager/libresource_manager.a -lz -lfmt \
//     -fsanitize=address,undefined -o /tmp/seeds && /tmp/seeds fuzz/resources/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/gamedata/LodWriter.h"
#include "tools/gamedata/PcxWriter.h"
#include "tools/gamedata/PictureWriter.h"
#include "tools/gamedata/SpriteEncoder.h"
#include "tools/gamedata/TextWriter.h"

using namespace gamedata;

namespace {

void Seed(const std::string& dir, const std::string& name, const TBytes& data) {
  std::filesystem::create_directories(dir);
  WriteFile(dir + "/" + name, data);
}

TIndexImage Image(int w, int h, int salt) {
  TIndexImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.At(x, y) = std::uint8_t((x * 3 + y * salt) % 11 < 4 ? (x + y) % 7 : 7 + (x * y + salt) % 249);
  return image;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seeds CORPUS-FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  const TRgbPalette palette = MakeTestPalette(3);

  TLodWriter lod;
  lod.Add("a.txt", ToBytes("one\r\ntwo\r\n"));
  lod.Add("b.bin", TBytes(300, 7), true);
  lod.Add("C.def", TBytes{1, 2, 3});
  Seed(root + "/lod_archive", "three_members.lod", lod.Build());
  Seed(root + "/lod_archive", "empty.lod", TLodWriter().Build());
  // Enough members that looking one up halves the table before the last few are walked.
  TLodWriter eight;
  for (char c = 'a'; c < 'i'; ++c)
    eight.Add(std::string(1, c) + ".txt", TBytes(1, std::uint8_t(c)));
  Seed(root + "/lod_archive", "eight_members.lod", eight.Build());

  for (int encoding = 0; encoding < 4; ++encoding) {
    TDefWriter def(encoding == 1 ? 0x42 : 0x40, 40, 8, palette);
    const int width = encoding == 3 ? 32 : 13;
    def.AddFrame(0, "f0", Image(40, 8, encoding), encoding, TFrameBox{3, 1, width, 6});
    def.AddFrame(0, "f1", Image(40, 8, encoding + 5), encoding, TFrameBox{0, 0, width, 8});
    Seed(root + "/sprite", "encoding" + std::to_string(encoding) + ".def", def.Build());
  }

  Seed(root + "/picture", "archive.pic", WritePicture(Image(9, 5, 1), palette));
  Seed(root + "/picture", "eight_bits.pcx", WritePcx8(Image(11, 4, 2), palette));
  TPcxLayout planes;
  planes.bitsPerPixel = 1;
  planes.planes = 4;
  planes.width = 10;
  planes.height = 2;
  Seed(root + "/picture", "four_planes.pcx", WritePcx(planes, TBytes(2 * 4 * 2, 0x5A)));
  TPcxLayout rgb;
  rgb.planes = 3;
  rgb.width = 3;
  rgb.height = 2;
  Seed(root + "/picture", "rgb.pcx", WritePcx(rgb, TBytes(4 * 3 * 2, 0xC3)));
  // The one-plane kinds below eight bits, each with a header palette.
  TPcxLayout oneBit;
  oneBit.bitsPerPixel = 1;
  oneBit.width = 11;
  oneBit.height = 2;
  oneBit.headerPalette = {10, 20, 30, 200, 210, 220};
  Seed(root + "/picture", "one_bit.pcx", WritePcx(oneBit, TBytes{0xA5, 0x3C, 0x0F, 0xF0}));
  TPcxLayout fourBits = oneBit;
  fourBits.bitsPerPixel = 4;
  fourBits.width = 5;
  for (int i = 0; i < 48; ++i)
    fourBits.headerPalette[std::size_t(i)] = std::uint8_t(i * 5);
  Seed(root + "/picture", "four_bits.pcx", WritePcx(fourBits, TBytes{0x01, 0x23, 0x45, 0x00, 0x67, 0x89, 0xAB, 0x00}));

  Seed(root + "/text", "lines.txt", ToBytes(JoinLines({"plain", "\"quoted\"\"x\"", "tabs\t\t", "\"", ""})));
  Seed(root + "/text", "table.txt", ToBytes(JoinRows({{"1", "\"two\"", ""}, {"a\tb"}, {"\"\"\"\""}})));
  Seed(root + "/text", "cr_only.txt", ToBytes("a\rb\r\"\r"));
  return 0;
}

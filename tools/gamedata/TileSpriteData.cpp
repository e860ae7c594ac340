// The demo tile sets: plain coloured tiles with the frame counts of the map drawing,
// the colour-cycled palette entries on exactly the frames that cycle, and the
// game palette with the player colours.
#include "tools/gamedata/TileSpriteData.h"

#include <string>

#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/tables/TileSprites.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace gamedata {

// Indexed by terrain number. TerrainTilePalette puts the two colours of a terrain into entries 8
// and 9.
const TRgb TerrainMapRgb[10][2] = {
  {{0x52, 0x39, 0x08}, {0x39, 0x29, 0x08}},  // dirt
  {{0xDE, 0xCE, 0x8C}, {0xA5, 0x9C, 0x6B}},  // sand
  {{0x00, 0x42, 0x00}, {0x00, 0x31, 0x00}},  // grass
  {{0xB5, 0xC6, 0xC6}, {0x8C, 0x9C, 0x9C}},  // snow
  {{0x4A, 0x84, 0x6B}, {0x21, 0x5A, 0x42}},  // swamp
  {{0x84, 0x73, 0x31}, {0x63, 0x52, 0x21}},  // rough
  {{0x84, 0x31, 0x00}, {0x39, 0x29, 0x08}},  // subterranean
  {{0x4A, 0x4A, 0x4A}, {0x29, 0x29, 0x29}},  // lava
  {{0x08, 0x52, 0x94}, {0x00, 0x29, 0x6B}},  // water
  {{0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}},  // rock
};

// The colour of no owner first, then players 0-7: owners index it by owner + 1.
const TRgb PlayerRgb[9] = {
  {0x80, 0x80, 0x80},
  {0xF0, 0x30, 0x30}, {0x30, 0x50, 0xF0}, {0xC8, 0xA0, 0x70}, {0x30, 0xB0, 0x40},
  {0xF0, 0x90, 0x20}, {0x90, 0x40, 0xC0}, {0x20, 0xB0, 0xB0}, {0xF0, 0x90, 0xB0},
};

namespace {

constexpr int TileSide = 32;

// A gradient over a cycled range, so that a rotation changes what a tile shows.
void PaintRange(TRgbPalette& palette, int first, int last, TRgb from, TRgb to) {
  // n is the number of steps, so the first entry gets exactly from and the last exactly to: 0x10
  // to 0x80 over 8 entries rises by 16 each time. A range of one entry has n = 0; dividing by 1
  // instead gives it from.
  const int n = last - first;
  for (int i = 0; i <= n; ++i)
    for (int c = 0; c < 3; ++c)
      palette[std::size_t(first + i)][std::size_t(c)] =
          std::uint8_t(from[std::size_t(c)] + (to[std::size_t(c)] - from[std::size_t(c)]) * i / (n ? n : 1));
}

// Every matching range gets the full gradient for itself. A sprite without ranges leaves the
// palette as it was.
void PaintCycles(TRgbPalette& palette, TPaletteCycle::TKind kind, int type, TRgb from, TRgb to) {
  for (const TPaletteCycle& cycle : TilePaletteCycles)
    if (cycle.kind == kind && cycle.type == type)
      PaintRange(palette, cycle.first, cycle.last, from, to);
}

// Diagonal stripes through the entries of the cycled ranges of one sprite.
void PaintCycledStripes(TIndexImage& image, TPaletteCycle::TKind kind, int type, bool onlyOpaque) {
  // The ranges are strung together into one list, so the stripes pass through all of them. The
  // sprite must have at least one range, because the size of the list is the divisor below.
  std::vector<int> entries;
  for (const TPaletteCycle& cycle : TilePaletteCycles)
    if (cycle.kind == kind && cycle.type == type)
      for (int e = cycle.first; e <= cycle.last; ++e)
        entries.push_back(e);
  // Pixels with the same x + y take the same entry, which makes the stripes diagonal: (3, 4) and
  // (5, 2) match. With onlyOpaque, pixels of index 0 stay as they are.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!onlyOpaque || image.At(x, y) != 0)
        image.At(x, y) = std::uint8_t(entries[std::size_t(x + y) % entries.size()]);
}

// Cuts the name at its first dot and adds the frame number with at least two digits: "road.def"
// and frame 7 give "road07". AddFrame takes 12 characters at most, so with two digits the stem may
// have 10.
std::string FrameName(const char* spriteName, int frame) {
  std::string stem(spriteName);
  stem = stem.substr(0, stem.find('.'));
  return stem + (frame < 10 ? "0" : "") + std::to_string(frame);
}

// A line piece: a band through the middle of the tile, horizontal or vertical by frame.
TIndexImage LinePiece(int frame, std::uint8_t colour) {
  TIndexImage image(TileSide, TileSide);
  // Odd frames run across the tile, even ones from top to bottom.
  const bool horizontal = frame % 2 == 1;
  for (int y = 0; y < TileSide; ++y)
    for (int x = 0; x < TileSide; ++x) {
      const int across = horizontal ? y : x;
      // The band is 8 pixels wide, 12 to 19, with 12 left free on either side.
      if (across >= 12 && across < 20)
        image.At(x, y) = colour;
    }
  return image;
}

}  // namespace

// Terrain seeds start at 100, rivers at 200, roads at 300, and the game palette uses 400, so no
// two palettes share a seed while each kind has fewer than a hundred types.
TRgbPalette TerrainTilePalette(int terrain) {
  TRgbPalette palette = MakeTestPalette(std::uint32_t(100 + terrain));
  // Entries 8 and 9 are the indices TerrainTileSprite draws its pattern with. They must be set
  // after the test palette is made, which would otherwise decide their colours.
  palette[8] = TerrainMapRgb[terrain][0];
  palette[9] = TerrainMapRgb[terrain][1];
  // Only water, here, and lava, below, get a gradient over their cycled entries.
  if (terrain == 8)
    PaintCycles(palette, TPaletteCycle::Terrain, 8, {0x00, 0x30, 0x90}, {0x40, 0x90, 0xF0});
  if (terrain == 7)
    PaintCycles(palette, TPaletteCycle::Terrain, 7, {0x90, 0x10, 0x00}, {0xF0, 0xB0, 0x20});
  return palette;
}

TRgbPalette RiverTilePalette(int riverType) {
  TRgbPalette palette = MakeTestPalette(std::uint32_t(200 + riverType));
  palette[0] = {0, 0, 0};
  // RiverTileSprite draws its band with index 100. In a cycling river the stripes replace that
  // index, and the gradient below gives the colours instead.
  palette[100] = {0x50, 0x90, 0xD0};
  PaintCycles(palette, TPaletteCycle::River, riverType, {0x10, 0x50, 0xB0}, {0x80, 0xC0, 0xF0});
  return palette;
}

TRgbPalette RoadTilePalette(int roadType) {
  TRgbPalette palette = MakeTestPalette(std::uint32_t(300 + roadType));
  palette[0] = {0, 0, 0};
  // Red tells the road types apart: 0x90, 0xC0 and 0xF0 for types 1 to 3. A type 4 would pass 0xFF
  // and wrap round to 0x20.
  palette[100] = {std::uint8_t(0x60 + 0x30 * roadType), 0x60, 0x30};
  return palette;
}

TRgbPalette GamePalette() {
  TRgbPalette palette = MakeTestPalette(400);
  // Entries 63 to 71: no owner at 63, player 0 at 64 and player 7 at 71.
  for (int i = 0; i < 9; ++i)
    palette[std::size_t(63 + i)] = PlayerRgb[i];
  return palette;
}

TBytes TerrainTileSprite(int terrain) {
  const TTerrainTileTraits& traits = TerrainTileTraits[std::size_t(terrain)];
  TDefWriter sprite(ResourceManager::kSpriteKindTileset, TileSide, TileSide, TerrainTilePalette(terrain));
  for (int f = 0; f < traits.frameCount; ++f) {
    // The frame number shifts the lines of index 9 by a pixel, so neighbouring frames differ; the
    // pattern repeats after 11 frames.
    TIndexImage tile(TileSide, TileSide);
    for (int y = 0; y < TileSide; ++y)
      for (int x = 0; x < TileSide; ++x)
        tile.At(x, y) = (x + y + f) % 11 == 0 ? 9 : 8;  // a sparse pattern shows the mirroring
    // The stripes cover the whole tile here, pattern included, as terrain has no see-through part
    // to keep.
    if (traits.IsCyclingFrame(f))
      PaintCycledStripes(tile, TPaletteCycle::Terrain, terrain, false);
    sprite.AddFrame(0, FrameName(TerrainSpriteNames[std::size_t(terrain)], f), tile, 0);
  }
  return sprite.Build();
}

TBytes RiverTileSprite(int riverType) {
  // River types count from 1 but the name and cycle tables from 0, hence the - 1 here and below.
  const char* name = RiverSpriteNames[std::size_t(riverType - 1)];
  TDefWriter sprite(ResourceManager::kSpriteKindTileset, TileSide, TileSide, RiverTilePalette(riverType));
  for (int f = 0; f < RiverFrameCount; ++f) {
    TIndexImage piece = LinePiece(f, 100);
    // The test also keeps PaintCycledStripes from being called for a river that does not cycle.
    // Passing true limits the stripes to the band.
    if (RiverTileCycles[std::size_t(riverType - 1)])
      PaintCycledStripes(piece, TPaletteCycle::River, riverType, true);
    sprite.AddFrame(0, FrameName(name, f), piece, 1);
  }
  return sprite.Build();
}

// Works like RiverTileSprite without the cycling: the band keeps index 100 in every frame, and the
// road's colour comes from its palette alone.
TBytes RoadTileSprite(int roadType) {
  const char* name = RoadSpriteNames[std::size_t(roadType - 1)];
  TDefWriter sprite(ResourceManager::kSpriteKindTileset, TileSide, TileSide, RoadTilePalette(roadType));
  for (int f = 0; f < RoadFrameCount; ++f)
    sprite.AddFrame(0, FrameName(name, f), LinePiece(f, 100), 1);
  return sprite.Build();
}

TBytes GamePaletteFile() {
  return WritePaletteFile(GamePalette());
}

void AddTileSprites(TDataSet& data) {
  using ResourceManager::kSpriteKindTileset;
  // Terrain numbers start at 0, while the river and road loops start at 1 to match what their
  // sprite functions expect.
  for (int t = 0; t < TerrainTypeCount; ++t)
    data.Sprites().Add(TerrainSpriteNames[std::size_t(t)], TerrainTileSprite(t), true, kSpriteKindTileset);
  for (int r = 1; r <= RiverTypeCount; ++r)
    data.Sprites().Add(RiverSpriteNames[std::size_t(r - 1)], RiverTileSprite(r), true, kSpriteKindTileset);
  for (int r = 1; r <= RoadTypeCount; ++r)
    data.Sprites().Add(RoadSpriteNames[std::size_t(r - 1)], RoadTileSprite(r), true, kSpriteKindTileset);
  data.Bitmaps().Add("game.pal", GamePaletteFile(), false, 0x60);
}

}  // namespace gamedata

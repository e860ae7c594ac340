// Synthetic pictures for coldrin's region map and movie previews: colour ramps and
// elliptic regions, nothing taken from the game.
#include "tools/gamedata/CampaignPictures.h"

#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/CampaignTypes.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/Palette.h"
#include "tools/gamedata/PictureWriter.h"

namespace gamedata {

namespace {

constexpr int RegionSide = 120;

// The player colours of the regions, brightened for the selected state and dimmed
// for the empty one.
constexpr TRgb PlayerColours[8] = {{200, 40, 40}, {40, 80, 200}, {150, 120, 80}, {60, 160, 60},
                                   {220, 130, 30}, {130, 50, 160}, {30, 160, 160}, {200, 120, 160}};

// Builds the colours for one player and state: 0 keeps the ramp, 1 brightens it and 2 dims it. The
// colour must be 0 to 7, since it indexes PlayerColours unchecked.
TRgbPalette RegionPalette(int colour, int state) {
  TRgbPalette palette{};
  const TRgb base = PlayerColours[colour];
  // Entries 0 to 9 stay black; RegionShape draws from index 10 up, at most 213.
  for (int i = 10; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      // Scales the base from one half upwards. For base 200 at index 212 this is 200 * 229 / 256 =
      // 178; selected makes it 216 and empty 119, so all fit a byte.
      int v = base[std::size_t(c)] * (128 + (i - 10) / 2) / 256;
      if (state == 1)
        v = v + (255 - v) / 2;  // selected
      else if (state == 2)
        v = v / 3 + 60;  // empty
      palette[std::size_t(i)][std::size_t(c)] = std::uint8_t(v);
    }
  return palette;
}

} // namespace

TBytes WriteBitmap24Member(int width, int height, std::uint32_t seed) {
  TBytes out;
  const std::uint32_t size = std::uint32_t(width) * std::uint32_t(height) * 3;
  PutU32(out, size);
  PutU32(out, std::uint32_t(width));
  PutU32(out, std::uint32_t(height));
  out.reserve(out.size() + size);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The mask wraps the sum into a byte, so any seed is allowed. With seed 1 the first pixel is
      // blue 37, green 71, red 13.
      PutU8(out, (x * 255 / std::max(width, 1) + seed * 37) & 0xFF);          // blue
      PutU8(out, (y * 255 / std::max(height, 1) + seed * 71) & 0xFF);         // green
      PutU8(out, ((x + y) * 127 / std::max(width + height, 1) + seed * 13) & 0xFF); // red
    }
  return out;
}

TIndexImage RegionShape(int width, int height, int slot) {
  TIndexImage image(width, height);
  const double rx = width / 2.0, ry = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The half measures from pixel centres, which keeps the ellipse symmetric: at width 120 the
      // outer columns give -0.99 and +0.99.
      const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
      const double d = dx * dx + dy * dy;
      if (d < 1.0)
        image.At(x, y) = std::uint8_t(10 + int((1.0 - d) * 200) + slot % 4);
    }
  return image;
}

void AddCampaignPictures(TDataSet& data) {
  TLodWriter& bitmaps = data.Bitmaps();
  bitmaps.Add("dfault24.pcx", WriteBitmap24Member(32, 32, 0), true);
  // Seeds start at 1, so the first still differs from the fallback picture, which uses 0.
  for (int movie = 0; movie < CampaignMovieCount; ++movie)
    bitmaps.Add(CampaignMovies[std::size_t(movie)].resourceName, WriteBitmap24Member(64, 48, std::uint32_t(movie + 1)), true);
  // Types count from 1, slots from 0.
  for (int type = 1; type <= CampaignTypeCount; ++type) {
    const TCampaignTypeInfo& info = GetCampaignTypeInfo(type);
    bitmaps.Add(info.backgroundPicture, WriteBitmap24Member(RegionMapWidth, RegionMapHeight, std::uint32_t(type)), true);
    for (int slot = 0; slot < info.slotCount; ++slot) {
      // One shape serves all colours and states of the slot; only the palette changes.
      const TIndexImage shape = RegionShape(RegionSide, RegionSide, slot);
      const TCampaignRegionInfo& region = info.regions[std::size_t(slot)];
      for (int colour = 0; colour < RegionPicturesPerGroup; ++colour) {
        bitmaps.Add(region.AvailablePicture(colour), WritePicture(shape, RegionPalette(colour, 0)), true);
        bitmaps.Add(region.SelectedPicture(colour), WritePicture(shape, RegionPalette(colour, 1)), true);
        bitmaps.Add(region.EmptyPicture(colour), WritePicture(shape, RegionPalette(colour, 2)), true);
      }
    }
  }
}

} // namespace gamedata

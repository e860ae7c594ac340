/*
 * Turns 24-bit pictures into 16-bit ones, owned by the caller or shared through the resource
 * cache. A request tries a loose file, then the archive member, then a fallback member; the result
 * becomes a Bitmap24Bit, is optionally made more vivid in place, and is converted into a new
 * Bitmap16Bit. Drawing, converting and adjusting share one clipping helper and do nothing when no
 * pixels remain. The boost switch is read during conversion, so pictures already converted keep
 * their look when it changes.
 */
#include "CampaignEditor/campaign/Bitmap16Bit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Pcx.h"

namespace ResourceManager {

namespace {

bool colourBoost = false;

// Low byte first, built bytewise so that neither alignment nor the host's byte order matters: 2C
// 01 00 00 gives 300.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The part of a source rectangle that lands inside both the target and the source.
struct TClip {
  int sx, sy, tx, ty, width, height;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// One axis: the target side first (a negative target position moves the source
// start), then the source, so that nothing is read outside the picture.
void ClipAxis(int& s, int& t, int& length, int targetLength, int sourceLength) {
  // With s 0, t -10 and length 50, a target of 40 and a source of 100 give s 10, t 0, length 40.
  if (t < 0) {
    s -= t;
    length += t;
    t = 0;
  }
  length = std::min(length, targetLength - t);
  // The target start moves up by as much as the length shrinks, so the end already fitted to the
  // target stays put: s -5, t 3, length 20 becomes s 0, t 8, length 15.
  if (s < 0) {
    t -= s;
    length += s;
    s = 0;
  }
  length = std::min(length, sourceLength - s);
}

// Width or height can come out negative when the rectangles miss each other, so callers test
// Empty() before computing any pixel address.
TClip Clip(int sx, int sy, int width, int height, int tx, int ty, int targetWidth, int targetHeight, int sourceWidth,
           int sourceHeight) {
  TClip c{sx, sy, tx, ty, width, height};
  ClipAxis(c.sx, c.tx, c.width, targetWidth, sourceWidth);
  ClipAxis(c.sy, c.ty, c.height, targetHeight, sourceHeight);
  return c;
}

// For an unbroken mask, (mask * 2) & ~mask is the single bit just above the field. Multiplying by
// it and shifting down 8 lines the channel's top bit up with the field's top bit, and the final
// mask drops the surplus low bits. Mask 0x07E0 gives 0x0800, and channel 255 gives 0x7F8, cut to
// 0x07E0.
std::uint16_t Field(std::uint8_t channel, std::uint32_t mask) {
  return static_cast<std::uint16_t>(((std::uint32_t(channel) * ((mask * 2) & ~mask)) >> 8) & mask);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The boost changes the source picture itself, hence the non-const reference. Hue is left alone by
// the negative weight. An empty source gives an empty result, not null.
std::unique_ptr<Bitmap16Bit> Convert(const char* name, Bitmap24Bit& picture) {
  if (colourBoost)
    picture.AdjustHsv(0, 0, picture.GetWidth(), picture.GetHeight(), -1, -1, 1.5, 1.2);
  auto result = std::make_unique<Bitmap16Bit>(name, picture.GetWidth(), picture.GetHeight());
  picture.ConvertTo16(0, 0, picture.GetWidth(), picture.GetHeight(), *result, 0, 0);
  return result;
}

} // namespace

std::unique_ptr<Bitmap24Bit> LoadBitmap24Member(const char* name, const std::uint8_t* data, std::size_t size) {
  // The header's sizes must fit what the member holds.
  if (!data || size < kBitmap24HeadSize)
    throw TDamagedResource("GetBitmap16", name);
  const std::uint32_t stored = Le32(data);
  const std::uint32_t width = Le32(data + 4);
  const std::uint32_t height = Le32(data + 8);
  // Shorter members were refused above, so the subtraction cannot wrap, and the product is formed
  // in 64 bits. A 10 x 10 picture needs 300 bytes, so a stored size of 299 is refused.
  if (width > kMaxPictureSide || height > kMaxPictureSide || stored > size - kBitmap24HeadSize ||
      std::uint64_t(width) * height * 3 > stored)
    throw TDamagedResource("GetBitmap16", name);
  // A stored size of 0 gets here only with a zero side, and the constructor then returns before it
  // would read 0 as "full size".
  return std::make_unique<Bitmap24Bit>(name, int(width), int(height), data + kBitmap24HeadSize, stored);
}

void SetColourBoost(bool on) { colourBoost = on; }
bool IsColourBoostOn() { return colourBoost; }

std::uint16_t Convert24To16(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const TPixelFormat& format = GetPixelFormat();
  return static_cast<std::uint16_t>(Field(red, format.mask[0]) | Field(green, format.mask[1]) |
                                    Field(blue, format.mask[2]));
}

// ---- Bitmap16Bit

Bitmap16Bit::Bitmap16Bit(const char* name, int width, int height) : resource(name, kTypeBitmap16) {
  if (width > 0 && height > 0) {
    if (width > int(kMaxPictureSide) || height > int(kMaxPictureSide))
      throw TAllocationFailure();
    m_width = width;
    m_height = height;
    try {
      m_pixels.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
  }
}

std::size_t Bitmap16Bit::GetSize() const { return m_pixels.size() * 2 + sizeof *this; }

// The pitch counts bytes, not pixels, so rows are stepped through a byte pointer and tx is added
// only after the cast back.
void Bitmap16Bit::Draw(int sx, int sy, int width, int height, std::uint16_t* target, int tx, int ty, int targetWidth,
                       int targetHeight, int targetPitch, std::uint8_t key) const {
  TClip c = Clip(sx, sy, width, height, tx, ty, targetWidth, targetHeight, m_width, m_height);
  if (c.Empty() || !target)
    return;
  for (int row = 0; row < c.height; ++row) {
    const std::uint16_t* from = m_pixels.data() + std::size_t(c.sy + row) * std::size_t(m_width) + std::size_t(c.sx);
    auto* to = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                std::size_t(c.ty + row) * std::size_t(targetPitch)) + c.tx;
    if (key == 0) {
      std::memcpy(to, from, std::size_t(c.width) * 2);
      continue;
    }
    for (int x = 0; x < c.width; ++x)
      if (from[x] != key)
        to[x] = from[x];
  }
}

// ---- Bitmap24Bit

Bitmap24Bit::Bitmap24Bit(const char* name, int width, int height, const std::uint8_t* data, std::size_t size)
    : resource(name, kTypeBitmap24) {
  if (width <= 0 || height <= 0)
    return;
  if (width > int(kMaxPictureSide) || height > int(kMaxPictureSide))
    throw TAllocationFailure();
  m_width = width;
  m_height = height;
  const std::size_t pixelBytes = std::size_t(width) * std::size_t(height) * 3;
  // This size only feeds GetSize(); the buffer always has pixelBytes, and the copy below takes the
  // smaller of the two, so surplus data is ignored.
  m_dataSize = size == 0 ? pixelBytes : size;
  try {
    m_pixels.assign(pixelBytes, 0);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  if (data)
    std::memcpy(m_pixels.data(), data, std::min(pixelBytes, m_dataSize));
}

Bitmap24Bit::Bitmap24Bit(const char* name, const char* folder) : resource(name, kTypeBitmap24) {
  const std::string path = std::string(folder ? folder : "") + name;
  TPcxHeader header;
  if (ReadPcxHeader(path.c_str(), header) != kPcxOk || header.bitsPerPixel != 8 || header.planes != 3)
    return;
  TDibDescriptor dib;
  if (CreateDib(dib, header.width, header.height, 24) != kPcxOk)
    return;
  // The sides are set only after a successful read, so a failed one leaves the picture empty. Rows
  // are copied singly through DibRow, which leaves m_pixels tightly packed at width * 3 bytes
  // whatever the stride of the DIB.
  if (ReadPcxFile(path.c_str(), dib) == kPcxOk) {
    m_width = header.width;
    m_height = header.height;
    m_pixels.resize(std::size_t(m_width) * std::size_t(m_height) * 3);
    m_dataSize = m_pixels.size();
    for (int y = 0; y < m_height; ++y)
      std::memcpy(&m_pixels[std::size_t(y) * std::size_t(m_width) * 3], DibRow(dib, y), std::size_t(m_width) * 3);
  }
  FreeDib(dib);
}

std::size_t Bitmap24Bit::GetSize() const { return m_dataSize + sizeof *this; }

void Bitmap24Bit::ConvertTo16(int sx, int sy, int width, int height, Bitmap16Bit& target, int tx, int ty) const {
  TClip c = Clip(sx, sy, width, height, tx, ty, target.GetWidth(), target.GetHeight(), m_width, m_height);
  if (c.Empty())
    return;
  for (int row = 0; row < c.height; ++row) {
    const std::uint8_t* from = &m_pixels[(std::size_t(c.sy + row) * std::size_t(m_width) + std::size_t(c.sx)) * 3];
    std::uint16_t* to = target.GetPixels() + std::size_t(c.ty + row) * std::size_t(target.GetWidth()) + c.tx;
    for (int x = 0; x < c.width; ++x, from += 3)
      to[x] = Convert24To16(from[2], from[1], from[0]);
  }
}

void Bitmap24Bit::AdjustHsv(int x, int y, int width, int height, double targetHue, double hueWeight,
                            double saturationFactor, double valueFactor) {
  // Source and target are the same rectangle of the same picture, so clipping simply cuts it to
  // the picture: x -4 with width 10 leaves columns 0 to 5.
  TClip c = Clip(x, y, width, height, x, y, m_width, m_height, m_width, m_height);
  if (c.Empty())
    return;
  for (int row = 0; row < c.height; ++row) {
    std::uint8_t* p = &m_pixels[(std::size_t(c.sy + row) * std::size_t(m_width) + std::size_t(c.sx)) * 3];
    for (int i = 0; i < c.width; ++i, p += 3)
      AdjustColourHsv(p[2], p[1], p[0], targetHue, hueWeight, saturationFactor, valueFactor);
  }
}

// ---- Colours

void RgbToHsv(double r, double g, double b, double& h, double& s, double& v) {
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  v = high;
  const double range = high - low;
  s = high > 0 ? range / high : 0;
  // Greys have no hue; returning here also avoids dividing by a zero range.
  if (range <= 0) {
    h = 0;
    return;
  }
  if (high == r)
    h = (g - b) / range;
  else if (high == g)
    h = 2 + (b - r) / range;
  else
    h = 4 + (r - g) / range;
  // Sectors count from red 0, green 2 and blue 4, so pure blue gives 4 / 6. Reds leaning to blue
  // come out negative and wrap: (1, 0, 0.5) gives -0.083, then 0.917.
  h /= 6;
  if (h < 0)
    h += 1;
}

void HsvToRgb(double h, double s, double v, double& r, double& g, double& b) {
  if (s <= 0) {
    r = g = b = v;
    return;
  }
  double sector = (h - std::floor(h)) * 6;
  // A tiny negative hue can round to exactly 1 after the floor is taken off, which would make
  // sector 6; the limit keeps it in the last case.
  const int i = std::min(int(sector), 5);
  const double f = sector - i;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
  case 0: r = v, g = t, b = p; break;
  case 1: r = q, g = v, b = p; break;
  case 2: r = p, g = v, b = t; break;
  case 3: r = p, g = q, b = v; break;
  case 4: r = t, g = p, b = v; break;
  default: r = v, g = p, b = q; break;
  }
}

// Works in the order hue, value, saturation; the saturation step tests the value already changed.
// Each step is skipped when its factor or weight is negative.
void AdjustColourHsv(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue, double targetHue, double hueWeight,
                     double saturationFactor, double valueFactor) {
  double h, s, v;
  RgbToHsv(red / 255.0, green / 255.0, blue / 255.0, h, s, v);
  if (hueWeight >= 0) {
    const double distance = targetHue - h;
    // Weight 0 keeps the hue and 1 reaches the target. From 0.9 towards 0.1 the distance -0.8
    // becomes 0.2, so weight 0.5 gives 1.0, wrapped to 0 below.
    if (std::fabs(distance) <= 0.5)
      h += hueWeight * distance;
    else  // the short way round the hue circle
      h += hueWeight * (distance > 0 ? distance - 1 : distance + 1);
    h -= std::floor(h);
  }
  // Factors above 1 shrink the gap to full brightness, so v never passes 1: 0.4 with factor 1.2
  // gives 1 - 0.6 / 1.2 = 0.5.
  if (valueFactor >= 0)
    v = valueFactor > 1 ? 1 - (1 - v) / valueFactor : valueFactor * v;
  if (saturationFactor >= 0) {
    // Bright pale colours gain less the closer v is to 1, which keeps near-whites from being
    // tinted: v 0.9, s 0.1, factor 1.5 gives 0.06. Others shrink the gap to 1, so 0.4 becomes 0.6.
    if (saturationFactor > 1)
      s = v > 0.75 && s < 0.25 ? saturationFactor * s * (1 - v) * 4 : 1 - (1 - s) / saturationFactor;
    else
      s = saturationFactor * s;
  }
  double r, g, b;
  HsvToRgb(h, Clamp01(s), Clamp01(v), r, g, b);
  red = static_cast<std::uint8_t>(std::lround(Clamp01(r) * 255));
  green = static_cast<std::uint8_t>(std::lround(Clamp01(g) * 255));
  blue = static_cast<std::uint8_t>(std::lround(Clamp01(b) * 255));
}

// ---- Loading

std::unique_ptr<Bitmap16Bit> GetBitmap16(const char* name) {
  const std::string loose = FindLooseFile(name);
  // A loose file wins over the archives, and they are not tried afterwards even if it proves
  // unreadable.
  if (!loose.empty()) {
    // The loose reader takes a folder and a name; the found file may differ in case.
    auto slash = loose.find_last_of('/');
    // The folder keeps its slash because the constructor joins the two parts as they are.
    const std::string folder = slash == std::string::npos ? std::string() : loose.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? loose : loose.substr(slash + 1);
    Bitmap24Bit picture(file.c_str(), folder.c_str());
    return Convert(name, picture);
  }
  std::vector<std::uint8_t> data;
  const char* found = name;
  if (!ReadArchiveResource("GetBitmap16", name, FindBitmapArchive, data)) {
    ReportMissingResource("GetBitmap16", kTypeBitmap16, name);
    // Only the pixels come from the fallback; the result still carries the requested name, while a
    // damaged member is reported under the name in `found`.
    found = "dfault24.pcx";
    if (!ReadArchiveResource("GetBitmap16", found, FindBitmapArchive, data)) {
      ReportMissingResource("GetBitmap16", kTypeBitmap16, found);
      return nullptr;
    }
  }
  std::unique_ptr<Bitmap24Bit> picture = LoadBitmap24Member(found, data.data(), data.size());
  data = {};
  return Convert(name, *picture);
}

Bitmap16Bit* AcquireBitmap16(const char* name) {
  if (resource* cached = FindCachedResource(name)) {
    // Another kind of resource may be cached under this name; its reference is given back and the
    // picture is loaded afresh.
    if (auto* picture = dynamic_cast<Bitmap16Bit*>(cached))
      return picture;
    cached->Release();
  }
  std::unique_ptr<Bitmap16Bit> picture = GetBitmap16(name);
  if (!picture)
    return nullptr;
  // The unique_ptr must let go here, or it would delete the picture on return while the cache and
  // the caller still point to it.
  Bitmap16Bit* shared = picture.release();
  AddCachedResource(shared);
  return shared;
}

} // namespace ResourceManager

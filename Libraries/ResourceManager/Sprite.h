#pragma once
// Sprite definitions (.def members of the sprite archives): groups of run-length
// encoded paletted frames. Frames are resources of their own, cached by name, so a
// frame shared by several definitions is loaded once.
//
// A frame is checked when it is built: after that every row of its visible box (and
// for encoding 3 every 32-pixel segment) decodes to at least its width in pixels
// without leaving the frame's data, so drawers and GetPixel can decode without
// further bounds checks beyond stopping at the pixels they need.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/PreparedFrame.h"
#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

// Definition types (sprite kinds).
enum : int {
  kSpriteKindSprite = 0x40,
  kSpriteKindSpriteDef = 0x41,
  kSpriteKindCreature = 0x42,
  kSpriteKindAdvObj = 0x43,
  kSpriteKindHero = 0x44,
  kSpriteKindTileset = 0x45,
  kSpriteKindPointer = 0x46,
  kSpriteKindInterface = 0x47,
  kSpriteKindSpriteFrame = 0x48,
  kSpriteKindCombatHero = 0x49,
  kSpriteKindAdvMask = 0x4F,
};

constexpr std::size_t kSpriteHeadSize = 16;
constexpr std::size_t kSpritePaletteSize = 768;
constexpr std::size_t kSpriteGroupHeadSize = 16;
constexpr std::size_t kSpriteFrameNameSize = 13;
constexpr std::size_t kFrameHeaderSize = 32;
constexpr int kSegmentWidth = 32;
// Frame sizes above this are taken for damage; it keeps every coordinate sum of the
// drawers far from overflow.
constexpr std::uint32_t kMaxFrameSide = 0x7FFF;

// The 32-byte header that stands before a frame's pixel data.
struct TSpriteFrameHeader {
  std::uint32_t size = 0;
  std::uint32_t encoding = 0;
  std::uint32_t fullWidth = 0;
  std::uint32_t fullHeight = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t left = 0;
  std::uint32_t top = 0;
};

class CSpriteFrame : public resource {
public:
  // Copies the pixel data. Raises TDamagedResource when the header or the data do
  // not hold together (see the note at the top).
  CSpriteFrame(const char* name, const TSpriteFrameHeader& header, const std::uint8_t* data, std::size_t size);
  std::size_t GetSize() const override;

  // The colour index at (x, y) of the full frame; 0 outside the visible box.
  int GetPixel(int x, int y) const;

  // Whether header and data make a sound frame; the data must hold `size` bytes.
  static bool IsSound(const TSpriteFrameHeader& header, const std::uint8_t* data, std::size_t size);

  std::size_t GetDataSize() const { return m_data.size(); }
  int GetPixelCount() const { return m_width * m_height; }
  int GetEncoding() const { return m_encoding; }
  int GetFullWidth() const { return m_fullWidth; }
  int GetFullHeight() const { return m_fullHeight; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetLeft() const { return m_left; }
  int GetTop() const { return m_top; }
  int GetRowLength() const { return m_width; }
  const std::uint8_t* GetData() const { return m_data.data(); }

  // Start of a row of the visible box: raw indices (encoding 0) or its codes
  // (encodings 1 and 2). Row in 0..height-1.
  const std::uint8_t* GetRow(int row) const;
  // Start of the codes of 32-pixel segment `segment` of a row (encoding 3).
  const std::uint8_t* GetSegment(int row, int segment) const;

  // The frame decoded for full-scale drawing (SpriteDraw.cpp keeps it); null
  // until the first such draw. Drawing happens on one thread at a time.
  TPreparedFrame* GetPrepared() const { return m_prepared.get(); }
  void SetPrepared(std::unique_ptr<TPreparedFrame> prepared) const { m_prepared = std::move(prepared); }

private:
  std::vector<std::uint8_t> m_data;
  mutable std::unique_ptr<TPreparedFrame> m_prepared;
  int m_encoding;
  int m_fullWidth, m_fullHeight;
  int m_width, m_height, m_left, m_top;
};

// A group's frames: fixed capacity, adding to a full list is refused.
class TSpriteFrameList {
public:
  explicit TSpriteFrameList(int capacity) : m_capacity(capacity) { m_frames.reserve(std::size_t(capacity)); }
  bool Add(CSpriteFrame* frame);
  int GetCount() const { return int(m_frames.size()); }
  int GetCapacity() const { return m_capacity; }
  CSpriteFrame* operator[](int i) const { return m_frames[std::size_t(i)]; }
private:
  int m_capacity;
  std::vector<CSpriteFrame*> m_frames;
};

class CSprite : public resource {
public:
  CSprite(const char* name, int type, int width, int height);
  ~CSprite() override;
  void Release() override;
  std::size_t GetSize() const override;

  // Both refuse (false) a group number outside the slots of the kind, a group that is
  // already there, a missing group or a full list.
  bool AddGroup(int group, int capacity);
  bool AddFrame(int group, CSpriteFrame* frame);

  static int GroupSlotsOf(int type);
  static bool HasFrameHeaders(int type);
  static std::string KindWord(int type);

  int GetGroupSlotCount() const { return int(m_groups.size()); }
  bool HasGroup(int group) const;
  // The group's frames, or null when the group is not there.
  const TSpriteFrameList* GetGroup(int group) const;
  // Frame i of the group, or null.
  CSpriteFrame* GetFrame(int group, int i) const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::uint16_t* GetColors() const { return m_palette16.colors; }
  const TPalette16& GetPalette16() const { return m_palette16; }
  const TPalette24& GetPalette24() const { return m_palette24; }
  void SetPalette(const TPalette24& palette);
  void RotatePalette(int first, int last, int steps);
  // Changes with every change of the colours, and differs between sprites: what
  // a frame's decoded colours were made for.
  std::uint64_t GetPaletteStamp() const { return m_paletteStamp; }

  // Releases the sprite's reference of every frame of every group (once).
  void ReleaseFrames();

  // Drawers of frame `frame` of the first group into a 16-bit buffer (SpriteDraw.cpp).
  // Each takes the source rectangle at its scale, the destination pixels, the
  // position there, the destination size (its clip) and the pitch in bytes, then
  // its options; a highlight colour of 0 means none.
  void DrawFrame(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy, int destWidth,
                 int destHeight, int pitch, std::uint16_t highlight, bool mirror) const;
  void DrawFrameShadow(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                       int destWidth, int destHeight, int pitch, bool mirror) const;
  void DrawFrameFlipped(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                        int destWidth, int destHeight, int pitch, bool hflip, bool vflip) const;
  void DrawFrameTranslucent(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                            int destWidth, int destHeight, int pitch, std::uint16_t highlight, bool mirror) const;
  void DrawFrameHalf(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                     int destWidth, int destHeight, int pitch, std::uint16_t highlight) const;
  void DrawFrameShadowHalf(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                           int destWidth, int destHeight, int pitch) const;
  void DrawFrameFlippedHalf(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                            int destWidth, int destHeight, int pitch, bool hflip, bool vflip) const;
  void DrawFrameQuarter(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                        int destWidth, int destHeight, int pitch, std::uint16_t highlight) const;
  void DrawFrameShadowQuarter(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                              int destWidth, int destHeight, int pitch) const;
  void DrawFrameFlippedQuarter(int frame, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                               int destWidth, int destHeight, int pitch, bool hflip, bool vflip) const;

private:
  std::vector<std::unique_ptr<TSpriteFrameList>> m_groups;
  TPalette16 m_palette16;
  TPalette24 m_palette24;
  std::uint64_t m_paletteStamp;
  int m_width, m_height;
};

CSprite* GetSprite(const char* name);
// Builds a sprite from a definition in memory; used by GetSprite. Frames go through
// the cache. Raises TDamagedResource for a definition that does not hold together.
CSprite* LoadSprite(const char* name, const std::uint8_t* data, std::size_t size);
void ReportMissingSprite(const char* function, int kind, const char* name);

} // namespace ResourceManager

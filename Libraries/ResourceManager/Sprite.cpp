/*
 * Turns a sprite definition held in memory into reference-counted frames grouped under one
 * palette. GetSprite looks in the resource cache, reads the bytes on a miss and hands them to
 * LoadSprite, where ParseGroups validates the whole definition before AcquireFrame finds or builds
 * the frames. The code walker that accepts a frame's data at load time also answers GetPixel, so
 * both agree on the format. Group lists hold plain frame pointers, one reference per entry, which
 * ReleaseFrames must drop before the sprite is destroyed. A palette change draws a new stamp,
 * which tells decoded colours apart.
 */
#include "Libraries/ResourceManager/Sprite.h"

#include <atomic>
#include <cstring>

#include <fmt/format.h>

#include "Libraries/ResourceManager/Archives.h"

namespace ResourceManager {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t Le16(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

// Negative, so it cannot be mistaken for a colour index of 0 to 255.
constexpr int kNotCovered = -1;

// Walks the codes of one row (encodings 1 and 2) or segment (encoding 3) from `pos`
// until `need` pixels are covered. Returns the index at pixel `target` when target is
// in 0..need-1, 0 when target is negative and the codes cover `need` pixels, and
// kNotCovered when the data ends first.
int WalkCodes(int encoding, const std::uint8_t* data, std::size_t size, std::size_t pos, int need, int target) {
  int covered = 0;
  while (covered < need) {
    int index;
    int length;
    bool raw;
    if (encoding == 1) {
      if (pos + 2 > size)
        return kNotCovered;
      // Two bytes per code, the length stored less one: FF 03 announces four raw indices, 05 03 is
      // four pixels of index 5.
      index = data[pos];
      length = data[pos + 1] + 1;
      raw = index == 0xFF;
      pos += 2;
    } else {
      if (pos + 1 > size)
        return kNotCovered;
      // One byte per code, value in the top three bits and length less one in the low five: 0x45
      // is six pixels of index 2, 0xE3 announces four raw indices.
      index = data[pos] >> 5;
      length = (data[pos] & 31) + 1;
      raw = index == 7;
      pos += 1;
    }
    // The whole raw payload must fit, even the part beyond the pixels needed, so the read below
    // stays inside the data.
    if (raw && pos + std::size_t(length) > size)
      return kNotCovered;
    if (target >= covered && target < covered + length)
      return raw ? data[pos + std::size_t(target - covered)] : index;
    if (raw)
      pos += std::size_t(length);
    covered += length;
  }
  return 0;
}

std::size_t TableEntrySize(int encoding) {
  return encoding == 1 ? 4 : 2;
}

// Encoding 3 has an entry per 32-pixel segment, the others one per row: a 64 by 10 box has 20
// entries in encoding 3 and 10 in encoding 1 or 2.
std::size_t TableEntries(int encoding, std::uint32_t width, std::uint32_t height) {
  return encoding == 3 ? std::size_t(width / kSegmentWidth) * height : height;
}

// Offsets count from the start of the frame data, table included. They are not range-checked here;
// WalkCodes refuses a start too near the end of the data.
std::size_t TableOffset(int encoding, const std::uint8_t* data, std::size_t entry) {
  return encoding == 1 ? Le32(data + 4 * entry) : Le16(data + 2 * entry);
}

} // namespace

bool CSpriteFrame::IsSound(const TSpriteFrameHeader& h, const std::uint8_t* data, std::size_t size) {
  // The order matters: width and height are compared with the full size first, so the unsigned
  // subtractions for left and top cannot wrap. The side limit also keeps width times height within
  // an int.
  if (h.encoding > 3 || h.fullWidth > kMaxFrameSide || h.fullHeight > kMaxFrameSide || h.width > h.fullWidth ||
      h.height > h.fullHeight || h.left > h.fullWidth - h.width || h.top > h.fullHeight - h.height)
    return false;
  const int encoding = int(h.encoding);
  if (encoding == 0)
    return std::size_t(h.width) * h.height <= size;
  if (encoding == 3 && h.width % kSegmentWidth != 0)
    return false;
  const std::size_t entries = TableEntries(encoding, h.width, h.height);
  // The table must fit before its entries are read in the loop below.
  if (entries * TableEntrySize(encoding) > size)
    return false;
  const int need = encoding == 3 ? kSegmentWidth : int(h.width);
  // Target -1 matches no pixel, so each walk only proves that the codes reach the needed width.
  for (std::size_t i = 0; i < entries; ++i)
    if (WalkCodes(encoding, data, size, TableOffset(encoding, data, i), need, -1) == kNotCovered)
      return false;
  return true;
}

CSpriteFrame::CSpriteFrame(const char* name, const TSpriteFrameHeader& header, const std::uint8_t* data,
                           std::size_t size)
    : resource(name, kTypeSpriteFrame) {
  if (!IsSound(header, data, size))
    throw TDamagedResource("GetSprite", name);
  m_data.assign(data, data + size);
  m_encoding = int(header.encoding);
  m_fullWidth = int(header.fullWidth);
  m_fullHeight = int(header.fullHeight);
  m_width = int(header.width);
  m_height = int(header.height);
  m_left = int(header.left);
  m_top = int(header.top);
}

std::size_t CSpriteFrame::GetSize() const {
  return sizeof *this + m_data.size();
}

const std::uint8_t* CSpriteFrame::GetRow(int row) const {
  if (m_encoding == 0)
    return m_data.data() + std::size_t(row) * std::size_t(m_width);
  return m_data.data() + TableOffset(m_encoding, m_data.data(), std::size_t(row));
}

// Entries run row by row: in a box 96 pixels wide, segment 1 of row 2 is entry 2 * 3 + 1 = 7.
const std::uint8_t* CSpriteFrame::GetSegment(int row, int segment) const {
  const std::size_t entry = std::size_t(row) * std::size_t(m_width / kSegmentWidth) + std::size_t(segment);
  return m_data.data() + TableOffset(3, m_data.data(), entry);
}

int CSpriteFrame::GetPixel(int x, int y) const {
  // From here on x and y are relative to the visible box. With left 10, x = 50 becomes 40, which
  // in encoding 3 is pixel 8 of segment 1.
  x -= m_left;
  y -= m_top;
  if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    return 0;
  const std::uint8_t* data = m_data.data();
  switch (m_encoding) {
  case 0:
    return data[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
  case 3: {
    const std::size_t start = std::size_t(GetSegment(y, x / kSegmentWidth) - data);
    const int index = WalkCodes(3, data, m_data.size(), start, kSegmentWidth, x % kSegmentWidth);
    return index == kNotCovered ? 0 : index;
  }
  default: {
    const std::size_t start = std::size_t(GetRow(y) - data);
    const int index = WalkCodes(m_encoding, data, m_data.size(), start, m_width, x);
    return index == kNotCovered ? 0 : index;
  }
  }
}

bool TSpriteFrameList::Add(CSpriteFrame* frame) {
  if (GetCount() >= m_capacity)
    return false;
  m_frames.push_back(frame);
  return true;
}

namespace {
// One counter serves all sprites, since a frame shared through the cache may be drawn under
// several palettes and a per-sprite count could repeat a value. The first stamp is 1.
std::uint64_t NextPaletteStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
} // namespace

// A type without group slots gives an empty slot table, so AddGroup then refuses every number.
CSprite::CSprite(const char* name, int type, int width, int height)
    : resource(name, type), m_groups(std::size_t(GroupSlotsOf(type))), m_paletteStamp(NextPaletteStamp()),
      m_width(width), m_height(height) {}

CSprite::~CSprite() = default;

// The count bounds the group numbers: a creature accepts groups 0 to 21. ParseGroups sizes its
// table of taken groups from the same value, so the two cannot disagree.
int CSprite::GroupSlotsOf(int type) {
  switch (type) {
  case kSpriteKindSprite: return 1;
  case kSpriteKindCreature: return 22;
  case kSpriteKindAdvObj: return 1;
  case kSpriteKindHero: return 18;
  case kSpriteKindTileset: return 1;
  case kSpriteKindPointer: return 1;
  case kSpriteKindInterface: return 1;
  case kSpriteKindCombatHero: return 5;
  default: return 0;
  }
}

bool CSprite::HasFrameHeaders(int type) {
  return GroupSlotsOf(type) > 0;
}

std::string CSprite::KindWord(int type) {
  switch (type) {
  case 0x40: return "sprite";
  case 0x41: return "spritedef";
  case 0x42: return "creature";
  case 0x43: return "advobj";
  case 0x44: return "hero";
  case 0x45: return "tileset";
  case 0x46: return "pointer";
  case 0x47: return "interface";
  case 0x48: return "sprite frame";
  case 0x49: return "combat hero";
  case 0x4F: return "advmask";
  default: return fmt::format("0x{:x}", static_cast<unsigned>(type));
  }
}

void CSprite::Release() {
  // The frames go first because the destructor does not release them; it would only free the lists
  // of pointers.
  if (DropReference()) {
    ReleaseFrames();
    Dispose();
  }
}

void CSprite::ReleaseFrames() {
  for (auto& group : m_groups) {
    if (!group)
      continue;
    for (int i = 0; i < group->GetCount(); ++i)
      (*group)[i]->Release();
    // Dropping the list makes a second call find nothing to release.
    group.reset();
  }
}

// Counts the lists and their pointers but not the frames, which report their own size as separate
// resources.
std::size_t CSprite::GetSize() const {
  std::size_t total = sizeof *this;
  for (const auto& group : m_groups)
    if (group)
      total += sizeof *group + std::size_t(group->GetCapacity()) * sizeof(CSpriteFrame*);
  return total;
}

// A capacity of 0 is accepted: the group then exists but GetFrame returns null for it.
bool CSprite::AddGroup(int group, int capacity) {
  if (group < 0 || group >= GetGroupSlotCount() || m_groups[std::size_t(group)] || capacity < 0)
    return false;
  m_groups[std::size_t(group)] = std::make_unique<TSpriteFrameList>(capacity);
  return true;
}

// On success the list takes over the caller's reference; on refusal the caller keeps it and has to
// release it, as LoadSprite does.
bool CSprite::AddFrame(int group, CSpriteFrame* frame) {
  if (!HasGroup(group))
    return false;
  return m_groups[std::size_t(group)]->Add(frame);
}

bool CSprite::HasGroup(int group) const {
  return group >= 0 && group < GetGroupSlotCount() && m_groups[std::size_t(group)];
}

const TSpriteFrameList* CSprite::GetGroup(int group) const {
  return HasGroup(group) ? m_groups[std::size_t(group)].get() : nullptr;
}

CSpriteFrame* CSprite::GetFrame(int group, int i) const {
  const TSpriteFrameList* list = GetGroup(group);
  return list && i >= 0 && i < list->GetCount() ? (*list)[i] : nullptr;
}

void CSprite::SetPalette(const TPalette24& palette) {
  std::memcpy(m_palette24.colors, palette.colors, sizeof m_palette24.colors);
  m_palette16.Assign(palette);
  m_paletteStamp = NextPaletteStamp();
}

// Only the 16-bit colours rotate; GetPalette24 still returns what SetPalette last stored.
void CSprite::RotatePalette(int first, int last, int steps) {
  m_palette16.Rotate(first, last, steps);
  m_paletteStamp = NextPaletteStamp();
}

namespace {

// The data pointer refers into the definition's buffer, which must stay alive until the frame has
// been built and has copied its pixels.
struct TFrameRecord {
  char name[kSpriteFrameNameSize + 1];
  TSpriteFrameHeader header;
  const std::uint8_t* data;
  std::size_t size;
};

struct TGroupRecord {
  int number;
  std::vector<TFrameRecord> frames;
};

// Reads and checks every group record and every frame the sprite will hold, before
// anything is built, so that a damaged definition leaves nothing behind.
std::vector<TGroupRecord> ParseGroups(const char* name, int type, const std::uint8_t* data, std::size_t size) {
  auto damaged = [name]() { return TDamagedResource("GetSprite", name); };
  const std::uint32_t count = Le32(data + 12);
  std::size_t pos = kSpriteHeadSize + kSpritePaletteSize;
  // A bound on the count before the loop starts: 816 bytes leave 32 after head and palette, room
  // for at most two group heads.
  if (count > (size - pos) / kSpriteGroupHeadSize)
    throw damaged();

  std::vector<TGroupRecord> groups;
  std::vector<bool> taken(std::size_t(CSprite::GroupSlotsOf(type)), false);
  for (std::uint32_t g = 0; g < count; ++g) {
    // Checked again per group, because the names and offsets of earlier groups also use up the
    // space counted above.
    if (size - pos < kSpriteGroupHeadSize)
      throw damaged();
    const std::uint32_t number = Le32(data + pos);
    const std::uint32_t frames = Le32(data + pos + 4);
    pos += kSpriteGroupHeadSize;
    // Each frame takes 17 bytes, a 13-byte name and a 4-byte offset. The test comes before the
    // resize, so a damaged count cannot ask for a huge allocation.
    if (frames > (size - pos) / (kSpriteFrameNameSize + 4))
      throw damaged();
    const std::uint8_t* names = data + pos;
    const std::uint8_t* offsets = names + kSpriteFrameNameSize * frames;
    // The position moves on before the group may be passed over, so the next turn starts at the
    // following group head.
    pos += (kSpriteFrameNameSize + 4) * frames;

    // Groups the kind has no slot for, and repeated groups, are passed over.
    if (number >= taken.size() || taken[number])
      continue;
    taken[number] = true;
    TGroupRecord group{int(number), {}};
    group.frames.resize(frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
      TFrameRecord& frame = group.frames[f];
      std::memcpy(frame.name, names + kSpriteFrameNameSize * f, kSpriteFrameNameSize);
      // The stored name may fill all 13 bytes, hence the extra byte for a terminator.
      frame.name[kSpriteFrameNameSize] = 0;
      const std::uint32_t offset = Le32(offsets + 4 * f);
      // Frame offsets count from the start of the definition. Testing the offset first keeps the
      // subtraction from wrapping.
      if (offset > size || size - offset < kFrameHeaderSize)
        throw damaged();
      const std::uint8_t* h = data + offset;
      TSpriteFrameHeader& header = frame.header;
      header.size = Le32(h);
      header.encoding = Le32(h + 4);
      header.fullWidth = Le32(h + 8);
      header.fullHeight = Le32(h + 12);
      header.width = Le32(h + 16);
      header.height = Le32(h + 20);
      header.left = Le32(h + 24);
      header.top = Le32(h + 28);
      // A stored size of 0 means one byte per pixel. The sides are not yet limited here, so the
      // product is taken in 64 bits.
      const std::uint64_t dataSize = header.size ? header.size : std::uint64_t(header.width) * header.height;
      if (dataSize > size - offset - kFrameHeaderSize)
        throw damaged();
      frame.data = h + kFrameHeaderSize;
      frame.size = std::size_t(dataSize);
      if (!CSpriteFrame::IsSound(header, frame.data, frame.size))
        throw damaged();
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// The caller receives a reference to give to a group or release. A cached resource of another type
// under this name is let go and a new frame built.
CSpriteFrame* AcquireFrame(const TFrameRecord& record) {
  if (resource* cached = FindCachedResource(record.name)) {
    // A frame already cached is used even when this definition's data differs.
    if (auto* frame = dynamic_cast<CSpriteFrame*>(cached))
      return frame;
    cached->Release();
  }
  auto* frame = new CSpriteFrame(record.name, record.header, record.data, record.size);
  AddCachedResource(frame);
  return frame;
}

} // namespace

CSprite* LoadSprite(const char* name, const std::uint8_t* data, std::size_t size) {
  // Covers the head and palette reads here and keeps the remaining-size subtraction in ParseGroups
  // from wrapping.
  if (size < kSpriteHeadSize + kSpritePaletteSize)
    throw TDamagedResource("GetSprite", name);
  const int type = int(Le32(data));
  const std::uint32_t width = Le32(data + 4);
  const std::uint32_t height = Le32(data + 8);
  if (width > kMaxFrameSide || height > kMaxFrameSide)
    throw TDamagedResource("GetSprite", name);
  const std::vector<TGroupRecord> groups = ParseGroups(name, type, data, size);

  auto* sprite = new CSprite(name, type, int(width), int(height));
  try {
    for (const TGroupRecord& group : groups) {
      sprite->AddGroup(group.number, int(group.frames.size()));
      for (const TFrameRecord& record : group.frames) {
        CSpriteFrame* frame = AcquireFrame(record);
        if (!sprite->AddFrame(group.number, frame))
          frame->Release();
      }
    }
  } catch (...) {
    // The sprite is not in the cache yet, so it is deleted directly, after giving back the frames
    // gathered so far.
    sprite->ReleaseFrames();
    delete sprite;
    throw;
  }
  TPalette24 palette;
  std::memcpy(palette.colors, data + kSpriteHeadSize, kSpritePaletteSize);
  sprite->SetPalette(palette);
  return sprite;
}

void ReportMissingSprite(const char* function, int kind, const char* name) {
  ShowMissingResourceText(MissingResourceText(function, CSprite::KindWord(kind), name));
}

CSprite* GetSprite(const char* name) {
  if (resource* cached = FindCachedResource(name)) {
    if (auto* sprite = dynamic_cast<CSprite*>(cached))
      return sprite;
    cached->Release();
  }
  std::vector<std::uint8_t> data;
  // A failed read is reported and tried once more; null comes back only after the second failure.
  // A damaged definition raises TDamagedResource instead.
  if (!ReadSpriteListResource("GetSprite", name, data)) {
    ReportMissingSprite("GetSprite", kSpriteKindSprite, name);
    if (!ReadSpriteListResource("GetSprite", name, data)) {
      ReportMissingSprite("GetSprite", kSpriteKindSprite, name);
      return nullptr;
    }
  }
  CSprite* sprite = LoadSprite(name, data.data(), data.size());
  // Cached only once fully built, so a definition that fails to load leaves no sprite under this
  // name.
  AddCachedResource(sprite);
  return sprite;
}

} // namespace ResourceManager

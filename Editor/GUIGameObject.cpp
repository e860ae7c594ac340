/*
 * Draws map objects into the editor's off-screen picture, hit-tests them by pixel and picks their
 * mini-map colours. A drawing call chooses a sprite (the object type's, a hero's flag or a town's
 * own), turns step plus phase into a frame and ends in DrawPiece, which writes into the target's
 * pixels within the clip box. Customisable objects wrap this: Draw, DrawCell and HitTest call a
 * virtual named WithoutMark, which subclasses override, and then deal with the check mark. Check
 * marks and town sprites live in function-local statics shared by all objects.
 */
#include "Editor/GUIGameObject.h"

#include <bitset>
#include <stdexcept>

#include "Editor/MapPainting.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/Random.h"
#include "foundation/RuntimeError.h"
#include "foundation/Uncopyable.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/TransparentBitmap.h"
#include "foundation/tables/MapColors.h"
#include "platform/gdi/DC.h"

using ResourceManager::CSprite;

// Phase and geometry -----------------------------------------------------------------

TGUIGameObject::TGUIGameObject() : m_phase(static_cast<std::uint8_t>(Rand() & 0xff)) {}

// Ignores the source and draws a fresh phase. The virtual TGameObject base is not copied here
// either: the most-derived class must name it in its own copy constructor.
TGUIGameObject::TGUIGameObject(const TGUIGameObject&) : TGUIGameObject() {}

// With 10 frames, phase 7 and step 5 this gives 12 mod 10, frame 2. The sum is unsigned, so a step
// that wraps round still yields a valid frame. Callers pass the -1 on to GetFrame and test the
// frame they get back for null.
int TGUIGameObject::FrameAt(const CSprite& sprite, unsigned step) const {
  const auto* group = sprite.GetGroup(0);
  const int n = group ? group->GetCount() : 0;
  if (n <= 0)
    return -1;
  return int((step + m_phase) % unsigned(n));
}

namespace {

// The clip box relative to which the sprite draws write, inside the target; false
// when it is empty or cannot be had.
bool DrawableClip(const CDC& dc, T16bppDIBSection& target, CRect& clip) {
  if (!target.GetPixels())
    return false;
  // The box is used directly as pixel coordinates of the target, so dc's logical units must
  // coincide with the target's pixels.
  const int type = dc.GetClipBox(&clip);
  if (type == ERROR || type == NULLREGION)
    return false;
  // Keeps the later row pointer and the clip width and height inside the pixel buffer: on an 800
  // by 600 target, a box of (-5, 10, 900, 300) becomes (0, 10, 800, 300). A box wholly outside
  // ends up with its edges crossed, which IsRectEmpty also reports as empty.
  clip = CRect(std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, target.GetWidth()),
               std::min(clip.bottom, target.GetHeight()));
  return !clip.IsRectEmpty();
}

enum class TPiece { Body, Shadow };

// Common end of the four sprite methods below. (x, y) is the bottom-right pixel of what is drawn:
// of the whole sprite, or of the single tile when cell is set. Without cell, column and row are
// ignored.
void DrawPiece(const CSprite& sprite, int frame, TPiece piece, bool cell, int column, int row, const CDC& dc,
               T16bppDIBSection& target, int x, int y, int zoom, std::uint16_t highlight) {
  const auto* f = sprite.GetFrame(0, frame);
  CRect clip;
  if (!f || !DrawableClip(dc, target, clip))
    return;
  const TZoomInfo& z = GetZoomInfo(zoom);
  // Sizes and source offsets are in zoomed pixels: each shift step halves the full frame.
  const int w = f->GetFullWidth() >> z.shift, h = f->GetFullHeight() >> z.shift;
  int sx = 0, sy = 0, sw = w, sh = h;
  if (cell) {
    const int t = z.tileSize;
    // Cells count left and up from the sprite's bottom-right corner. With 32-pixel tiles and a
    // width of 96, column 0 starts at 64 and column 2 at 0.
    sx = w - t * (column + 1);
    sy = h - t * (row + 1);
    sw = sh = t;
  }
  // Points at the clip box's top-left pixel, not the target's, so dx and dy must be relative to
  // the clip box as well.
  std::uint16_t* dest = target.GetRow(clip.top) + clip.left;
  // The +1 is there because x and y name the last pixel covered. With x 100, clip.left 20 and sw
  // 32, dx is 49; the piece then spans 49 to 80, and 80 is target column 100.
  const int dx = x - clip.left - sw + 1, dy = y - clip.top - sh + 1;
  if (piece == TPiece::Body)
    DrawObjectFrame(sprite, zoom, frame, sx, sy, sw, sh, dest, dx, dy, clip.Width(), clip.Height(),
                    target.GetRowLength(), highlight);
  else
    DrawShadowFrame(sprite, zoom, frame, sx, sy, sw, sh, dest, dx, dy, clip.Width(), clip.Height(),
                    target.GetRowLength());
}

} // namespace

void TGUIGameObject::DrawSprite(const CSprite& sprite, unsigned step, CDC& dc, T16bppDIBSection& target, int x,
                                int y, int zoom, std::uint16_t highlight) const {
  DrawPiece(sprite, FrameAt(sprite, step), TPiece::Body, false, 0, 0, dc, target, x, y, zoom, highlight);
}

// The highlight of 0 is only a filler: the shadow branch of DrawPiece does not use it.
void TGUIGameObject::DrawSpriteShadow(const CSprite& sprite, unsigned step, CDC& dc, T16bppDIBSection& target, int x,
                                      int y, int zoom) const {
  DrawPiece(sprite, FrameAt(sprite, step), TPiece::Shadow, false, 0, 0, dc, target, x, y, zoom, 0);
}

// Drawing an object tile by tile needs a new (x, y) for each cell, since the point belongs to the
// cell and not to the sprite.
void TGUIGameObject::DrawSpriteCell(const CSprite& sprite, unsigned step, int column, int row, CDC& dc,
                                    T16bppDIBSection& target, int x, int y, int zoom, std::uint16_t highlight) const {
  DrawPiece(sprite, FrameAt(sprite, step), TPiece::Body, true, column, row, dc, target, x, y, zoom, highlight);
}

void TGUIGameObject::DrawSpriteShadowCell(const CSprite& sprite, unsigned step, int column, int row, CDC& dc,
                                          T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawPiece(sprite, FrameAt(sprite, step), TPiece::Shadow, true, column, row, dc, target, x, y, zoom, 0);
}

// dx and dy are zoomed pixels counted from the bottom-right corner. They are turned into a
// position from the top left and then scaled back up, because GetPixel is asked in full-size
// coordinates: width 96, shift 1 and dx 0 give (48 - 0 - 1) << 1 = 94.
bool TGUIGameObject::HitTestSprite(const CSprite& sprite, unsigned step, int dx, int dy, int zoom) const {
  const auto* f = sprite.GetFrame(0, FrameAt(sprite, step));
  if (!f)
    return false;
  const int s = GetZoomInfo(zoom).shift;
  const int px = ((f->GetFullWidth() >> s) - dx - 1) << s;
  const int py = ((f->GetFullHeight() >> s) - dy - 1) << s;
  // Pixel values 0 to 4 count as not covered, so a click on them falls through to whatever else is
  // tested.
  return f->GetPixel(px, py) > 4;
}

// Default behaviour ------------------------------------------------------------------

bool TGUIGameObject::Edit(TEditContext& context, TGameMap& map, bool level, int index) {
  return context.EditGenericObject(*this, map, level, index);
}

// The default look: the object type's sprite with highlight 0, hence no owner's colour. Classes
// that show an owner or use another sprite replace this step.
void TGUIGameObject::Draw(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSprite(*GetObjectTypeSprite(GetObjectType()), step, dc, target, x, y, zoom, 0);
}

void TGUIGameObject::DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSpriteShadow(*GetObjectTypeSprite(GetObjectType()), step, dc, target, x, y, zoom);
}

void TGUIGameObject::DrawCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                              int zoom) const {
  DrawSpriteCell(*GetObjectTypeSprite(GetObjectType()), step, column, row, dc, target, x, y, zoom, 0);
}

void TGUIGameObject::DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x,
                                    int y, int zoom) const {
  DrawSpriteShadowCell(*GetObjectTypeSprite(GetObjectType()), step, column, row, dc, target, x, y, zoom);
}

bool TGUIGameObject::HitTest(unsigned step, int dx, int dy, int zoom) const {
  return HitTestSprite(*GetObjectTypeSprite(GetObjectType()), step, dx, dy, zoom);
}

// With a single frame, FrameAt gives 0 at every step, so the picture cannot change.
bool TGUIGameObject::IsAnimated() const {
  const auto* group = GetObjectTypeSprite(GetObjectType())->GetGroup(0);
  return group && group->GetCount() > 1;
}

std::uint16_t TGUIGameObject::GetMiniMapColour(int terrain) const { return TerrainMiniMapColour(terrain); }

// Each terrain has a pair of colours, the second for the alternate classes. A terrain outside the
// table throws out_of_range, a negative one too, as the cast makes it a huge index.
std::uint16_t TGUIGameObject::TerrainMiniMapColour(int terrain) const {
  const auto& pair = TerrainMapColors.at(std::size_t(terrain));
  return pair[IsMiniMapAlternateClass(GetObjectClass()) ? 1 : 0];
}

bool IsMiniMapAlternateClass(int objectClass) {
  // Built once, on the first call. The size of 232 sets the highest class accepted, so a larger
  // class number needs a larger set.
  static const std::bitset<232> set = [] {
    std::bitset<232> bits;
    for (int c : {116, 118, 119, 121, 123, 126, 128, 131, 133, 134, 135, 137, 148, 149, 152, 153,
                  154, 155, 158, 159, 160, 167, 169, 170, 172, 174, 177, 179, 182, 184, 185, 186,
                  188, 192, 193, 196, 197, 198, 199, 202, 203, 204, 206, 207, 208, 209, 210, 211})
      bits.set(std::size_t(c));
    return bits;
  }();
  if (objectClass < 0)
    throw std::out_of_range("object class");
  return set.test(std::size_t(objectClass));  // throws out_of_range above 231
}

// The shift by one makes room for "no owner" at entry 0: owner 3 reads entry 4, while 8 or -2
// first becomes -1 and reads entry 0. The index therefore stays within 0 to 8.
std::uint16_t OwnerColour(int owner) {
  if (owner < -1 || owner > 7)
    owner = -1;
  return PlayerColors[std::size_t(owner + 1)];
}

// Check mark -------------------------------------------------------------------------

namespace {

// The editor's tick on a transparent grey field; the top-left pixel is the key.
class TCheckMarkBmp : public CBitmap, public TUncopyable {
public:
  // The first row sets the width and that many characters are read from each row, so all rows must
  // be equally long. The top-left character must be a grey one, since its colour becomes the
  // transparent key.
  template <std::size_t Rows>
  explicit TCheckMarkBmp(const std::array<const char*, Rows>& rows) {
    m_width = int(std::char_traits<char>::length(rows[0]));
    m_height = int(Rows);
    std::uint16_t* pixels = CreateDIBSection555(m_width, m_height);
    // Throwing here leaves the static in CheckMark unbuilt, so the next call tries again.
    if (!pixels)
      throw TRuntimeError();
    for (int y = 0; y < m_height; ++y) {
      // The pitch counts bytes, so it is applied before the cast to 16-bit pixels. DIB rows are
      // padded to four bytes: nine pixels take 18 bytes but occupy 20.
      auto* row = reinterpret_cast<std::uint16_t*>(GetBits() + std::ptrdiff_t(y) * GetPitch());
      for (int x = 0; x < m_width; ++x) {
        const char c = rows[std::size_t(y)][x];
        row[x] = c == 'K' ? PackColor555(0, 0, 0) : c == 'W' ? PackColor555(255, 255, 255) : PackColor555(192, 192, 192);
      }
    }
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

private:
  int m_width, m_height;
};

// Zoom 2 gets the 6 by 5 mark, the other zooms the 9 by 9 one. Both are built on the first call,
// whatever the zoom.
TCheckMarkBmp& CheckMark(int zoom) {
  static TCheckMarkBmp large(std::array<const char*, 9>{
    "GGGGGGGKK", "GGGGGGKWK", "KKGGGKWWK", "KWKGKWWWK", "KWWKWWWKG",
    "KWWWWWKGG", "GKWWWKGGG", "GGKWKGGGG", "GGGKGGGGG"});
  static TCheckMarkBmp small(std::array<const char*, 5>{"GGGGKG", "GKGKWK", "KWKWKG", "GKWKGG", "GGKGGG"});
  return zoom == 2 ? small : large;
}

} // namespace

// Right-aligned to x, with its top on the tile's top row: for a 32-pixel tile at (100, 100) the
// large mark starts at (92, 69). It is drawn through dc, whereas sprites are written to target
// directly, so dc must draw onto that same picture.
void TGUISpecializedObject::DrawMark(CDC& dc, int x, int y, int zoom) const {
  TCheckMarkBmp& mark = CheckMark(zoom);
  DrawTransparentBitmap(dc, mark, x - mark.Width() + 1, y - GetZoomInfo(zoom).tileSize + 1);
}

// The mark comes second so that the sprite does not cover it. Subclasses change the picture
// through DrawWithoutMark and keep this order.
void TGUISpecializedObject::Draw(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawWithoutMark(step, dc, target, x, y, zoom);
  if (IsCustomized())
    DrawMark(dc, x, y, zoom);
}

void TGUISpecializedObject::DrawCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x,
                                     int y, int zoom) const {
  DrawCellWithoutMark(step, column, row, dc, target, x, y, zoom);
  // The mark lies in the anchor tile, so only cell (0, 0) draws it; otherwise every cell of the
  // object would carry one.
  if (column == 0 && row == 0 && IsCustomized())
    DrawMark(dc, x, y, zoom);
}

// The mark counts as part of the object, so it can be hit even where the sprite beneath is
// transparent.
bool TGUISpecializedObject::HitTest(unsigned step, int dx, int dy, int zoom) const {
  if (HitTestWithoutMark(step, dx, dy, zoom))
    return true;
  if (!IsCustomized())
    return false;
  TCheckMarkBmp& mark = CheckMark(zoom);
  // The inverse of DrawMark's placement: with the large mark and a 32-pixel tile, dx 0 and dy 31
  // give (8, 0), the mark's top-right pixel.
  const int mx = mark.Width() - dx - 1, my = GetZoomInfo(zoom).tileSize - dy - 1;
  // The range checks must come first, as the bitmap is only asked about pixels it has.
  return mx >= 0 && mx < mark.Width() && my >= 0 && my < mark.Height() && !IsTransparentBitmapPixel(mark, mx, my);
}

// The class name in the call bypasses virtual dispatch. A plain Draw would come back to the
// override above, which calls this method again, without end. The two methods below do the same
// for their counterparts.
void TGUISpecializedObject::DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y,
                                            int zoom) const {
  TGUIGameObject::Draw(step, dc, target, x, y, zoom);
}

void TGUISpecializedObject::DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target,
                                                int x, int y, int zoom) const {
  TGUIGameObject::DrawCell(step, column, row, dc, target, x, y, zoom);
}

bool TGUISpecializedObject::HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const {
  return TGUIGameObject::HitTest(step, dx, dy, zoom);
}

// Owned objects ------------------------------------------------------------------------

template <class T>
void TGUIOwnableSpecializedObject<T>::DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y,
                                                      int zoom) const {
  // The owner's colour goes in as the highlight, so a change of owner shows at the next drawing
  // with no other sprite needed.
  DrawSprite(*GetObjectTypeSprite(this->GetObjectType()), step, dc, target, x, y, zoom, OwnerColour(this->GetOwner()));
}

template <class T>
void TGUIOwnableSpecializedObject<T>::DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc,
                                                          T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSpriteCell(*GetObjectTypeSprite(this->GetObjectType()), step, column, row, dc, target, x, y, zoom,
                 OwnerColour(this->GetOwner()));
}

// The two template bodies above are visible only in this source file, so every model type used
// with the template needs a line here; one left out fails at link time.
template class TGUIOwnableSpecializedObject<TFlaggableObjectKind>;
template class TGUIOwnableSpecializedObject<TMine>;
template class TGUIOwnableSpecializedObject<TGarrison>;
template class TGUIOwnableSpecializedObject<TGenerator>;
template class TGUIOwnableSpecializedObject<TRandomGenerator>;
template class TGUIOwnableSpecializedObject<TRandomlyAlignedGenerator>;
template class TGUIOwnableSpecializedObject<TRandomlyLeveledGenerator>;

std::uint16_t TGUIGenerator::GetMiniMapColour(int terrain) const {
  return IsOwnable() ? OwnerColour(GetOwner()) : TerrainMiniMapColour(terrain);
}

// The base class would open the flaggable-object dialog for every generator; one that cannot have
// an owner gets the generic dialog instead.
bool TGUIGenerator::Edit(TEditContext& context, TGameMap& map, bool level, int index) {
  if (IsOwnable())
    return context.EditFlaggableObject(*this, map, level, index);
  return context.EditGenericObject(*this, map, level, index);
}

// Heroes -----------------------------------------------------------------------------

const CSprite* TGUIBasicHero::FlagSprite() const {
  const int owner = GetBasicHero().GetOwner();
  return owner >= 0 && owner <= 7 ? GetFlagSprite(owner) : nullptr;
}

// The flag is drawn second and so lies over the hero. Both sprites share (x, y), step and phase,
// so they line up at their bottom-right corners, and each takes the frame number modulo its own
// frame count. Highlight stays 0 because the flag shows the owner.
void TGUIBasicHero::DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSprite(*GetObjectTypeSprite(GetObjectType()), step, dc, target, x, y, zoom, 0);
  if (const CSprite* flag = FlagSprite())
    DrawSprite(*flag, step, dc, target, x, y, zoom, 0);
}

void TGUIBasicHero::DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x,
                                        int y, int zoom) const {
  DrawSpriteCell(*GetObjectTypeSprite(GetObjectType()), step, column, row, dc, target, x, y, zoom, 0);
  if (const CSprite* flag = FlagSprite())
    DrawSpriteCell(*flag, step, column, row, dc, target, x, y, zoom, 0);
}

void TGUIBasicHero::DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSpriteShadow(*GetObjectTypeSprite(GetObjectType()), step, dc, target, x, y, zoom);
  if (const CSprite* flag = FlagSprite())
    DrawSpriteShadow(*flag, step, dc, target, x, y, zoom);
}

void TGUIBasicHero::DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                                   int zoom) const {
  DrawSpriteShadowCell(*GetObjectTypeSprite(GetObjectType()), step, column, row, dc, target, x, y, zoom);
  if (const CSprite* flag = FlagSprite())
    DrawSpriteShadowCell(*flag, step, column, row, dc, target, x, y, zoom);
}

// A pixel covered only by the flag still selects the hero.
bool TGUIBasicHero::HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const {
  if (HitTestSprite(*GetObjectTypeSprite(GetObjectType()), step, dx, dy, zoom))
    return true;
  const CSprite* flag = FlagSprite();
  return flag && HitTestSprite(*flag, step, dx, dy, zoom);
}

// The flag may have several frames where the hero's sprite has one, so either is enough.
bool TGUIBasicHero::IsAnimated() const {
  if (TGUIGameObject::IsAnimated())
    return true;
  const CSprite* flag = FlagSprite();
  const auto* group = flag ? flag->GetGroup(0) : nullptr;
  return group && group->GetCount() > 1;
}

std::uint16_t TGUIBasicHero::GetMiniMapColour(int) const { return OwnerColour(GetBasicHero().GetOwner()); }

// Towns ------------------------------------------------------------------------------


namespace {

// One slot for each town type (row) and sprite column, shared by all towns on all maps.
std::array<std::array<TSpriteSlot, 3>, 10>& TownSprites() {
  static std::array<std::array<TSpriteSlot, 3>, 10> sprites{};
  return sprites;
}

} // namespace

// Empties the shared slots, not those of one town. Fetch sprites again through GetTownSprite
// afterwards instead of keeping earlier references.
void ReleaseTownSprites() {
  for (auto& row : TownSprites())
    for (TSpriteSlot& slot : row)
      slot.Release();
}

// The order of the tests matters: a town with both entry 2 and entry 3 built shows column 2, one
// with only entry 3 shows column 1, and one with neither shows column 0.
int TGUITown::GetTownSpriteColumn() const {
  const TTownBuildingStates& states = GetBuildingStates();
  if (states[2] & BuildingBuilt)
    return 2;
  if (states[3] & BuildingBuilt)
    return 1;
  return 0;
}

const CSprite& TGUITown::GetTownSprite() const {
  const int type = GetTownType();
  // This check guards both tables, whose rows are then read unchecked, so the names table must not
  // have more rows than TownSprites. Drawing, hit-testing and IsAnimated all come through here and
  // throw for a bad type.
  if (type < 0 || type >= int(TownSpriteNames.size()))
    throw TRuntimeError();
  const int column = GetTownSpriteColumn();
  return TownSprites()[std::size_t(type)][std::size_t(column)].Get(
      TownSpriteNames[std::size_t(type)][std::size_t(column)]);
}

void TGUITown::DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSprite(GetTownSprite(), step, dc, target, x, y, zoom, OwnerColour(GetOwner()));
}

void TGUITown::DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                                   int zoom) const {
  DrawSpriteCell(GetTownSprite(), step, column, row, dc, target, x, y, zoom, OwnerColour(GetOwner()));
}

// Overridden because the default takes the object type's sprite; the shadow has to come from the
// same town sprite as the body.
void TGUITown::DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const {
  DrawSpriteShadow(GetTownSprite(), step, dc, target, x, y, zoom);
}

void TGUITown::DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                              int zoom) const {
  DrawSpriteShadowCell(GetTownSprite(), step, column, row, dc, target, x, y, zoom);
}

bool TGUITown::HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const {
  return HitTestSprite(GetTownSprite(), step, dx, dy, zoom);
}

// Asks the sprite shown now, so the answer can change when the town's buildings or type change.
bool TGUITown::IsAnimated() const {
  const auto* group = GetTownSprite().GetGroup(0);
  return group && group->GetCount() > 1;
}

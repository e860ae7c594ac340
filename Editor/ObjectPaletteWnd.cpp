/*
 * Shows the editor's object types in a scrolling grid, one category at a time, and tells a client
 * which type was clicked. Pointers to the types are sorted into categories once; after that the
 * current category and its scroll position decide which cells are bound, that is, have a stored
 * availability answer and a tooltip. A change of category, scroll position or size must therefore
 * be followed by a new binding. Painting composes cells in an offscreen surface from the stored
 * answers, while idle updates ask the client again and repaint the cells that differ.
 */
#include "Editor/ObjectPaletteWnd.h"

#include "Editor/GUIGameObject.h"
#include "Editor/MapPainting.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/Bitmap.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "model/GameObject.h"
#include "model/Generator.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/ObjectType.h"
#include "model/TownTraits.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>

#include <algorithm>
#include <bit>
#include <functional>

using ResourceManager::CSprite;

namespace {

constexpr std::uint16_t WindowColour = PackColor555(255, 255, 255);
constexpr std::uint16_t FrameColour = PackColor555(0, 0, 0);
constexpr std::uint16_t ButtonFaceColour = PackColor555(192, 192, 192);
// Size of the surface a sprite is drawn on before scaling; larger sprites are cropped to it, not
// shrunk.
constexpr int ScratchWidth = 256, ScratchHeight = 192;

// An index outside the table gives an empty string, which ObjectTypePaletteName takes as a missing
// name. The sign is tested before the cast, which would turn a negative index into a huge one.
template <class Table> std::string Entry(const Table& table, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < table.size() ? std::string(table[static_cast<std::size_t>(index)])
                                                                        : std::string();
}

// The classes whose cells also show the owner's flag.
bool IsHeroClass(int c) { return c == 34 || c == 70 || c == 214; }

} // namespace

std::string ObjectTypePaletteName(const TObjectType& type) {
  const int s = type.GetObjectSubclass();
  std::string name;
  switch (type.GetObjectClass()) {
  case 5:
    if (s >= 0 && s < ArtifactCount)
      name = ArtifactTraits[static_cast<std::size_t>(s)].name;
    break;
  case 16: name = Entry(CreatureBankNames, s); break;
  case 17:
    if (s >= 0 && s < OneCreatureGeneratorCount)
      name = OneCreatureGeneratorInfos[static_cast<std::size_t>(s)].name;
    break;
  case 20:
    if (s >= 0 && s < FourCreatureGeneratorCount)
      name = FourCreatureGeneratorInfos[static_cast<std::size_t>(s)].name;
    break;
  case 33:
  case 219: name = Entry(GarrisonNames, s); break;
  case 34:
    if (IsValidHeroClass(s))
      name = HeroClassTraits[static_cast<std::size_t>(s)].name;
    break;
  case 53:
  case 220: name = Entry(MineNames, s); break;
  case 54:
    if (s >= 0 && s < CreatureCount)
      name = CreatureTraits[static_cast<std::size_t>(s)].singular;
    break;
  case 79: name = Entry(ResourceTypeNames, s); break;
  case 98:
    if (s >= 0 && s < TownTypeTraitsCount)
      name = TownTypeTraitsTable()[static_cast<std::size_t>(s)].name;
    break;
  case 217: name = Entry(GeneratorLevelNames, s); break;
  case 218: name = Entry(GeneratorAlignmentNames, s); break;
  // Classes without names for their subtypes need no lookup and take the class name directly.
  default: return GetObjectClassName(type.GetObjectClass());
  }
  // A subtype beyond its table still gets a name.
  return name.empty() ? GetObjectClassName(type.GetObjectClass()) : name;
}

unsigned ObjectTypeHelpId(const TObjectType& type) {
  int c = type.GetObjectClass();
  // The switch below works on the substitute class, so classes sharing a substitute share their
  // help. The validity test guards the table index; an invalid class passes through unchanged.
  if (IsValidObjectClass(c))
    c = ObjectClassTraits[static_cast<std::size_t>(c)].substitute;
  // A negative subclass counts as 0, as the cast would otherwise push the id far out of its block.
  const auto s = static_cast<unsigned>(std::max(type.GetObjectSubclass(), 0));
  switch (c) {
  // Classes listed here have a block of ids, one for each subclass: class 5 with subclass 3 gives
  // 197635. The rest get a single id for the class, so 12 gives 196620.
  case 5: return 197632 + s;
  case 16: return 198656 + s;
  case 17: return 199168 + s;
  case 20: return 199680 + s;
  case 33: return 200704 + s;
  case 34: return 201216 + s;
  case 53: return 201728 + s;
  case 54: return 202240 + s;
  case 79: return 203264 + s;
  case 98: return 203776 + s;
  case 217: return 204288 + s;
  case 218: return 204800 + s;
  default: return 196608 + static_cast<unsigned>(std::max(c, 0));
  }
}

namespace {

// A static inside a function is built on first use, so a handler can be installed even while other
// files' statics are still being initialised.
std::function<void(unsigned)>& HelpHandler() {
  static std::function<void(unsigned)> handler;
  return handler;
}

} // namespace

void SetObjectTypeHelpHandler(std::function<void(unsigned helpId)> handler) { HelpHandler() = std::move(handler); }

void ShowObjectTypeHelp(const TObjectType& type) {
  // The help file is not part of the program; whoever installed a handler opens it.
  if (HelpHandler())
    HelpHandler()(ObjectTypeHelpId(type));
}

TObjectPaletteWnd::TObjectPaletteWnd(CWnd* parent, TObjectPaletteWndClient* client) : client(client) {
  // Without a parent no window is made, but the lists and bindings below are still set up; the
  // IsCreated tests throughout the class serve that state.
  if (parent && !Create(parent, 0, {}, WS_VISIBLE | WS_VSCROLL))
    throw TRuntimeError("The object palette cannot be created.");
  // The order matters: the scroll range is computed from the filled categories, and binding reads
  // the clamped scroll position.
  FillCategories();
  UpdateScrollBar();
  Bind();
}

void TObjectPaletteWnd::FillCategories() {
  for (const TObjectType& type : EditorObjectTypes) {
    const int group = type.GetGroup();
    if (group == 0) {
      const unsigned terrains = type.GetEditorTerrains();
      // Group 0 is sorted by terrain bits. Four or more bits put a type into category 9 alone;
      // with fewer it appears once under each of its terrains 0 to 8. Bits 0 and 2 give categories
      // 0 and 2, while bits 0 to 3 give only 9.
      if (std::popcount(terrains) >= 4) {
        categories[9].types.push_back(&type);
        continue;
      }
      for (int k = 0; k <= 8; ++k)
        if (terrains >> k & 1)
          categories[static_cast<std::size_t>(k)].types.push_back(&type);
    } else if (group >= 1 && group <= 5) {
      // Groups 1 to 5 fill categories 10 to 14; a type of any other group is left out of the
      // palette.
      categories[static_cast<std::size_t>(9 + group)].types.push_back(&type);
    }
  }
}

CSize TObjectPaletteWnd::GetPreferredSize() {
  constexpr int ScrollBarWidth = 16, Edge = 2;
  return CSize(ScrollBarWidth + 2 * Edge + Columns * CellWidth, CellHeight + 2 * Edge);
}

// One row stands in for the height while there is no window, so paging and binding still have a
// size to work with.
int TObjectPaletteWnd::ClientHeight() const { return IsCreated() ? GetClientRect().Height() : CellHeight; }

int TObjectPaletteWnd::ScrollMaximum() const {
  const auto count = static_cast<int>(categories[static_cast<std::size_t>(category)].types.size());
  // Rounds up, so a partly filled last row counts: with 3 columns, 7 types would need (7 + 2) / 3
  // = 3 rows. The result is the last pixel, not the height, and is -1 for an empty category;
  // callers clamp that.
  const int rows = (count + Columns - 1) / Columns;
  return rows * CellHeight - 1;
}

void TObjectPaletteWnd::UpdateScrollBar() {
  TCategory& c = categories[static_cast<std::size_t>(category)];
  const int page = std::max(ClientHeight(), 1);
  // The furthest position shows the last page in full: 198 pixels of content and a page of 100
  // give 197 - 100 + 1 = 98. Content shorter than the page pins the position to 0. Each category
  // keeps its own position.
  c.scroll = std::clamp(c.scroll, 0, std::max(ScrollMaximum() - page + 1, 0));
  if (IsCreated())
    SetScrollInfo(SB_VERT, 0, std::max(ScrollMaximum(), 0), page, c.scroll);
}

void TObjectPaletteWnd::SetCategory(int k) {
  if (k == category || k < 0 || k >= CategoryCount)
    return;
  // The bound cell numbers index the old category's list, so they are dropped before the category
  // changes; used on a shorter list they would run past its end.
  Unbind();
  category = k;
  UpdateScrollBar();
  Bind();
  if (IsCreated())
    Invalidate();
}

void TObjectPaletteWnd::SetOwner(int owner_) {
  if (owner_ == owner)
    return;
  // The owner is set before the client is asked, so a client that looks at the palette's owner
  // sees the new one. The whole window is repainted because sprites and hero flags are drawn for
  // the owner.
  owner = owner_;
  for (unsigned cell = firstBound; cell < boundEnd; ++cell)
    available[cell - firstBound] = client && client->IsObjectTypeAvailable(
                                                 this, *categories[static_cast<std::size_t>(category)].types[cell]);
  if (IsCreated())
    Invalidate();
}

bool TObjectPaletteWnd::IsCellAvailable(unsigned cell) const {
  // The range test must come first, as the subtraction is unsigned. Cells that are not bound count
  // as unavailable.
  return cell >= firstBound && cell < boundEnd && available[cell - firstBound] != 0;
}

void TObjectPaletteWnd::Unbind() {
  // Tooltip ids are the cell number plus one, as in Bind. They must be removed while the old
  // bounds are still known.
  if (IsCreated())
    for (unsigned cell = firstBound; cell < boundEnd; ++cell)
      RemoveToolTip(cell + 1);
  firstBound = boundEnd = 0;
  available.clear();
}

void TObjectPaletteWnd::Bind() {
  Unbind();
  const TCategory& c = categories[static_cast<std::size_t>(category)];
  const auto count = static_cast<unsigned>(c.types.size());
  // Rows showing even one pixel are bound. The -1 keeps out a row that starts exactly at the lower
  // edge: at scroll 0 and a height of one cell, the last row is 0. Limiting both ends to the count
  // keeps them inside the list.
  const int firstRow = c.scroll / CellHeight;
  const int lastRow = (c.scroll + std::max(ClientHeight(), 1) - 1) / CellHeight;
  firstBound = std::min(static_cast<unsigned>(firstRow * Columns), count);
  boundEnd = std::min(static_cast<unsigned>((lastRow + 1) * Columns), count);
  available.resize(boundEnd - firstBound);
  for (unsigned cell = firstBound; cell < boundEnd; ++cell) {
    const TObjectType& type = *c.types[cell];
    available[cell - firstBound] = client && client->IsObjectTypeAvailable(this, type);
    if (IsCreated())
      AddToolTip(cell + 1, CellRect(cell), ObjectTypePaletteName(type));
  }
}

CRect TObjectPaletteWnd::CellRect(unsigned cell) const {
  const int row = static_cast<int>(cell) / Columns, column = static_cast<int>(cell) % Columns;
  const int x = column * CellWidth;
  // Client coordinates: a row scrolled past the upper edge gets a negative y.
  const int y = row * CellHeight - categories[static_cast<std::size_t>(category)].scroll;
  return CRect(x, y, x + CellWidth, y + CellHeight);
}

int TObjectPaletteWnd::CellAt(CPoint p) const {
  if (p.x < 0 || p.y < 0 || p.x >= Columns * CellWidth)
    return -1;
  const TCategory& c = categories[static_cast<std::size_t>(category)];
  // Integer division yields the row before it is multiplied by Columns. Empty places after the
  // last type give -1, like points outside the grid.
  const int cell = (p.y + c.scroll) / CellHeight * Columns + p.x / CellWidth;
  return cell < static_cast<int>(c.types.size()) ? cell : -1;
}

void TObjectPaletteWnd::IdleUpdate() {
  const TCategory& c = categories[static_cast<std::size_t>(category)];
  for (unsigned cell = firstBound; cell < boundEnd; ++cell) {
    const std::uint8_t now = client && client->IsObjectTypeAvailable(this, *c.types[cell]);
    // Only cells whose answer changed are repainted, which keeps frequent calls cheap.
    if (now != available[cell - firstBound]) {
      available[cell - firstBound] = now;
      if (IsCreated())
        InvalidateRect(CellRect(cell));
    }
  }
}

void TObjectPaletteWnd::ScrollTo(int position) {
  TCategory& c = categories[static_cast<std::size_t>(category)];
  const int page = std::max(ClientHeight(), 1);
  position = std::clamp(position, 0, std::max(ScrollMaximum() - page + 1, 0));
  if (position == c.scroll)
    return;
  c.scroll = position;
  if (IsCreated()) {
    SetScrollPos(SB_VERT, position);
    Invalidate();
  }
  // Binding follows the new position, since both the visible cells and the tooltip rectangles
  // depend on it.
  Bind();
}

void TObjectPaletteWnd::OnVScroll(int code, int pos) {
  const int current = categories[static_cast<std::size_t>(category)].scroll;
  const int page = std::max(ClientHeight(), 1);
  switch (code) {
  case SB_LINEUP: ScrollTo(current - CellHeight); break;
  case SB_LINEDOWN: ScrollTo(current + CellHeight); break;
  case SB_PAGEUP: ScrollTo(current - page); break;
  case SB_PAGEDOWN: ScrollTo(current + page); break;
  case SB_TOP: ScrollTo(0); break;
  // This overshoots the last page; ScrollTo clamps it back.
  case SB_BOTTOM: ScrollTo(ScrollMaximum()); break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: ScrollTo(pos); break;
  default: break;
  }
}

void TObjectPaletteWnd::OnSize(int cx, int cy) {
  // An empty size keeps the previous surface and bindings.
  if (cx <= 0 || cy <= 0)
    return;
  offscreen.Resize(cx, cy);
  // A taller window can make the old position too large, so it is clamped before the visible cells
  // are worked out.
  UpdateScrollBar();
  Bind();
  Invalidate();
}

void TObjectPaletteWnd::OnLButtonDown(unsigned, CPoint point) {
  // Unavailable types too: the view says why they cannot be placed.
  const int cell = CellAt(point);
  if (cell >= 0 && client)
    client->OnObjectTypeChosen(this, *categories[static_cast<std::size_t>(category)].types[static_cast<std::size_t>(cell)]);
}

void TObjectPaletteWnd::OnRButtonDown(unsigned, CPoint point) {
  const int cell = CellAt(point);
  if (cell >= 0)
    ShowObjectTypeHelp(*categories[static_cast<std::size_t>(category)].types[static_cast<std::size_t>(cell)]);
}

void TObjectPaletteWnd::OnMouseMove(unsigned, CPoint point) {
  SetCursor(CellAt(point) >= 0 ? QCursor(Qt::PointingHandCursor) : QCursor(Qt::ArrowCursor));
}

void TObjectPaletteWnd::DrawCell(T16bppDIBSection& target, unsigned cell, bool availableNow) const {
  const CRect r = CellRect(cell);
  const std::uint16_t background = availableNow ? WindowColour : ButtonFaceColour;
  target.FillRect(r.left, r.top, r.Width(), r.Height(), FrameColour);
  target.FillRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2, background);
  const TObjectType& type = *categories[static_cast<std::size_t>(category)].types[cell];
  const CSprite* sprite = nullptr;
  const CSprite* flag = nullptr;
  try {
    sprite = GetObjectTypeSprite(type);
    if (IsHeroClass(type.GetObjectClass()) && owner >= 0)
      flag = GetFlagSprite(owner);
  } catch (const TRuntimeError&) {
    // A type whose picture is missing shows an empty cell.
  }
  const auto* frame = sprite ? sprite->GetFrame(0, 0) : nullptr;
  if (!frame)
    return;
  const int w = std::min(frame->GetFullWidth(), ScratchWidth), h = std::min(frame->GetFullHeight(), ScratchHeight);
  if (w <= 0 || h <= 0)
    return;
  T16bppDIBSection scratch(ScratchWidth, ScratchHeight);
  // Filled with the cell's own background, so the uncovered parts of the sprite blend in when
  // copied.
  scratch.FillRect(0, 0, ScratchWidth, ScratchHeight, background);
  std::uint16_t* pixels = scratch.GetPixels();
  const int pitch = scratch.GetRowLength();
  // Both shadows are drawn before either body, so the flag's shadow cannot darken the hero; the
  // flag's body comes last and lies on top.
  DrawShadowFrame(*sprite, 0, 0, 0, 0, w, h, pixels, 0, 0, ScratchWidth, ScratchHeight, pitch);
  const auto* flagFrame = flag ? flag->GetFrame(0, 0) : nullptr;
  if (flagFrame)
    DrawShadowFrame(*flag, 0, 0, 0, 0, w, h, pixels, 0, 0, ScratchWidth, ScratchHeight, pitch);
  // Highlight pixels show the owner the palette offers (the colour of no owner for none).
  DrawObjectFrame(*sprite, 0, 0, 0, 0, w, h, pixels, 0, 0, ScratchWidth, ScratchHeight, pitch, OwnerColour(owner));
  if (flagFrame)
    DrawObjectFrame(*flag, 0, 0, 0, 0, w, h, pixels, 0, 0, ScratchWidth, ScratchHeight, pitch, 0);
  // The longer side fits the inner 64 x 64, the other in proportion; small
  // sprites keep their size.
  constexpr int Inner = CellWidth - 2;
  int dw = 0, dh = 0;
  // A 128 x 96 sprite becomes 64 wide and 64 * 96 / 128 = 48 high, then sits 8 pixels below the
  // inner edge.
  if (w >= h) {
    dw = std::min(w, Inner);
    dh = dw * h / w;
  } else {
    dh = std::min(h, Inner);
    dw = dh * w / h;
  }
  const int left = r.left + 1 + (Inner - dw) / 2, top = r.top + 1 + (Inner - dh) / 2;
  for (int y = 0; y < dh; ++y) {
    const int ty = top + y;
    // Cells may be partly scrolled out, so rows and columns beyond the target are skipped instead
    // of written.
    if (ty < 0 || ty >= target.GetHeight())
      continue;
    // Nearest-pixel scaling: from 96 rows to 48, target row 1 takes source row 2.
    const std::uint16_t* source = scratch.GetRow(y * h / std::max(dh, 1));
    std::uint16_t* dest = target.GetRow(ty);
    for (int x = 0; x < dw; ++x) {
      const int tx = left + x;
      if (tx >= 0 && tx < target.GetWidth())
        dest[tx] = source[x * w / std::max(dw, 1)];
    }
  }
}

void TObjectPaletteWnd::OnPaint(CPaintDC& dc) {
  // Until the first OnSize there is no surface to compose on.
  if (offscreen.GetWidth() == 0)
    return;
  const CRect clip = dc.m_rcPaint;
  offscreen.FillRect(clip.left, clip.top, clip.Width(), clip.Height(), ButtonFaceColour);
  const TCategory& c = categories[static_cast<std::size_t>(category)];
  const auto count = static_cast<unsigned>(c.types.size());
  const int firstRow = std::max(clip.top + c.scroll, 0) / CellHeight;
  // The clip's bottom is exclusive, hence the -1.
  const int lastRow = std::max(clip.bottom - 1 + c.scroll, 0) / CellHeight;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 0; column < Columns; ++column) {
      const auto cell = static_cast<unsigned>(row * Columns + column);
      // Places after the last type keep the button face colour filled in above.
      if (cell < count)
        DrawCell(offscreen, cell, IsCellAvailable(cell));
    }
  TSurfaceView view{offscreen.GetPixels(), offscreen.GetWidth(), offscreen.GetHeight(), offscreen.GetRowLength()};
  dc.DrawSurface(view, CPoint(clip.left, clip.top), clip);
}

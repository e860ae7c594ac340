/*
 * Draws a whole map level scaled into a fixed picture, tints the tagged tiles and inverts a dotted
 * frame over the part the editing window shows. A paint redraws the clip box from the map and
 * tags, adds the frame and copies the result to the window. A click or drag only reports a new
 * origin to the controller; the frame moves when SetViewOrigin is called. The map and tags are
 * borrowed pointers, so they must be replaced or cleared before their objects go away.
 */
#include "Editor/MiniMapWnd.h"

#include "Editor/MapDrawing.h"
#include "Editor/TileTagLayer.h"
#include "foundation/Bitmap.h"
#include "foundation/RuntimeError.h"
#include "model/GameMap.h"

#include <algorithm>

namespace {

constexpr std::uint16_t TagBlue = PackColor555(0, 0, 255);

} // namespace

TMiniMapWnd::TMiniMapWnd(CWnd* parent, TMapViewingWnd::TController* controller, const TGameMap* map,
                         const TTileTagLayer* tags, std::uint8_t level)
    : controller(controller), map(map), tags(tags), level(level), picture(PictureWidth, PictureHeight) {
  if (parent && !Create(parent, 0, CRect(0, 0, PictureWidth, PictureHeight), WS_VISIBLE))
    throw TRuntimeError("The mini map cannot be created.");
  if (IsCreated())
    GetWidget()->setFixedSize(PictureWidth, PictureHeight);
}

void TMiniMapWnd::SetMap(const TGameMap* map_, const TTileTagLayer* tags_, std::uint8_t level_) {
  map = map_;
  tags = tags_;
  level = level_;
  // The extent is the editing window's page, which only a resize or a zoom
  // changes; a level switch or an undo hands the map again without either.
  viewOrigin = CPoint();
  if (IsCreated())
    Invalidate();
}

void TMiniMapWnd::ClearMap() {
  map = nullptr;
  tags = nullptr;
  if (IsCreated())
    Invalidate();
}

// Multiplies before dividing, so the integer division loses less than a pixel. On a 72-tile map,
// origin 10 and extent 20 give the pixels 20 to 60. Without a map or an extent the frame is empty.
CRect TMiniMapWnd::FrameRect(CPoint origin, CSize extent) const {
  const int n = map ? map->GetSize() : 0;
  if (n <= 0 || extent.cx <= 0 || extent.cy <= 0)
    return CRect();
  return CRect(PictureWidth * origin.x / n, PictureHeight * origin.y / n, PictureWidth * (origin.x + extent.cx) / n,
               PictureHeight * (origin.y + extent.cy) / n);
}

void TMiniMapWnd::SetViewOrigin(CPoint origin) {
  const CRect before = FrameRect(viewOrigin, viewExtent);
  viewOrigin = origin;
  const CRect after = FrameRect(viewOrigin, viewExtent);
  if (!IsCreated())
    return;
  CRect common;
  // Overlapping frames are repainted as one box; distant ones separately, which spares the area
  // between them.
  if (common.IntersectRect(before, after)) {
    InvalidateRect(CRect(std::min(before.left, after.left), std::min(before.top, after.top),
                         std::max(before.right, after.right), std::max(before.bottom, after.bottom)));
  } else {
    InvalidateRect(before);
    InvalidateRect(after);
  }
  UpdateWindow();
}

void TMiniMapWnd::SetViewExtent(CSize extent) {
  const CRect before = FrameRect(viewOrigin, viewExtent);
  viewExtent = extent;
  const CRect after = FrameRect(viewOrigin, viewExtent);
  if (IsCreated())
    InvalidateRect(CRect(std::min(before.left, after.left), std::min(before.top, after.top),
                         std::max(before.right, after.right), std::max(before.bottom, after.bottom)));
}

void TMiniMapWnd::InvalidateTiles(const CRect& tiles) {
  const int n = map ? map->GetSize() : 0;
  if (n <= 0 || !IsCreated())
    return;
  InvalidateRect(CRect(TileStart(tiles.left, n), TileStart(tiles.top, n), TileStart(tiles.right, n),
                       TileStart(tiles.bottom, n)));
  UpdateWindow();
}

void TMiniMapWnd::XorFrame(const CRect& clip) {
  const CRect f = FrameRect(viewOrigin, viewExtent);
  if (f.IsRectEmpty())
    return;
  // A dotted outline: every other pixel inverted.
  auto dot = [&](int x, int y, int i) {
    // The counter also advances for pixels outside the clip box, so the dots of a partial repaint
    // line up with those already on screen.
    if ((i & 1) == 0 && clip.PtInRect(CPoint(x, y)) && x >= 0 && y >= 0 && x < PictureWidth && y < PictureHeight)
      picture.GetRow(y)[x] ^= 0x7fff;
  };
  int i = 0;
  // Each side stops one pixel short of the next corner, so no corner is inverted twice, which
  // would cancel it. A 4 by 4 frame visits its 12 edge pixels once and inverts 6.
  for (int x = f.left; x < f.right - 1; ++x)
    dot(x, f.top, i++);
  for (int y = f.top; y < f.bottom - 1; ++y)
    dot(f.right - 1, y, i++);
  for (int x = f.right - 1; x > f.left; --x)
    dot(x, f.bottom - 1, i++);
  for (int y = f.bottom - 1; y > f.top; --y)
    dot(f.left, y, i++);
}

void TMiniMapWnd::DrawPicture(const CRect& clip) {
  const int n = map ? map->GetSize() : 0;
  if (n <= 0) {
    picture.FillRect(clip.left, clip.top, clip.Width(), clip.Height(), 0);
    return;
  }
  const bool tinted = tags && level < tags->GetLevelCount() && tags->GetNonZeroCount(level) != 0;
  // Tiles cut by the clip box are redrawn whole, but the frame is put back only inside the box, so
  // after a partial draw just the clip box of the picture is up to date.
  const int firstY = TileOfPixel(std::max(clip.top, 0), n), lastY = TileOfPixel(std::min(clip.bottom, PictureHeight) - 1, n);
  const int firstX = TileOfPixel(std::max(clip.left, 0), n), lastX = TileOfPixel(std::min(clip.right, PictureWidth) - 1, n);
  for (int y = firstY; y <= lastY && y < n; ++y)
    for (int x = firstX; x <= lastX && x < n; ++x) {
      // Cell sizes vary when the map size does not divide 144: with 108 tiles, tile 1 is one pixel
      // wide and tile 2 is two.
      const int left = TileStart(x, n), top = TileStart(y, n);
      const int w = TileStart(x + 1, n) - left, h = TileStart(y + 1, n) - top;
      picture.FillRect(left, top, w, h, MiniMapColour(*map, level, x, y));
      if (tinted) {
        const int tag = tags->GetTag(x, y, level);
        if (tag == 2)
          picture.BlendRect50(left, top, w, h, TagBlue);
        else if (tag == 1)
          picture.BlendRect25(left, top, w, h, TagBlue);
      }
    }
  XorFrame(clip);
}

void TMiniMapWnd::OnPaint(CPaintDC& dc) {
  const CRect clip = dc.m_rcPaint;
  DrawPicture(clip);
  TSurfaceView view{picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), picture.GetRowLength()};
  dc.DrawSurface(view, CPoint(clip.left, clip.top), clip);
}

// The origin is kept where the frame fits on the map. With 72 tiles and an extent of 20, pixel 100
// is tile 50 and gives origin 40, while pixel 140 is tile 70 and is held at 52. An unchanged
// origin is not reported.
void TMiniMapWnd::CentreOn(CPoint p) {
  const int n = map ? map->GetSize() : 0;
  if (n <= 0)
    return;
  // The tile whose cell holds the pixel, as the picture is drawn.
  const CPoint origin(std::clamp(TileOfPixel(p.x, n) - viewExtent.cx / 2, 0, std::max(n - viewExtent.cx, 0)),
                      std::clamp(TileOfPixel(p.y, n) - viewExtent.cy / 2, 0, std::max(n - viewExtent.cy, 0)));
  if (origin != viewOrigin && controller)
    controller->OnOriginChanged(this, origin);
}

void TMiniMapWnd::OnLButtonDown(unsigned, CPoint point) {
  if (IsCreated())
    SetCapture();
  tracking = true;
  CentreOn(point);
}

void TMiniMapWnd::OnMouseMove(unsigned, CPoint point) {
  if (tracking)
    CentreOn(point);
}

void TMiniMapWnd::OnLButtonUp(unsigned, CPoint) {
  tracking = false;
  if (GetCapture() == this)
    ReleaseCapture();
}

// Losing the capture ends the drag, so later moves without the button do not scroll the view.
void TMiniMapWnd::OnCaptureChanged() { tracking = false; }

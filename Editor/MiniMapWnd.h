#pragma once
// A fixed 144 x 144 pixel overview of the whole level with the visible area
// framed; clicking or dragging in it moves the view.
#include "Editor/MapEditWnd.h"

class TTileTagLayer;

class TMiniMapWnd : public TMapViewingWnd {
public:
  static constexpr int PictureWidth = 144;
  static constexpr int PictureHeight = 144;

  // Without a parent the window exists as an object only. Raises TRuntimeError
  // when the window cannot be created.
  TMiniMapWnd(CWnd* parent, TMapViewingWnd::TController* controller, const TGameMap* map, const TTileTagLayer* tags,
              std::uint8_t level);

  void SetMap(const TGameMap* map, const TTileTagLayer* tags, std::uint8_t level);
  void ClearMap();
  void SetViewOrigin(CPoint origin);
  void SetViewExtent(CSize extent);
  void InvalidateTiles(const CRect& tiles);
  CPoint GetViewOrigin() const { return viewOrigin; }
  CSize GetViewExtent() const { return viewExtent; }

  // The pixel range of a tile along an axis (end exclusive), and the tile of a pixel.
  static int TileStart(int tile, int mapSize) { return PictureWidth * tile / mapSize; }
  // The tile whose cell holds the pixel: the last tile starting at or before it.
  static int TileOfPixel(int pixel, int mapSize) { return ((pixel + 1) * mapSize - 1) / PictureWidth; }
  // The picture of the last paint (tests look at its pixels).
  const T16bppDIBSection& GetPicture() const { return picture; }
  // Draws the clip box of the map into the picture (what a paint copies).
  void DrawPicture(const CRect& clip);

  void OnPaint(CPaintDC& dc) override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnLButtonUp(unsigned flags, CPoint point) override;
  void OnCaptureChanged() override;

private:
  CRect FrameRect(CPoint origin, CSize extent) const;
  void CentreOn(CPoint point);
  void XorFrame(const CRect& clip);

  TMapViewingWnd::TController* controller;
  const TGameMap* map;
  const TTileTagLayer* tags;
  std::uint8_t level;
  CPoint viewOrigin;
  CSize viewExtent;
  bool tracking = false;
  T16bppDIBSection picture;
};

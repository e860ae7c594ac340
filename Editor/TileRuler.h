#pragma once
// The tile numbers along the top and the left edge of the editing window, with
// the tile under the cursor marked.
#include "platform/ui/Wnd.h"

#include <string>

class TTileRuler : public CWnd {
public:
  // Raises TRuntimeError when the window cannot be created.
  TTileRuler(CWnd* parent, int mapSize, int zoom, bool vertical);

  // Text height plus leading: the ruler's fixed height (or width, standing).
  int GetThickness() const { return thickness; }
  int GetOrigin() const { return origin; }
  int GetMapSize() const { return mapSize; }
  int GetZoom() const { return zoom; }
  // The marked tile; the map size when none.
  int GetCursorTile() const { return cursorTile; }
  const std::string& GetCursorLabel() const { return cursorLabel; }

  // Size stored, mark removed, origin 0.
  void SetMapSize(int size);
  void SetOrigin(int first);
  void SetZoom(int z);
  void SetCursorTile(int tile);
  // Places the ruler with the given length and its own thickness.
  void MoveTo(int x, int y, int length);

  // The pixel box of the mark along the ruler (start, end exclusive).
  void GetLabelBox(int& start, int& end) const;

  void OnPaint(CPaintDC& dc) override;

private:
  int TileSize() const { return 32 >> zoom; }
  void InvalidateLabel();

  bool vertical;
  int thickness = 0;
  int origin = 0;
  int mapSize;
  int cursorTile;
  std::string cursorLabel;
  int zoom;
};

class TTileHRuler : public TTileRuler {
public:
  TTileHRuler(CWnd* parent, int mapSize, int zoom) : TTileRuler(parent, mapSize, zoom, false) {}
};

class TTileVRuler : public TTileRuler {
public:
  TTileVRuler(CWnd* parent, int mapSize, int zoom) : TTileRuler(parent, mapSize, zoom, true) {}
};

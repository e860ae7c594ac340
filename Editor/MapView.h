#pragma once
// The map view: owns the editing window, turns what it reports into document
// edits, keeps the current tool and writes the status bar.
#include "Editor/MapEditWnd.h"
#include "model/GameMap.h"
#include "platform/ui/Document.h"

#include <memory>
#include <string>

class TMapDoc;

class TMapView : public CView, public TMapEditingWnd::TController {
public:
  // What the view reports to the status bar; the main frame implements it.
  class TStatusUI {
  public:
    virtual ~TStatusUI() = default;
    virtual void ShowObjectPane() = 0;
    virtual void HideObjectPane() = 0;
    virtual void SetObjectText(const std::string& text) = 0;
    // -1 for no owner, else the player 0-7.
    virtual void SetOwnerText(int owner) = 0;
    virtual void SetPositionText(int x, int y, bool underground) = 0;
  };

  // Tools.
  enum TToolKind { NoTool = 0, TerrainTool, RiverTool, RoadTool, EraseTool, ObjectTool, ObstacleTool };

  TMapView();
  ~TMapView() override;

  TMapDoc* GetMapDoc() const;
  void SetStatusUI(TStatusUI* ui) { statusUI = ui; }
  TStatusUI* GetStatusUI() const { return statusUI; }

  int GetZoom() const { return zoom; }
  bool IsGridShown() const { return grid; }
  bool IsPassabilityShown() const { return passability; }
  unsigned GetAnimationPhase() const { return animationPhase; }
  TMapEditWnd* GetEditWnd() const { return editWnd.get(); }
  CPoint GetOrigin() const { return origin; }
  std::uint8_t GetLevel() const { return level; }
  int GetTool() const { return toolKind; }
  int GetOwner() const { return owner; }

  void SetTool(int kind);
  void SetLevel(std::uint8_t level);
  // The pattern of the last search, -1 before the first one.
  int GetFindPattern() const { return findPattern; }
  void SetFindPattern(int pattern) { findPattern = pattern; }
  void SetOwner(int owner);
  // Brush size index 0-2: 1, 2 or 4 tiles a side; 3: area mode.
  void ApplyBrushSize(int sizeIndex);

  // Every live view takes the value and repaints.
  static void SetZoomForAllViews(int zoom);
  static void SetGridForAllViews(bool on);
  static void SetPassabilityForAllViews(bool on);
  // Advances object animation by `steps` and repaints when anything moved.
  static void AnimateAllViews(unsigned steps, bool cycling);
  static void RepaintAllViews();

  // Holds an object that is not on the map yet and lets the user drag it (the
  // object palette's choice).
  void HoldNewObject(TGameMap::TObjectPtr object);
  // Places the held object; reports the failures that do not depend on the
  // position with a beep and a message box, and passes every failure on.
  void PlaceNewObjectReporting(int x, int y);

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, std::intptr_t hint, void* hintObject) override;
  void OnDraw(CPaintDC& dc) override;
  void OnSize(int cx, int cy) override;
  void OnSetFocus() override;

  // TMapEditingWnd::TController
  void OnOriginChanged(TMapViewingWnd* wnd, CPoint origin) override;
  void OnExtentChanged(TMapViewingWnd* wnd, CSize page) override;
  void OnCursorTileChanged(TMapViewingWnd* wnd, CPoint tile) override;
  void OnSelectedObjectChanged(TMapViewingWnd* wnd, int index) override;
  void EditObject(TMapViewingWnd* wnd, int index) override;
  void RemoveObject(TMapViewingWnd* wnd, int index) override;
  void PickUpObject(TMapViewingWnd* wnd, int index) override;
  void CopyObjectForDrag(TMapViewingWnd* wnd, int index) override;
  void PlaceObject(TMapViewingWnd* wnd, const TGameObject* dragged, int x, int y) override;
  void CancelDrag(TMapViewingWnd* wnd, const TGameObject* dragged) override;
  void DropObjectAt(TMapViewingWnd* wnd, const TGameObject& object, const CRect& visible) override;
  void BeginToolStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void EndToolStroke(TMapViewingWnd* wnd) override;
  void ContinueToolStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void BeginRectangleStroke(TMapViewingWnd*, const CRect&) override {}
  void ContinueRectangleStroke(TMapViewingWnd*, const CRect&) override {}
  void ApplyToolOnce(TMapViewingWnd* wnd, const CRect& rect) override;

  // Opens an object's property dialog on a copy of the map; true when the copy
  // changed. Installed by the dialogs; without one nothing changes.
  using TObjectEditor = std::function<bool(CWnd* parent, TGameMap& copy, std::uint8_t level, int index)>;
  static void SetObjectEditor(TObjectEditor editor);

  // A tool stroke on the document (terrain, river, road, erase); installed by the
  // tool operations, without one a stroke changes nothing.
  enum class TStrokeStep { Begin, Continue, End, Once };
  using TToolStroke = std::function<void(TMapDoc& doc, int tool, std::uint8_t level, TStrokeStep step, const CRect& rect)>;
  static void SetToolStroke(TToolStroke stroke);

private:
  void CreateChildren();
  void LayoutChildren(int cx, int cy);
  void RepaintTiles(const CRect& tiles);
  bool TryPlaceNewObject(int x, int y, bool reporting);
  void RunStroke(TStrokeStep step, const CRect& rect);
  const TGameObject* ObjectOfLevel(int index) const;

  TStatusUI* statusUI = nullptr;
  std::unique_ptr<TMapEditWnd> editWnd;
  CPoint origin;
  std::uint8_t level = 0;
  int toolKind = NoTool;
  int terrainBrushSize = 1;
  int eraseBrushSize = 1;
  int owner = -1;
  int findPattern = -1;
  const TGameObject* draggedObject = nullptr;
  TGameMap::TObjectPtr heldObject;
  int liftedFromX = 0;
  int liftedFromY = 0;

  int zoom = 0;
  bool grid = false;
  bool passability = false;
  unsigned animationPhase = 0;
};

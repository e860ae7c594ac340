#pragma once
// The map view: owns the editing window, turns what it reports into document
// edits, keeps the current tool and writes the status bar.
#include "Editor/MapFrameWnd.h"
#include "Editor/MiniMapWnd.h"
#include "Editor/TileTagLayer.h"
#include "Editor/ToolkitWnd.h"
#include "model/GameMap.h"
#include "platform/ui/Document.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TMapDoc;

class TMapView : public CView, public TMapEditingWnd::TController, public TToolkitWndClient {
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
  TMapEditWnd* GetEditWnd() const { return frameWnd ? frameWnd->GetEditWnd() : nullptr; }
  TMapFrameWnd* GetFrameWnd() const { return frameWnd.get(); }
  TMiniMapWnd* GetMiniMap() const { return miniMap.get(); }
  TToolkitWnd* GetToolkitWnd() const { return toolkitWnd.get(); }
  CPoint GetOrigin() const { return origin; }
  std::uint8_t GetLevel() const { return level; }
  int GetTool() const { return toolKind; }
  int GetOwner() const { return owner; }
  int GetPaletteCategory() const { return paletteCategory; }
  int GetTerrainBrushSize() const { return terrainBrushSize; }
  int GetTerrainType() const { return terrainType; }
  int GetRiverType() const { return riverType; }
  int GetRoadType() const { return roadType; }
  int GetEraseBrushSize() const { return eraseBrushSize; }
  int GetObstacleBrush() const { return obstacleBrush; }
  const TTileTagLayer* GetTags() const { return tags.get(); }
  unsigned GetTagHistoryPos() const { return tagHistoryPos; }
  std::size_t GetTagHistorySize() const { return tagHistory.size(); }

  void SetTool(int kind);
  void SetLevel(std::uint8_t level);
  // The pattern of the last search, -1 before the first one.
  int GetFindPattern() const { return findPattern; }
  void SetFindPattern(int pattern) { findPattern = pattern; }
  void SetOwner(int owner);
  // Brush size index 0-2: 1, 2 or 4 tiles a side; 3: area mode.
  void ApplyBrushSize(int sizeIndex);
  // The obstacle brush's size index.
  void ApplyObstacleBrush();

  // Every live view takes the value and repaints.
  static void SetZoomForAllViews(int zoom);
  static void SetGridForAllViews(bool on);
  static void SetPassabilityForAllViews(bool on);
  // Advances object animation by `steps` and repaints when anything moved.
  static void AnimateAllViews(unsigned steps, bool cycling);
  static void RepaintAllViews();
  // Ends what the mouse holds in every view, as a release would.
  static void EndMouseHoldInAllViews();
  // Idle time: the shown toolkit's buttons and the palette's availability follow
  // the commands' and the map's state.
  static void IdleUpdateAllViews();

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
  // The frame window (and through it the editing window) sees commands first.
  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

  // TToolkitWndClient
  bool IsObjectTypeAvailable(CWnd* wnd, const TObjectType& type) override;
  void OnObjectTypeChosen(CWnd* wnd, const TObjectType& type) override;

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

  // Obstacle tags on the current level (rectangles with exclusive right and bottom).
  void TagArea(const CRect& rect);
  void TagAreaWithBorder(const CRect& rect);
  void UntagArea(const CRect& rect);
  void UntagAreaWithBorder(const CRect& rect);
  void PushTagHistory();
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
  void MapViewCommands();
  void OnUndo();
  void OnRedo();
  void OnMapSpecifications();
  void OnFillObstacles();
  bool CanFillObstacles() const;
  void TagUndo();
  void TagRedo();
  void SaveTagTimeline();
  // The tag layer gets or loses its second level with the map's underground.
  void FitTagLevels();
  void RepaintAll();
  void RepaintTagRect(const CRect& rect, int grow);
  void FillTagArea(const CRect& rect, int tag, bool border, int ringFrom);
  void ApplyTagOperation(const CRect& rect);
  void RunToolStroke(TStrokeStep step, const CRect& rect);
  // A drag or stroke that holds the mouse ends as a release would end it.
  void EndMouseHold();
  void CreateChildren();
  void LayoutChildren(int cx, int cy);
  void RepaintTiles(const CRect& tiles);
  bool TryPlaceNewObject(int x, int y, bool reporting);
  void RunStroke(TStrokeStep step, const CRect& rect);
  void SelectPlaced(int index);
  const TGameObject* ObjectOfLevel(int index) const;

  TStatusUI* statusUI = nullptr;
  std::unique_ptr<TMapFrameWnd> frameWnd;
  std::unique_ptr<TMiniMapWnd> miniMap;
  std::unique_ptr<TToolkitWnd> toolkitWnd;
  int tagChangeId = 0;
  std::unique_ptr<TTileTagLayer> tags;
  std::vector<TTileTagLayer> tagHistory;
  unsigned tagHistoryPos = 0;
  std::map<int, std::vector<TTileTagLayer>> savedTagHistories;
  CPoint origin;
  std::uint8_t level = 0;
  int toolKind = NoTool;
  int paletteCategory = 0;
  int terrainBrushSize = 1;
  int terrainType = 0;
  int riverType = 1;
  int roadType = 1;
  int eraseBrushSize = 1;
  int obstacleBrush = 5;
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

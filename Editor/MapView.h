#pragma once
// The map view. For now it shows an empty area and keeps what the application
// hands every view (zoom, grid, passability, animation steps); the editing
// window, drawing and tools join it later.
#include "platform/ui/Document.h"

#include <string>

class TMapDoc;

class TMapView : public CView {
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

  TMapView();
  ~TMapView() override;

  TMapDoc* GetMapDoc() const;
  void SetStatusUI(TStatusUI* ui) { statusUI = ui; }
  TStatusUI* GetStatusUI() const { return statusUI; }

  int GetZoom() const { return zoom; }
  bool IsGridShown() const { return grid; }
  bool IsPassabilityShown() const { return passability; }
  unsigned GetAnimationPhase() const { return animationPhase; }

  // Every live view takes the value and repaints.
  static void SetZoomForAllViews(int zoom);
  static void SetGridForAllViews(bool on);
  static void SetPassabilityForAllViews(bool on);
  // Advances object animation by `steps` and repaints when anything moved.
  static void AnimateAllViews(unsigned steps, bool cycling);
  static void RepaintAllViews();

  void OnUpdate(CView* sender, std::intptr_t hint, void* hintObject) override;
  void OnDraw(CPaintDC& dc) override;

private:
  TStatusUI* statusUI = nullptr;
  int zoom = 0;
  bool grid = false;
  bool passability = false;
  unsigned animationPhase = 0;
};

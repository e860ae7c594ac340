#pragma once
// The right-hand panel below the mini map: the terrain, river, road, erase and
// obstacle toolkits and the object palette, one shown at a time. A toolkit's
// buttons send ordinary commands to the main frame, whose update handlers (the
// map view's) decide which button shows as pressed.
#include "Editor/ObjectPaletteWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

class CFrameWnd;
class QToolButton;
class TToolkitBase;

// What the toolkit window asks its client (the map view) for the object palette.
class TToolkitWndClient {
public:
  virtual ~TToolkitWndClient() = default;
  virtual bool IsObjectTypeAvailable(CWnd* wnd, const TObjectType& type) = 0;
  virtual void OnObjectTypeChosen(CWnd* wnd, const TObjectType& type) = 0;
};

// One bar of buttons, each a command; the bar's resource lists the commands.
class TToolkitBaseToolBar : public CControl {
public:
  static constexpr int ImageWidth = 16;
  static constexpr int ImageHeight = 15;

  // Raises TRuntimeError for an unknown bar.
  TToolkitBaseToolBar(TToolkitBase* owner, unsigned resource, int rows);

  // Command ids in button order, 0 for a separator.
  const std::vector<unsigned>& GetCommands() const { return commands; }
  int GetButtonCount() const;
  bool IsButtonChecked(unsigned id) const;
  bool IsButtonEnabled(unsigned id) const;
  // Presses the button of the command as the user does.
  void PressButton(unsigned id);
  // Every button takes the state its command's update handler gives.
  void UpdateButtons();
  bool OwnsItsControls() const override { return false; }

  // The bar's commands (0 separates buttons); empty for an unknown bar.
  static std::vector<unsigned> BarCommands(unsigned resource);

private:
  QToolButton* Button(unsigned id) const;

  TToolkitBase* owner;
  std::vector<unsigned> commands;
  std::vector<QToolButton*> buttons;
};

// A toolkit: a child dialog of labels and button bars.
class TToolkitBase : public CDialog {
public:
  TToolkitBase(unsigned templateId, CWnd* parent);
  ~TToolkitBase() override;

  // Runs the command through the top-level frame and shows the bar's new
  // state at once; without a frame the toolkit itself handles it.
  bool SendCommand(unsigned id, TToolkitBaseToolBar* from);
  // The update state of a command (disabled when nobody handles it).
  CCmdUI QueryCommand(unsigned id);
  // The tool tip of a command, from the frame's command texts.
  std::string GetToolTip(unsigned id) const;

  int GetPreferredWidth() const { return preferredWidth; }
  int GetPreferredHeight() const { return preferredHeight; }
  const std::vector<std::unique_ptr<TToolkitBaseToolBar>>& GetBars() const { return bars; }
  TToolkitBaseToolBar* GetBar(unsigned resource) const;
  void UpdateBars();

protected:
  struct TElement {
    int labelId = 0;         // a label when not 0
    unsigned labelRow = 0;   // its text row
    unsigned barResource = 0;
    int barRows = 1;
  };
  // Builds the elements top to bottom and takes the preferred size.
  void Build(const std::vector<TElement>& elements);

private:
  CFrameWnd* TopLevelFrame() const;

  std::vector<std::unique_ptr<CStatic>> labels;
  std::vector<std::unique_ptr<TToolkitBaseToolBar>> bars;
  int preferredWidth = 0;
  int preferredHeight = 0;
};

class TTerrainToolkit : public TToolkitBase {
public:
  explicit TTerrainToolkit(CWnd* parent);
};
class TRiverToolkit : public TToolkitBase {
public:
  explicit TRiverToolkit(CWnd* parent);
};
class TRoadToolkit : public TToolkitBase {
public:
  explicit TRoadToolkit(CWnd* parent);
};
class TEraseToolkit : public TToolkitBase {
public:
  explicit TEraseToolkit(CWnd* parent);
};
class TObstacleToolkit : public TToolkitBase {
public:
  explicit TObstacleToolkit(CWnd* parent);
};

class TToolkitWnd : public CWnd, public TObjectPaletteWndClient {
public:
  // Without a parent the children exist as objects only.
  TToolkitWnd(CWnd* parent, TToolkitWndClient* client);
  ~TToolkitWnd() override;

  void ShowTerrainToolkit() { Show(terrain.get()); }
  void ShowRiverToolkit() { Show(river.get()); }
  void ShowRoadToolkit() { Show(road.get()); }
  void ShowEraseToolkit() { Show(erase.get()); }
  void ShowObstacleToolkit() { Show(obstacle.get()); }
  void ShowObjectPalette(int category);
  void SetPaletteOwner(int owner) { palette->SetOwner(owner); }

  int GetPreferredWidth() const { return preferredWidth; }
  int GetPreferredHeight() const { return preferredHeight; }
  CWnd* GetShownChild() const { return shown; }
  TTerrainToolkit* GetTerrainToolkit() const { return terrain.get(); }
  TRiverToolkit* GetRiverToolkit() const { return river.get(); }
  TRoadToolkit* GetRoadToolkit() const { return road.get(); }
  TEraseToolkit* GetEraseToolkit() const { return erase.get(); }
  TObstacleToolkit* GetObstacleToolkit() const { return obstacle.get(); }
  TObjectPaletteWnd* GetObjectPalette() const { return palette.get(); }

  void OnSize(int cx, int cy) override;
  void OnPaint(CPaintDC& dc) override;

  // TObjectPaletteWndClient
  bool IsObjectTypeAvailable(TObjectPaletteWnd* palette, const TObjectType& type) override;
  void OnObjectTypeChosen(TObjectPaletteWnd* palette, const TObjectType& type) override;

private:
  void Show(CWnd* child);

  TToolkitWndClient* client;
  int preferredWidth = 0;
  int preferredHeight = 0;
  CWnd* shown = nullptr;
  std::unique_ptr<TTerrainToolkit> terrain;
  std::unique_ptr<TRiverToolkit> river;
  std::unique_ptr<TRoadToolkit> road;
  std::unique_ptr<TEraseToolkit> erase;
  std::unique_ptr<TObstacleToolkit> obstacle;
  std::unique_ptr<TObjectPaletteWnd> palette;
};

#pragma once
// The main window: menus, dockable tool bars, the status bar, accelerators,
// command routing (active view, frame, application), window placement and
// bar layout as bytes, and dropped files.
#include "platform/gdi/Menu.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QKeySequence>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class CDocument;
class CFrameWnd;
class CView;

// The window placement record: 11 little-endian 32-bit values, 44 bytes
// (length, flags, show command, minimised and maximised positions, normal rectangle).
struct TWindowPlacement {
  static constexpr std::size_t Size = 44;
  std::int32_t flags = 0;
  std::int32_t showCmd = SW_SHOWNORMAL;
  CPoint minPosition;
  CPoint maxPosition;
  CRect normalPosition;
  std::vector<std::uint8_t> ToBytes() const;
  // False for a record of another size or length field, an unknown show
  // command or a normal rectangle that no screen could hold.
  bool FromBytes(const std::vector<std::uint8_t>& bytes);
};

constexpr unsigned SBPS_NORMAL = 0x0;
constexpr unsigned SBPS_NOBORDERS = 0x100;
constexpr unsigned SBPS_POPOUT = 0x200;
constexpr unsigned SBPS_STRETCH = 0x800;

class CToolBar : public CWnd {
public:
  bool Create(CFrameWnd* frame, unsigned id);
  // Command ids, 0 for a separator.
  void SetButtons(const std::vector<unsigned>& ids);
  // The buttons' pictures side by side in one strip, one per non-separator button.
  void SetButtonImages(const QImage& strip, int buttonWidth, int buttonHeight);
  void SetWindowText(const std::string& caption) override;
  QToolBar* Bar() const;
  const std::vector<unsigned>& GetButtons() const { return buttons; }
  bool OwnsItsControls() const override { return false; }

private:
  CFrameWnd* frame = nullptr;
  std::vector<unsigned> buttons;
};

class CStatusBar : public CWnd {
public:
  bool Create(CFrameWnd* frame, unsigned id = AFX_IDW_STATUS_BAR);
  // Pane 0 stretches and shows prompts; the others have widths.
  bool SetIndicators(int count);
  void SetPaneInfo(int index, unsigned id, unsigned style, int width);
  void GetPaneInfo(int index, unsigned& id, unsigned& style, int& width) const;
  // The pane repaints at once when `update` is set.
  bool SetPaneText(int index, const std::string& text, bool update = true);
  std::string GetPaneText(int index) const;
  int GetPaneCount() const { return static_cast<int>(panes.size()); }
  // Measures with the status bar's font.
  int GetAverageCharWidth() const;
  int GetTextExtent(const std::string& text) const;
  bool OwnsItsControls() const override { return false; }

private:
  struct TPane {
    unsigned id = 0;
    unsigned style = SBPS_NORMAL;
    int width = 0;
    QLabel* label = nullptr;
  };
  std::vector<TPane> panes;
  void ApplyStyle(TPane& pane, bool stretch);
};

class CFrameWnd : public CWnd {
public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the window, then OnCreate (false when it returns -1), then OnCreateClient.
  bool LoadFrame(const std::string& title);
  virtual int OnCreate() { return 0; }
  // Makes the view when the template asks for one.
  virtual bool OnCreateClient(CView* view);
  // Shows the window; the first time is where the layout is restored.
  virtual void ActivateFrame(int showCmd = -1);
  // Saves nothing by itself; derived frames save their layout here first.
  virtual void OnDestroyFrame() {}
  // The frame asks the document whether it may close.
  virtual void OnClose();

  QMainWindow* MainWindow() const;
  void SetTitle(const std::string& title_) { title = title_; OnUpdateFrameTitle(); }
  const std::string& GetTitle() const { return title; }
  // "document - title", or the title alone.
  virtual void OnUpdateFrameTitle();

  // Menus: the menu bar is a CMenu whose items are popups; after its texts
  // change (set item by item), RebuildMenus shows them.
  void SetMenu(std::unique_ptr<CMenu> menuBar);
  CMenu* GetMenu() const { return menuModel.get(); }
  void RebuildMenus();
  // A popup menu at a screen point; returns the chosen command (0 for none)
  // and, unless `returnCommand`, also runs it through the owner's routing.
  unsigned TrackPopupMenu(const CMenu& popup, CPoint screen, CWnd* owner, bool returnCommand = false);
  void AddAccelerator(const QKeySequence& keys, unsigned id);

  // Prompts and tool tips; out is left alone when there is none.
  virtual bool GetMessageString(unsigned id, std::string& out) const;
  virtual bool GetToolTipText(unsigned id, std::string& out) const;
  void SetMessageText(const std::string& text);
  // The command's prompt in the first pane (empty when it has none).
  void ShowPrompt(unsigned id);
  CStatusBar* GetStatusBar() const;
  CToolBar* GetToolBar(unsigned id) const;

  // Commands: a command whose update handler disables it is not run.
  bool ExecuteCommand(unsigned id);
  // The state the update handlers give now; disabled when nobody handles it.
  CCmdUI QueryCommand(unsigned id);
  // Applies the update handlers to tool bar buttons (idle time) or menu items.
  void UpdateToolBars();
  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

  CView* GetActiveView() const { return activeView; }
  void SetActiveView(CView* view) { activeView = view; }
  CDocument* GetActiveDocument() const;

  // Layout as bytes.
  std::vector<std::uint8_t> GetBarState() const;
  bool SetBarState(const std::vector<std::uint8_t>& bytes);
  TWindowPlacement GetWindowPlacement() const;
  bool SetWindowPlacement(const TWindowPlacement& placement);

  void DragAcceptFiles(bool accept = true);
  // Dropped files: the first one is opened (one document at a time).
  virtual void OnDropFiles(const std::vector<std::string>& paths);

private:
  friend class CToolBar;
  friend class CStatusBar;
  friend class TFrameWidget;
  QAction* Action(unsigned id);
  void ApplyUI(QAction* action, const CCmdUI& ui);
  void FillMenu(QMenu* menu, const CMenu& items);
  void UpdateMenu(QMenu* menu);
  void AddRecentFiles(QMenu* menu, QAction* placeholder);

  std::string title;
  std::unique_ptr<CMenu> menuModel;
  std::map<unsigned, QAction*> actions;
  std::map<unsigned, CToolBar*> toolBars;
  CStatusBar* statusBar = nullptr;
  CView* activeView = nullptr;
  bool closing = false;
};

/*
 * Builds the editor's main window and the command texts it draws on. The constructor fills a
 * process-wide table from command id to prompt and tool tip, which must be ready before OnCreate
 * makes the tool bar buttons, because their pictures are drawn from the tips. OnCreate sets titles
 * and menu, then creates the bars, the shortcuts and the pane widths. The first ActivateFrame
 * restores the stored placement and bar layout, which OnDestroyFrame writes under the same names.
 * The status methods put the map view's reports into status bar panes 1 to 3.
 */
#include "Editor/MainFrame.h"

#include "Editor/EditorIds.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/WinApp.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

using namespace EditorCmd;

constexpr const char* LayoutSection = "Layout";

// Built on first use and shared by every frame in the process; empty until BuildCommandTextTable
// fills it.
TCommandTextTable& Table() {
  static TCommandTextTable table;
  return table;
}

// Command ids and the rows of "editrcmd.txt" that hold their texts.
struct TCommandRows {
  unsigned first, last;  // ids
  unsigned row;          // of the first id; the others follow
  // When set, every id of the range takes the text of the one row instead of counting on from it.
  bool sharedRow = false;
};

// Both ends of a range are included, and rows advance with the ids: ObjectsSand + 2 reads row 31 +
// 2 = 33. Inserting an id inside a range therefore shifts the rows of the ids after it. Where
// ranges overlap, the earlier entry wins, so their order matters.
constexpr TCommandRows CommandRows[] = {
    {AFX_IDS_IDLEMESSAGE, AFX_IDS_IDLEMESSAGE, 2},
    {ID_FILE_NEW, ID_FILE_OPEN, 3},
    {ID_FILE_SAVE, ID_FILE_SAVE_AS, 5},
    {ID_APP_ABOUT, ID_APP_EXIT, 7},
    {ID_HELP_FINDER, ID_HELP_FINDER, 9},
    {ID_HELP, ID_HELP, 10},
    {ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, 11, true},
    {ID_EDIT_COPY, ID_EDIT_PASTE, 12},
    {ID_EDIT_UNDO, ID_EDIT_REDO, 16},
    {SysSize, SysMaximize, 18},
    {SysClose, SysClose, 22},
    {SysRestore, SysRestore, 23},
    {ToggleLevel, ToggleLevel, 24},
    {TogglePassability, ToolRoads, 25},
    {ToolErase, ObjectsDirt, 29},
    {ObjectsSand, ObjectsSand + 7, 31},
    {ObjectsTowns, ObjectsTowns + 3, 39},
    {ObjectsTreasures, ObjectsTreasures, 43},
    {ToggleAnimation, ToggleAnimation, 44},
    {MapSpecifications, MapSpecifications, 45},
    {TerrainBrush1, TerrainDirt + 8, 46},
    {RiverClear, RiverClear + 3, 59},
    {RoadGravel, RoadCobblestone, 63},
    {EraseBrush1, OwnerNeutral, 65},
    {RoadDirt, RoadDirt, 71},
    {TerrainRock, TerrainRock, 72},
    {DeleteObject, ObjectProperties, 73},
    {ToggleGrid, ToggleGrid, 75},
    {ObjectsAllTerrain, BrushSize1, 76},
    {BrushSize2, BrushArea, 78},
    {ValidateMap, ValidateMap, 81},
    {ToggleCycling, ObjectHelp, 82},
    {FindNext, ZoomOut, 87},
    {ViewMainToolBar, ViewStatusBar, 91},
    {ViewToolsToolBar, ViewToolsToolBar, 93},
    {ToolObstacles, ToolObstacles, 94},
    {ObstacleMark1, ObstacleMark1 + 11, 95},
    {ObstacleUnmarkBorder1, ObstacleUnmarkBorder1 + 3, 107},
    {FillObstacles, FillObstacles, 111},
    {RiverErase, RoadErase, 112},
};
// This row holds a pattern for the eight player commands, which is why they are filled apart from
// the ranges above.
constexpr unsigned PlayerPatternRow = 70;

// The pointer refers into rows and is good only as long as they are; an index past the end gives
// null.
const std::vector<std::string>* RowAt(const TTableRows& rows, unsigned index) {
  return index < rows.size() ? &rows[index] : nullptr;
}

// A row past the end yields an empty text, so a short table leaves commands without texts instead
// of failing.
std::string Cell(const TTableRows& rows, unsigned row, std::size_t cell) {
  const std::vector<std::string>* r = RowAt(rows, row);
  return r ? CellAt(*r, cell) : std::string();
}

// emplace does nothing when the id is already there, which gives the first entry precedence.
void Insert(unsigned id, TCommandText text) { Table().emplace(id, std::move(text)); }

// A picture for each tool bar button: a tile with the first letter of its tool tip.
QImage ButtonStrip(const std::vector<unsigned>& ids, const TMainFrame& frame, int w, int h) {
  // Id 0 marks a separator, which gets no tile; counting it would leave blank tiles at the end of
  // the strip.
  int count = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](unsigned id) { return id != 0; }));
  // At least one tile wide, since a QImage of zero width is null and cannot be painted on.
  QImage strip(std::max(count, 1) * w, h, QImage::Format_RGB555);
  strip.fill(QColor(192, 192, 192));
  QPainter painter(&strip);
  QFont font = painter.font();
  font.setPixelSize(h - 4);
  font.setBold(true);
  painter.setFont(font);
  int index = 0;
  for (unsigned id : ids) {
    if (id == 0)
      continue;
    QRect cell(index * w, 0, w, h);
    // Spreads neighbouring ids over the colour circle: id 100 gives 4700 % 360 = 20, id 101 gives
    // 67.
    int hue = static_cast<int>((id * 47u) % 360u);
    painter.fillRect(cell.adjusted(1, 1, -1, -1), QColor::fromHsv(hue, 110, 200));
    std::string tip;
    frame.GetToolTipText(id, tip);
    // An id without a tip shows "?". The cast keeps a byte above 127 from turning negative before
    // it becomes a character code.
    QString letter = tip.empty() ? QStringLiteral("?") : QString(QChar(static_cast<unsigned char>(tip[0])));
    painter.setPen(QColor(20, 20, 40));
    painter.drawText(cell, Qt::AlignCenter, letter);
    // Advances only for real buttons, so the n-th tile belongs to the n-th id that is not 0.
    ++index;
  }
  return strip;
}

} // namespace

const TCommandTextTable& CommandTextTable() { return Table(); }

void BuildCommandTextTable(const TTableRows& rows) {
  // Needed on a rebuild, because Insert would otherwise keep the old texts.
  Table().clear();
  for (const TCommandRows& range : CommandRows)
    for (unsigned id = range.first; id <= range.last; ++id) {
      unsigned row = range.sharedRow ? range.row : range.row + (id - range.first);
      // An id already present keeps its first texts.
      Insert(id, {Cell(rows, row, 0), Cell(rows, row, 1)});
    }
  // The prompt is the pattern with the player's colour name put in; the tool tip is cell 1
  // unchanged, the same for all eight.
  for (unsigned i = 0; i < 8; ++i)
    Insert(OwnerPlayer1 + i, {FormatCString(Cell(rows, PlayerPatternRow, 0), PlayerColorNames[i].c_str()),
                              Cell(rows, PlayerPatternRow, 1)});
}

TMainFrame::TMainFrame() {
  // Later frames, and tests that filled the table beforehand, skip the file. After a failed load
  // the table is still empty, so the next frame tries again.
  if (Table().empty()) {
    TTableRows rows;
    if (!AcquireTableRows("editrcmd.txt", rows))
      throw TRuntimeError();
    BuildCommandTextTable(rows);
  }
}

TMainFrame::~TMainFrame() = default;

int TMainFrame::OnCreate() {
  SetTitle(EditorText::Row<2>.c_str());
  SetWindowText(EditorText::Row<2>.c_str());
  // The texts go in before SetMenu, which takes over ownership and leaves menuBar empty.
  std::unique_ptr<CMenu> menuBar = CreateMainMenu();
  FillMainMenuTexts(*menuBar);
  SetMenu(std::move(menuBar));
  // A result of -1 reports failed creation to the framework, following the MFC convention. The
  // bars come before SizePanes, which measures text with the status bar and sets the four panes
  // made here.
  if (!CreateBars())
    return -1;
  AddAccelerators();
  SizePanes();
  std::string idle;
  if (GetMessageString(AFX_IDS_IDLEMESSAGE, idle))
    SetMessageText(idle);
  return 0;
}

bool TMainFrame::CreateBars() {
  if (!mainToolBar.Create(this, MainToolBarId) || !toolsToolBar.Create(this, ToolsToolBarId) || !statusBar.Create(this))
    return false;
  const std::vector<unsigned> mainButtons = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                             ID_EDIT_PASTE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0, DeleteObject,
                                             ObjectProperties, 0, ZoomOut, ZoomIn, 0, ToggleLevel, ToggleGrid,
                                             TogglePassability};
  std::vector<unsigned> toolsButtons = {ToolTerrain, ToolRivers, ToolRoads, ToolErase, ToolObstacles, 0, ObjectsDirt};
  for (unsigned id = ObjectsSand; id <= ObjectsSand + 7; ++id)
    toolsButtons.push_back(id);
  toolsButtons.push_back(ObjectsAllTerrain);
  for (unsigned id = ObjectsTowns; id <= ObjectsTowns + 3; ++id)
    toolsButtons.push_back(id);
  toolsButtons.push_back(ObjectsTreasures);
  constexpr int ButtonWidth = 16, ButtonHeight = 15;
  mainToolBar.SetButtons(mainButtons);
  // The strip is drawn from the same list as the buttons, so tiles and buttons stay matched; a
  // change to one list needs no second edit.
  mainToolBar.SetButtonImages(ButtonStrip(mainButtons, *this, ButtonWidth, ButtonHeight), ButtonWidth, ButtonHeight);
  toolsToolBar.SetButtons(toolsButtons);
  toolsToolBar.SetButtonImages(ButtonStrip(toolsButtons, *this, ButtonWidth, ButtonHeight), ButtonWidth, ButtonHeight);
  mainToolBar.SetWindowText(EditorText::Row<153>.c_str());
  toolsToolBar.SetWindowText(EditorText::Row<154>.c_str());
  return statusBar.SetIndicators(4);
}

void TMainFrame::SizePanes() {
  int a = statusBar.GetAverageCharWidth();
  // Kept for ShowObjectPane, as pane 1 starts without width. An average character of 6 pixels
  // gives 210.
  objectPaneWidth = 35 * a;
  statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 0);
  statusBar.SetPaneInfo(1, 1, SBPS_NOBORDERS, 0);
  // Pane 2 must fit every text SetOwnerText can show: this row for no player, or any of the player
  // labels. One average character is added as room.
  int ownerWidth = statusBar.GetTextExtent(EditorText::Row<31>.c_str());
  for (const std::string& label : PlayerLabels)
    ownerWidth = std::max(ownerWidth, statusBar.GetTextExtent(label));
  statusBar.SetPaneInfo(2, 2, SBPS_NORMAL, a + ownerWidth);
  // The widest position text: three times the widest digit, the first on ties.
  int widestDigit = 0, widestExtent = -1;
  for (int d = 0; d <= 9; ++d) {
    int extent = statusBar.GetTextExtent(std::string(1, static_cast<char>('0' + d)));
    if (extent > widestExtent) {
      widestExtent = extent;
      widestDigit = d;
    }
  }
  char widest[32];
  // Multiplying by 111 repeats the digit: if 8 is the widest, the measured text is "888x888x8",
  // enough for coordinates of up to three digits. The padding matters for 0, which becomes "000".
  std::snprintf(widest, sizeof widest, "%03dx%03dx%01d", widestDigit * 111, widestDigit * 111, widestDigit);
  statusBar.SetPaneInfo(3, 3, SBPS_NORMAL, a + statusBar.GetTextExtent(widest));
}

void TMainFrame::AddAccelerators() {
  struct TKey {
    QKeySequence keys;
    unsigned id;
  };
  const TKey keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_A), ToggleAnimation},
      {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
      {QKeySequence(Qt::CTRL | Qt::Key_G), ToggleGrid},
      {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
      {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
      {QKeySequence(Qt::SHIFT | Qt::Key_O), FillObstacles},
      {QKeySequence(Qt::CTRL | Qt::Key_P), TogglePassability},
      {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
      {QKeySequence(Qt::CTRL | Qt::Key_T), ToggleCycling},
      {QKeySequence(Qt::CTRL | Qt::Key_U), ToggleLevel},
      {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
      {QKeySequence(Qt::SHIFT | Qt::Key_V), ValidateMap},
      {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
      {QKeySequence(Qt::Key_Delete), DeleteObject},
      {QKeySequence(Qt::Key_Return), ObjectProperties},
      {QKeySequence(Qt::CTRL | Qt::Key_Return), MapSpecifications},
      // The number pad's Enter is a key of its own here, but the same Enter to the user.
      {QKeySequence(Qt::Key_Enter), ObjectProperties},
      {QKeySequence(Qt::CTRL | Qt::Key_Enter), MapSpecifications},
      {QKeySequence(Qt::Key_Left), ScrollLeft},
      {QKeySequence(Qt::Key_Right), ScrollRight},
      {QKeySequence(Qt::Key_Up), ScrollUp},
      {QKeySequence(Qt::Key_Down), ScrollDown},
      {QKeySequence(Qt::Key_F1), ID_HELP},
      {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
      {QKeySequence(Qt::Key_F3), FindNext},
      {QKeySequence(Qt::CTRL | Qt::Key_F3), FindPrevious},
      {QKeySequence(Qt::Key_F6), NextPane},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), PreviousPane},
  };
  for (const TKey& key : keys)
    AddAccelerator(key.keys, key.id);
  // Ctrl+0 picks OwnerNeutral and Ctrl+1 to Ctrl+8 the eight ids after it, so these ids must stay
  // consecutive.
  for (unsigned i = 0; i <= 8; ++i)
    AddAccelerator(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + i)), OwnerNeutral + i);
}

bool TMainFrame::OnCreateClient(CView* view) {
  if (!CFrameWnd::OnCreateClient(view))
    return false;
  // A view of another type is accepted too, but then nothing drives the status panes from it.
  if (auto* mapView = dynamic_cast<TMapView*>(view))
    mapView->SetStatusUI(this);
  return true;
}

void TMainFrame::ActivateFrame(int showCmd) {
  // The flag is cleared first, so the layout is restored once and later activations leave the
  // user's window where it is.
  if (restoreLayoutPending) {
    restoreLayoutPending = false;
    // Without a stored placement the frame takes most of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      // Takes a sixteenth off each side: a free area of 1600 by 960 loses 100 left and right and
      // 60 above and below, leaving 1400 by 840. A stored placement read below replaces this.
      MainWindow()->setGeometry(area.adjusted(area.width() / 16, area.height() / 16, -area.width() / 16,
                                              -area.height() / 16));
    }
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszRegistryKey.empty()) {
      std::vector<std::uint8_t> bytes;
      TWindowPlacement placement;
      if (app->GetProfileBinary(LayoutSection, "WindowPlacement", bytes) && placement.FromBytes(bytes)) {
        // A normal start takes the stored state (maximised, say); a minimised start stays so.
        // A stored "hidden" (a damaged profile) would leave the editor without a window.
        if ((showCmd < 0 || showCmd == SW_SHOWNORMAL) && placement.showCmd != SW_HIDE)
          showCmd = placement.showCmd;
        // The stored state has been read above, so it can be overwritten here: the placement
        // supplies the position, and the call at the end shows the window with the chosen showCmd.
        placement.showCmd = SW_HIDE;
        SetWindowPlacement(placement);
      }
      // Read independently of the placement, so the bars are restored even when that is missing or
      // cannot be decoded.
      if (app->GetProfileBinary(LayoutSection, "ControlBars", bytes))
        SetBarState(bytes);
    }
  }
  CFrameWnd::ActivateFrame(showCmd);
}

void TMainFrame::OnDestroyFrame() {
  CWinApp* app = AfxGetApp();
  // Without a registry key nothing is stored, matching the same test before reading in
  // ActivateFrame.
  if (!app || app->m_pszRegistryKey.empty())
    return;
  app->WriteProfileBinary(LayoutSection, "ControlBars", GetBarState());
  app->WriteProfileBinary(LayoutSection, "WindowPlacement", GetWindowPlacement().ToBytes());
}

// An unknown id returns false and leaves out untouched; a known id with an empty prompt still
// returns true.
bool TMainFrame::GetMessageString(unsigned id, std::string& out) const {
  auto it = Table().find(id);
  if (it == Table().end())
    return false;
  out = it->second.prompt;
  return true;
}

bool TMainFrame::GetToolTipText(unsigned id, std::string& out) const {
  auto it = Table().find(id);
  if (it == Table().end())
    return false;
  // Cuts by bytes, not characters: a tip of 80 bytes loses its last one.
  out = it->second.toolTip.substr(0, MaxToolTipLength);
  return true;
}

// Needs SizePanes to have run, as the width is 0 until then. Text already set in the pane is kept.
void TMainFrame::ShowObjectPane() { statusBar.SetPaneInfo(1, 1, SBPS_NORMAL, objectPaneWidth); }

void TMainFrame::HideObjectPane() {
  statusBar.SetPaneText(1, "");
  statusBar.SetPaneInfo(1, 1, SBPS_NOBORDERS, 0);
}

void TMainFrame::SetObjectText(const std::string& text) { statusBar.SetPaneText(1, text); }

void TMainFrame::SetOwnerText(int owner) {
  // Owners count from 0, so 0 is the first label; -1 or any number past the last label shows the
  // text for no player.
  bool player = owner >= 0 && owner < static_cast<int>(PlayerLabels.size());
  statusBar.SetPaneText(2, player ? PlayerLabels[static_cast<std::size_t>(owner)] : std::string(EditorText::Row<31>.c_str()));
}

void TMainFrame::SetPositionText(int x, int y, bool underground) {
  char text[48];
  // The last number is the level, 1 for the surface and 2 for underground: x 12, y 7 underground
  // reads "12x7x2".
  std::snprintf(text, sizeof text, "%dx%dx%d", x, y, underground ? 2 : 1);
  statusBar.SetPaneText(3, text);
}

/*
 * Builds the main window around the campaign view and keeps its size tied to that of the region
 * map. One shared table, read from CmpEdCmd.txt by the first frame, maps command ids to prompts
 * and tool tips, and both text lookups read it. Menus are made in two passes, first the items with
 * placeholder captions and then the texts by position, so the two sets of lists must be kept in
 * step. OnCreate sets up menu, bars and keys, and OnCreateClient attaches the view that the sizing
 * code depends on.
 */
#include "CampaignEditor/CampaignMainFrame.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/gdi/MenuText.h"
#include "foundation/tables/TableResources.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Shared by all frames and created on first use. A later frame finds it filled and does not read
// the file again.
TCommandTextTable& Table() {
  static TCommandTextTable table;
  return table;
}

// Ties the ids from first to last, both included, to one row of the text file. A single command
// has the same id twice, while the recent files share one row.
struct TCommandRow {
  unsigned first, last;
  unsigned row;
};

// The last number is a position in CmpEdCmd.txt counted from 0, so a row inserted there shifts the
// texts of the commands after it.
constexpr TCommandRow CommandRows[] = {
  {AFX_IDS_IDLEMESSAGE, AFX_IDS_IDLEMESSAGE, 2},
  {ID_FILE_NEW, ID_FILE_NEW, 3},
  {ID_FILE_OPEN, ID_FILE_OPEN, 4},
  {ID_FILE_SAVE, ID_FILE_SAVE, 5},
  {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, 6},
  {ID_APP_ABOUT, ID_APP_ABOUT, 7},
  {ID_APP_EXIT, ID_APP_EXIT, 8},
  {ID_HELP_FINDER, ID_HELP_FINDER, 9},
  {ID_HELP, ID_HELP, 10},
  {ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, 11},
  {61184, 61184, 12}, // size
  {61185, 61185, 13}, // move
  {61186, 61186, 14}, // minimise
  {61187, 61187, 15}, // maximise
  {61190, 61190, 16}, // close
  {61202, 61202, 17}, // restore
  {ColdrinCmd::ReloadScenarioMaps, ColdrinCmd::ReloadScenarioMaps, 18},
  {ColdrinCmd::ExtractScenarioMaps, ColdrinCmd::ExtractScenarioMaps, 19},
  {ColdrinCmd::CampaignProperties, ColdrinCmd::CampaignProperties, 20},
  {ColdrinCmd::ScenarioProperties, ColdrinCmd::ScenarioProperties, 21},
  {ColdrinCmd::ExportTexts, ColdrinCmd::ExportTexts, 22},
  {ColdrinCmd::ImportTexts, ColdrinCmd::ImportTexts, 23},
};

// An id of 0 stands for a separator. The "#" is a placeholder until FillCampaignMenuTexts sets the
// real caption.
std::unique_ptr<CMenu> Items(std::initializer_list<unsigned> ids) {
  auto menu = std::make_unique<CMenu>();
  for (unsigned id : ids)
    if (id == 0)
      menu->AppendMenu(MF_SEPARATOR);
    else
      menu->AppendMenu(MF_STRING, id, "#");
  return menu;
}

// Hands out the texts in item order and stops when either side runs out. Separators take none: the
// File menu has 14 entries, 4 of them separators, and is given 10 texts.
void FillTexts(CMenu& menu, std::initializer_list<TTextRef> texts) {
  int position = FindFirstMenuTextItem(menu);
  for (const TTextRef& text : texts)
    if (position >= menu.GetMenuItemCount() || !SetMenuItemTextAndAdvance(menu, position, text.c_str()))
      break;
}

// Plain coloured tiles, one per button.
QImage ButtonTiles(int count, int w, int h) {
  // At least one tile wide, since a width of 0 would give a null image that cannot be painted on.
  // With w = 16, tile 1 is filled from x = 18 to 29, which leaves a grey edge of two pixels on
  // either side.
  QImage strip(std::max(count, 1) * w, h, QImage::Format_RGB555);
  strip.fill(QColor(192, 192, 192));
  QPainter painter(&strip);
  for (int i = 0; i < count; ++i)
    painter.fillRect(QRect(i * w + 2, 2, w - 4, h - 4), QColor::fromHsv((i * 83) % 360, 120, 200));
  return strip;
}

} // namespace

const TCommandTextTable& CampaignCommandTextTable() { return Table(); }

void BuildCampaignCommandTextTable(const std::vector<std::vector<std::string>>& rows) {
  Table().clear();
  for (const TCommandRow& entry : CommandRows) {
    TCommandText text;
    // A missing row or cell leaves the text empty, but the id still gets its entry. Lookups then
    // succeed with an empty text instead of reporting an unknown command.
    if (entry.row < rows.size()) {
      const std::vector<std::string>& cells = rows[entry.row];
      if (!cells.empty())
        text.prompt = cells[0];
      if (cells.size() > 1)
        text.toolTip = cells[1];
    }
    for (unsigned id = entry.first; id <= entry.last; ++id)
      Table()[id] = text;
  }
}

std::unique_ptr<CMenu> CreateCampaignMenu() {
  using namespace ColdrinCmd;
  // FillCampaignMenuTexts finds the popups by their position 0, 1 and 2, so a change of order here
  // must be made there too.
  auto bar = std::make_unique<CMenu>();
  bar->AppendPopup("#", Items({ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ExportTexts, ImportTexts, 0,
                               ReloadScenarioMaps, ExtractScenarioMaps, 0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT}));
  bar->AppendPopup("#", Items({CampaignProperties, ScenarioProperties}));
  bar->AppendPopup("#", Items({ID_HELP_FINDER, 0, ID_APP_ABOUT}));
  return bar;
}

void FillCampaignMenuTexts(CMenu& bar) {
  using namespace CampaignText;
  FillTexts(bar, {Text<11, 1>, Text<11, 2>, Text<11, 3>});
  if (CMenu* file = bar.GetSubMenu(0))
    FillTexts(*file, {Text<12, 1>, Text<12, 2>, Text<12, 3>, Text<12, 4>, Text<12, 5>, Text<12, 6>, Text<12, 7>,
                      Text<12, 8>, Text<12, 9>, Text<12, 10>});
  if (CMenu* campaign = bar.GetSubMenu(1))
    FillTexts(*campaign, {Text<13, 1>, Text<13, 2>});
  if (CMenu* help = bar.GetSubMenu(2))
    FillTexts(*help, {Text<14, 1>, Text<14, 2>});
}

TCampaignMainFrame::TCampaignMainFrame() {
  // Without the table the constructor raises, so no frame comes into being that lacks its texts.
  if (Table().empty()) {
    TTableRows rows;
    if (!AcquireTableRows("CmpEdCmd.txt", rows))
      throw TRuntimeError();
    BuildCampaignCommandTextTable(rows);
  }
  // The help file is not part of the program: the contents are asked for as
  // help id 0, which whoever provides help answers.
  MapCommand(ID_HELP_FINDER, [] { ShowContextHelp(0); });
  // F1 opens the help contents.
  MapCommand(ID_HELP, [this] { ExecuteCommand(ID_HELP_FINDER); });
}

TCampaignMainFrame::~TCampaignMainFrame() = default;

int TCampaignMainFrame::OnCreate() {
  SetTitle(CampaignText::ApplicationTitle.c_str());
  SetWindowText(CampaignText::ApplicationTitle.c_str());
  std::unique_ptr<CMenu> menuBar = CreateCampaignMenu();
  // Filled before SetMenu, which takes the menu over and leaves this pointer null.
  FillCampaignMenuTexts(*menuBar);
  SetMenu(std::move(menuBar));

  // Each part is created only if the one before it succeeded, and -1 tells the caller that the
  // frame could not be made.
  if (!toolBar.Create(this, AFX_IDW_TOOLBAR) || !statusBar.Create(this) || !statusBar.SetIndicators(2))
    return -1;
  const std::vector<unsigned> buttons = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ColdrinCmd::ScenarioProperties};
  toolBar.SetButtons(buttons);
  // Four tiles for the four commands in the list above. The 0 there is a separator and has no
  // image, so a new button needs the count raised as well.
  toolBar.SetButtonImages(ButtonTiles(4, 16, 15), 16, 15);

  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW);
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN);
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE);
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_R), ColdrinCmd::ReloadScenarioMaps);
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_E), ColdrinCmd::ExtractScenarioMaps);
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_Return), ColdrinCmd::CampaignProperties);
  AddAccelerator(QKeySequence(Qt::Key_Return), ColdrinCmd::ScenarioProperties);
  // The number pad's Enter is a key of its own here, but the same Enter to the user.
  AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_Enter), ColdrinCmd::CampaignProperties);
  AddAccelerator(QKeySequence(Qt::Key_Enter), ColdrinCmd::ScenarioProperties);
  AddAccelerator(QKeySequence(Qt::Key_F1), ID_HELP);

  const int a = statusBar.GetAverageCharWidth();
  unsigned id, style;
  int width;
  statusBar.GetPaneInfo(0, id, style, width);
  // The message pane gets at most 35 average characters. With 6 pixels per character the limit is
  // 210: a width of 300 is cut to 210, 150 stays, and 0 or less counts as not set and becomes 210.
  statusBar.SetPaneInfo(0, id, style, width > 0 ? std::min(width, 35 * a) : 35 * a);
  statusBar.SetPaneInfo(1, 0, 0, 30 * a);
  std::string idle;
  if (GetMessageString(AFX_IDS_IDLEMESSAGE, idle))
    SetMessageText(idle);
  return 0;
}

bool TCampaignMainFrame::OnCreateClient(CView* created) {
  if (!CFrameWnd::OnCreateClient(created))
    return false;
  // Null for a view of another type, which is why the sizing methods test the pointer before they
  // use it.
  view = dynamic_cast<TCampaignView*>(created);
  if (view) {
    // The view is given the frame before its map window is made, so the receiver of status texts
    // is in place from the start.
    view->SetStatusUI(this);
    view->CreateMapWindow();
    // The frame grows no larger than the region map needs.
    const CSize most = TCampaignMapWnd::GetDefaultSize();
    view->GetWidget()->setMaximumSize(most.cx, most.cy);
  }
  return true;
}

CSize TCampaignMainFrame::GetMaximumSize() const {
  const CSize map = TCampaignMapWnd::GetDefaultSize();
  if (!MainWindow() || !view)
    return map;
  const QSize outer = MainWindow()->frameGeometry().size();
  const QSize inner = view->GetWidget()->size();
  // Adds the borders, menu and bars around the view to the map's size. If the frame is 820 wide
  // and the view 800, the result is the map's width plus 20. The lower bound of 0 keeps a view
  // that is momentarily larger than the frame from shrinking the limit.
  return CSize(map.cx + std::max(0, outer.width() - inner.width()), map.cy + std::max(0, outer.height() - inner.height()));
}

// Depths from 15 bits up pass. Below that the user gets a message, and ActivateFrame returns
// without changing the window.
bool TCampaignMainFrame::AllowRestore(int bitsPerPixel) {
  if (bitsPerPixel >= 15)
    return true;
  AfxMessageBox(CampaignText::Text<1, 6>.c_str(), MB_OK);
  return false;
}

void TCampaignMainFrame::ActivateFrame(int showCmd) {
  // The depth is checked when the window is to be maximised, or when it is minimised and the show
  // command is not negative.
  if ((showCmd == SW_SHOWMAXIMIZED || (showCmd >= 0 && IsIconic())) && !AllowRestore(CWinApp::GetScreenBitsPerPixel()))
    return;
  // A window nobody has sized yet would open at the toolkit's smallest, showing a sliver
  // of the map: it opens as large as the whole region map needs, within the screen.
  if (QMainWindow* window = MainWindow(); window && view && !window->testAttribute(Qt::WA_Resized)) {
    const CSize map = TCampaignMapWnd::GetDefaultSize();
    // The minimum is raised for a moment so that the size hint takes in the whole map along with
    // the bars. It goes back to 0 afterwards, or the user could not make the window smaller than
    // the map.
    view->GetWidget()->setMinimumSize(map.cx, map.cy);
    QSize wanted = window->sizeHint();
    view->GetWidget()->setMinimumSize(0, 0);
    if (const QScreen* screen = window->screen())
      wanted = wanted.boundedTo(screen->availableGeometry().size());
    // An explicit resize also sets WA_Resized, so later activations skip this block and keep the
    // size the user has chosen.
    window->resize(wanted);
  }
  CFrameWnd::ActivateFrame(showCmd);
}

bool TCampaignMainFrame::GetMessageString(unsigned id, std::string& out) const {
  auto it = Table().find(id);
  // For an unknown id the caller's string is left untouched.
  if (it == Table().end())
    return false;
  out = it->second.prompt;
  return true;
}

bool TCampaignMainFrame::GetToolTipText(unsigned id, std::string& out) const {
  auto it = Table().find(id);
  if (it == Table().end())
    return false;
  // Cuts the text at MaxToolTipLength; a shorter one is taken whole.
  out = it->second.toolTip.substr(0, MaxToolTipLength);
  return true;
}

// Pane 1 is the one OnCreate makes 30 average characters wide.
void TCampaignMainFrame::SetRegionText(const std::string& text) { statusBar.SetPaneText(1, text, true); }

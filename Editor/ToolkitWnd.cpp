/*
 * Fills a panel with one tool page at a time and turns button presses into commands. TToolkitWnd
 * creates five toolkits and the object palette as hidden children, and Show swaps the visible one.
 * Each toolkit's constructor hands a list of elements to Build, which stacks labels and bars; a
 * bar looks up its command ids in a table and makes one button per id. A press goes through
 * PressButton and SendCommand to the frame, and UpdateButtons then reads the resulting state back
 * through QueryCommand, so the pressed look follows the command.
 */
#include "Editor/ToolkitWnd.h"

#include "Editor/EditorIds.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/MapColors.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Text.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QGridLayout>
#include <QPalette>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace EditorCmd;

namespace {

// Bar resources and their commands in button order.
struct TBarResource {
  unsigned id;
  std::vector<unsigned> commands;
};

// Both ends are included, so Range(5, 8) gives four ids.
std::vector<unsigned> Range(unsigned first, unsigned last) {
  std::vector<unsigned> ids;
  for (unsigned id = first; id <= last; ++id)
    ids.push_back(id);
  return ids;
}

const std::vector<TBarResource>& BarResources() {
  // The table is built on the first call and kept for later ones. It relies on the ids inside each
  // range being consecutive.
  static const std::vector<TBarResource> bars = [] {
    std::vector<unsigned> terrains = Range(TerrainDirt, TerrainDirt + 8);
    terrains.push_back(TerrainRock);
    std::vector<unsigned> obstacles = Range(ObstacleMark1, ObstacleMark1 + 11);
    for (unsigned id : Range(ObstacleUnmarkBorder1, ObstacleUnmarkBorder1 + 3))
      obstacles.push_back(id);
    return std::vector<TBarResource>{
        {137, {BrushSize1, BrushSize2, BrushSize4, BrushArea}},
        {141, terrains},
        {151, {RiverClear, RiverClear + 1, RiverClear + 2, RiverClear + 3, RiverErase}},
        {148, {RoadDirt, RoadGravel, RoadCobblestone, RoadErase}},
        {352, {FillObstacles}},
        {350, obstacles},
    };
  }();
  return bars;
}

// Expands five bits per channel, red highest, to 0-255: 31 becomes 255 and 16 becomes 131.
QColor FromPixel(std::uint16_t c) { return QColor(((c >> 10) & 31) * 255 / 31, ((c >> 5) & 31) * 255 / 31, (c & 31) * 255 / 31); }

// The button's picture: terrains in their mini-map colour, brushes as squares of
// their size, the rest by the first letter of their tool tip.
QPixmap ButtonImage(unsigned id, const std::string& toolTip) {
  QPixmap image(TToolkitBaseToolBar::ImageWidth, TToolkitBaseToolBar::ImageHeight);
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  const QRect inner(1, 1, image.width() - 2, image.height() - 2);
  // The index into the colour table: 0 to 8 for the consecutive ids, 9 for rock, -1 for a command
  // that is no terrain.
  int terrain = -1;
  if (id >= TerrainDirt && id <= TerrainDirt + 8)
    terrain = static_cast<int>(id - TerrainDirt);
  else if (id == TerrainRock)
    terrain = 9;
  int brush = -1;
  // BrushSize1 is tested by itself, so its id need not lie next to the others. Results 0 to 2 lead
  // to filled squares and 3 to the dashed frame.
  if (id == BrushSize1 || (id >= BrushSize2 && id <= BrushArea))
    brush = id == BrushSize1 ? 0 : static_cast<int>(id - BrushSize2) + 1;
  // A terrain beyond the end of the colour table falls through to the letter picture instead of
  // reading past it.
  if (terrain >= 0 && static_cast<std::size_t>(terrain) < TerrainMapColors.size()) {
    painter.fillRect(inner, FromPixel(TerrainMapColors[static_cast<std::size_t>(terrain)][0]));
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk to stay inside.
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
  } else if (brush >= 0 && brush < 3) {
    // The sides are 3, 6 and 12 pixels, so the largest still fits the image height of 15.
    const int side = 3 << brush;
    painter.fillRect(QRect((image.width() - side) / 2, (image.height() - side) / 2, side, side), Qt::black);
  } else if (brush == 3) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(inner.adjusted(1, 1, -2, -2));
  } else {
    QFont font = painter.font();
    font.setPixelSize(image.height() - 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 40));
    // An empty tip, as when no frame is found, shows a question mark.
    const QString letter = toolTip.empty() ? QStringLiteral("?") : QString(QChar(static_cast<unsigned char>(toolTip[0])));
    painter.drawText(inner, Qt::AlignCenter, letter);
  }
  return image;
}

} // namespace

// ---- Bars

std::vector<unsigned> TToolkitBaseToolBar::BarCommands(unsigned resource) {
  for (const TBarResource& bar : BarResources())
    if (bar.id == resource) {
      // A separator between every two buttons.
      std::vector<unsigned> ids;
      for (unsigned id : bar.commands) {
        if (!ids.empty())
          ids.push_back(0);
        ids.push_back(id);
      }
      return ids;
    }
  // The constructor relies on this empty list to recognise an unknown bar.
  return {};
}

TToolkitBaseToolBar::TToolkitBaseToolBar(TToolkitBase* owner, unsigned resource, int rows)
    : owner(owner), commands(BarCommands(resource)) {
  if (commands.empty())
    throw TRuntimeError("The tool bar cannot be loaded.");
  const int count = GetButtonCount();
  rows = std::clamp(rows, 1, count);
  // Rounded up so the buttons fit the requested rows: 16 buttons in 6 rows give 3 per row, the
  // last row holding one. The clamp before it keeps the divisor at least 1 and turns 2 rows for a
  // single button into 1.
  const int perRow = (count + rows - 1) / rows;
  auto* widget = new QWidget(owner->GetWidget());
  auto* grid = new QGridLayout(widget);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int index = 0;
  for (unsigned id : commands) {
    // Separators get neither a widget nor a grid cell, so buttons holds entries for the non-zero
    // commands only, in the same order.
    if (id == 0)
      continue;
    auto* button = new QToolButton(widget);
    const std::string tip = owner->GetToolTip(id);
    button->setIcon(QIcon(ButtonImage(id, tip)));
    button->setIconSize(QSize(ImageWidth, ImageHeight));
    button->setFixedSize(ImageWidth + 7, ImageHeight + 7);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolTip(ToToolTipText(tip));
    // Qt toggles a checkable button before it emits clicked, so the refresh after the command is
    // what restores the state the command really has.
    QObject::connect(button, &QToolButton::clicked, button, [this, id] { PressButton(id); });
    grid->addWidget(button, index / perRow, index % perRow);
    buttons.push_back(button);
    ++index;
  }
  // The spare column after the last button takes the extra width and keeps the buttons together at
  // the left.
  grid->setColumnStretch(perRow, 1);
  // The resource number becomes the control id, which GetBar searches for later.
  AttachControl(widget, owner, static_cast<int>(resource), WS_VISIBLE);
}

int TToolkitBaseToolBar::GetButtonCount() const {
  return static_cast<int>(std::count_if(commands.begin(), commands.end(), [](unsigned id) { return id != 0; }));
}

QToolButton* TToolkitBaseToolBar::Button(unsigned id) const {
  // Counts non-zero commands only, to match the positions in buttons. An id that is not on this
  // bar gives a null pointer, which the callers test.
  std::size_t index = 0;
  for (unsigned c : commands) {
    if (c == 0)
      continue;
    if (c == id)
      return buttons[index];
    ++index;
  }
  return nullptr;
}

bool TToolkitBaseToolBar::IsButtonChecked(unsigned id) const {
  QToolButton* b = Button(id);
  return b && b->isChecked();
}

bool TToolkitBaseToolBar::IsButtonEnabled(unsigned id) const {
  QToolButton* b = Button(id);
  return b && b->isEnabled();
}

void TToolkitBaseToolBar::PressButton(unsigned id) {
  // A disabled button or an id not on this bar sends nothing; the bar is only brought back in line
  // with the command states.
  if (IsButtonEnabled(id))
    owner->SendCommand(id, this);
  else
    UpdateButtons();
}

void TToolkitBaseToolBar::UpdateButtons() {
  for (unsigned id : commands) {
    QToolButton* b = id ? Button(id) : nullptr;
    if (!b)
      continue;
    const CCmdUI ui = owner->QueryCommand(id);
    // Keeps setChecked from emitting toggled, so a refresh does not look like a change by the
    // user.
    const QSignalBlocker quiet(b);
    // A handler that leaves a value unset gets the default: enabled and not pressed.
    b->setEnabled(ui.enabled.value_or(true));
    b->setChecked(ui.checked.value_or(0) != 0);
  }
}

// ---- Toolkits

TToolkitBase::TToolkitBase(unsigned templateId, CWnd* parent) : CDialog(templateId, parent) {
  // A plain child of the panel, which sizes it. Not over a placeholder: the toolkits
  // all have id 0, so the first would be taken for the placeholder of the others and
  // hold them to its size before the panel was laid out.
  if (parent && parent->IsCreated()) {
    SetParentWnd(parent);
    if (!BuildWindow(parent->GetWidget(), true))
      throw TRuntimeError("The toolkit cannot be created.");
    OnInitDialog();
  }
}

TToolkitBase::~TToolkitBase() {
  // Each bar holds a plain pointer to this toolkit, so the bars are released here, before the base
  // class is torn down.
  bars.clear();
  labels.clear();
}

CFrameWnd* TToolkitBase::TopLevelFrame() const {
  // The nearest frame among the parents wins, then the application's main window. The result can
  // be null, and the callers have a path for that.
  for (CWnd* w = GetParentWnd(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w))
      return frame;
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

bool TToolkitBase::SendCommand(unsigned id, TToolkitBaseToolBar* from) {
  CFrameWnd* frame = TopLevelFrame();
  // The frame gets the command first so that its handlers run; the toolkit's own message map is
  // used only when there is no frame.
  const bool handled = frame ? frame->ExecuteCommand(id) : OnCmdMsg(id, nullptr);
  // The new state shows at once, not only at the next idle time.
  if (from)
    from->UpdateButtons();
  return handled;
}

CCmdUI TToolkitBase::QueryCommand(unsigned id) {
  if (CFrameWnd* frame = TopLevelFrame())
    return frame->QueryCommand(id);
  // Without a frame, a command that no handler claims is reported as disabled, so its button turns
  // grey.
  CCmdUI ui(id);
  if (!OnCmdMsg(id, &ui))
    ui.Enable(false);
  return ui;
}

std::string TToolkitBase::GetToolTip(unsigned id) const {
  std::string tip;
  if (CFrameWnd* frame = TopLevelFrame())
    frame->GetToolTipText(id, tip);
  return tip;
}

TToolkitBaseToolBar* TToolkitBase::GetBar(unsigned resource) const {
  for (const auto& bar : bars)
    if (bar->GetDlgCtrlID() == static_cast<int>(resource))
      return bar.get();
  return nullptr;
}

void TToolkitBase::UpdateBars() {
  for (const auto& bar : bars)
    bar->UpdateButtons();
}

void TToolkitBase::Build(const std::vector<TElement>& elements) {
  // Without a window there is nothing to lay out: no bars or labels are made, and the preferred
  // size stays 0.
  if (!IsCreated())
    return;
  QWidget* widget = GetWidget();
  auto* layout = new QVBoxLayout(widget);
  const int margin = 7;
  // Three dialog units between elements.
  const int gap = std::max(widget->fontMetrics().height() * 3 / 8, 3);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(gap);
  for (const TElement& e : elements) {
    // An id of 0 leaves out that half of the element, so an element can be a label, a bar or both,
    // with the label on top.
    if (e.labelId != 0) {
      auto label = std::make_unique<CStatic>();
      if (!label->Create(this, e.labelId, EditorTextRow(e.labelRow).c_str()))
        throw TRuntimeError("The toolkit cannot be created.");
      layout->addWidget(label->GetWidget());
      labels.push_back(std::move(label));
    }
    if (e.barResource != 0) {
      auto bar = std::make_unique<TToolkitBaseToolBar>(this, e.barResource, e.barRows);
      layout->addWidget(bar->GetWidget());
      bars.push_back(std::move(bar));
    }
  }
  // Takes up spare height below the last element, so the elements stay at the top when the panel
  // is taller.
  layout->addStretch(1);
  // Measured after everything has been added, since the hint covers the whole layout.
  const QSize hint = layout->sizeHint();
  preferredWidth = hint.width();
  preferredHeight = hint.height();
}

TTerrainToolkit::TTerrainToolkit(CWnd* parent) : TToolkitBase(133, parent) {
  // Each entry is label id, text row, bar and row count. The ten terrain buttons in 4 rows come
  // out as three rows of three and one of one.
  Build({{1001, 190, 137, 1}, {1192, 191, 141, 4}});
}

TRiverToolkit::TRiverToolkit(CWnd* parent) : TToolkitBase(150, parent) { Build({{1194, 192, 151, 1}}); }

TRoadToolkit::TRoadToolkit(CWnd* parent) : TToolkitBase(147, parent) { Build({{1195, 193, 148, 1}}); }

// Uses the same brush bar and label as the terrain toolkit; each toolkit makes its own instance,
// so the equal control ids do not meet in one parent.
TEraseToolkit::TEraseToolkit(CWnd* parent) : TToolkitBase(156, parent) { Build({{1001, 190, 137, 1}}); }

TObstacleToolkit::TObstacleToolkit(CWnd* parent) : TToolkitBase(347, parent) {
  // The fill button first, then the label and the brushes.
  Build({{0, 0, 352, 2}, {1001, 190, 350, 6}});
}

// ---- The panel

TToolkitWnd::TToolkitWnd(CWnd* parent, TToolkitWndClient* client) : client(client) {
  if (parent && !Create(parent, 0, {}, WS_VISIBLE))
    throw TRuntimeError("The toolkit window cannot be created.");
  // Children get a parent only when the panel has a window; with null they create no window of
  // their own.
  CWnd* self = parent ? this : nullptr;
  terrain = std::make_unique<TTerrainToolkit>(self);
  river = std::make_unique<TRiverToolkit>(self);
  road = std::make_unique<TRoadToolkit>(self);
  erase = std::make_unique<TEraseToolkit>(self);
  obstacle = std::make_unique<TObstacleToolkit>(self);
  palette = std::make_unique<TObjectPaletteWnd>(self, this);
  const CSize paletteSize = TObjectPaletteWnd::GetPreferredSize();
  preferredWidth = paletteSize.cx;
  preferredHeight = paletteSize.cy;
  // The panel asks for the largest width and the largest height among its pages, so switching
  // pages does not call for a new size.
  for (const TToolkitBase* t : {static_cast<TToolkitBase*>(terrain.get()), static_cast<TToolkitBase*>(river.get()),
                                static_cast<TToolkitBase*>(road.get()), static_cast<TToolkitBase*>(erase.get()),
                                static_cast<TToolkitBase*>(obstacle.get())}) {
    preferredWidth = std::max(preferredWidth, t->GetPreferredWidth());
    preferredHeight = std::max(preferredHeight, t->GetPreferredHeight());
  }
  for (CWnd* child : {static_cast<CWnd*>(terrain.get()), static_cast<CWnd*>(river.get()),
                      static_cast<CWnd*>(road.get()), static_cast<CWnd*>(erase.get()),
                      static_cast<CWnd*>(obstacle.get()), static_cast<CWnd*>(palette.get())})
    child->ShowWindow(SW_HIDE);
}

TToolkitWnd::~TToolkitWnd() {
  // Children are released in reverse order of creation, while the panel that serves as their
  // parent, and as the palette's client, still exists.
  palette.reset();
  obstacle.reset();
  erase.reset();
  road.reset();
  river.reset();
  terrain.reset();
}

void TToolkitWnd::Show(CWnd* child) {
  // Asking for the page already on view does nothing, so its bars are not refreshed here either.
  if (child == shown)
    return;
  if (shown)
    shown->ShowWindow(SW_HIDE);
  shown = child;
  if (IsCreated()) {
    const CRect client = GetClientRect();
    // The page is fitted before it appears, because OnSize resizes only the page on view and a
    // hidden one may have an outdated size.
    child->MoveWindow(CRect(0, 0, client.Width(), client.Height()));
  }
  child->ShowWindow(SW_SHOW);
  // The palette is not a toolkit and has no bars, so the cast skips it.
  if (auto* toolkit = dynamic_cast<TToolkitBase*>(child))
    toolkit->UpdateBars();
}

void TToolkitWnd::ShowObjectPalette(int category) {
  // Set before Show, which returns early when the palette is already visible; the new category
  // still takes effect then.
  palette->SetCategory(category);
  Show(palette.get());
}

void TToolkitWnd::OnPaint(CPaintDC& dc) {
  const CRect r = dc.m_rcPaint;
  dc.Painter().fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QApplication::palette().color(QPalette::Button));
}

void TToolkitWnd::OnSize(int cx, int cy) {
  // Empty sizes are ignored, and nothing is moved until a first page has been shown.
  if (shown && cx > 0 && cy > 0)
    shown->MoveWindow(CRect(0, 0, cx, cy));
}

bool TToolkitWnd::IsObjectTypeAvailable(TObjectPaletteWnd*, const TObjectType& type) {
  // With no client, every object type counts as unavailable. The client is handed this panel as
  // the sender, not the palette.
  return client && client->IsObjectTypeAvailable(this, type);
}

void TToolkitWnd::OnObjectTypeChosen(TObjectPaletteWnd*, const TObjectType& type) {
  if (client)
    client->OnObjectTypeChosen(this, type);
}

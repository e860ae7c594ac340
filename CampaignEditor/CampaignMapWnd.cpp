/*
 * Draws the region map through an off-screen surface and turns mouse, key and menu input into
 * calls on the client. LoadBitmaps fills the picture set and records its type in loadedType; until
 * that matches the campaign's type, LoadedCampaign() yields null and painting, hit testing and
 * selection do nothing. Region positions are kept in map pixels, and the scroll position is the
 * one offset between them and client points. A paint composes just the damaged rectangle and then
 * copies it to the window. In hovered and in hit test results, the size of regions means "no
 * region".
 */
#include "CampaignEditor/CampaignMapWnd.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/campaign/Campaign.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/RuntimeError.h"
#include "foundation/gdi/MenuText.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/FrameWnd.h"

#include <algorithm>

using namespace ResourceManager;

// The client may be null: LoadedCampaign() and LoadBitmaps() test for that, and the other methods
// rely on one of them before they use it.
TCampaignMapWnd::TCampaignMapWnd(CWnd* parent, TCampaignMapWndClient* client_) : client(client_) {
  if (!Create(parent, 0, {}, WS_VISIBLE | WS_HSCROLL | WS_VSCROLL))
    throw TRuntimeError();
  MapCommand(ColdrinCmd::ScenarioProperties, [this] { OnScenarioProperties(); });
}

TCampaignMapWnd::~TCampaignMapWnd() { ReleasePictures(); }

// Both edges are added per axis, so a window of exactly this size shows the whole map without
// scroll bars; see the test in OnSize.
CSize TCampaignMapWnd::GetDefaultSize() {
  return CSize(RegionMapWidth + 2 * EdgeWidth, RegionMapHeight + 2 * EdgeHeight);
}

// Resetting loadedType along with the pictures stops LoadedCampaign() from vouching for a set that
// is gone.
void TCampaignMapWnd::ReleasePictures() {
  regions.clear();
  background.Reset();
  loadedType = 0;
}

TCampaign* TCampaignMapWnd::LoadedCampaign() const {
  TCampaign* campaign = client ? client->GetCampaign() : nullptr;
  // A new campaign of another type is drawn only after its pictures are loaded.
  return campaign && campaign->GetType() == loadedType ? campaign : nullptr;
}

void TCampaignMapWnd::LoadBitmaps() {
  // Must come before the pictures go: RemoveTool compares hovered with the size of regions, and
  // with regions already empty it would leave the old tool tip registered.
  RemoveTool();
  ReleasePictures();
  TCampaign* campaign = client ? client->GetCampaign() : nullptr;
  if (!campaign) {
    // With no regions the count is 0, so 0 here means that no tool is registered.
    hovered = 0;
    Invalidate();
    return;
  }
  const TCampaignTypeInfo& info = GetCampaignTypeInfo(campaign->GetType());
  // The slot count stands for "none"; a leftover 0 would make RemoveTool take slot 0 for a
  // registered tool.
  hovered = info.slotCount;
  background.Reset(AcquireBitmap16(info.backgroundPicture.c_str()));
  if (!background)
    throw TRuntimeError();
  regions.resize(std::size_t(info.slotCount));
  for (int slot = 0; slot < info.slotCount; ++slot) {
    const TCampaignRegionInfo& region = info.regions[std::size_t(slot)];
    TRegionPictures& pictures = regions[std::size_t(slot)];
    for (int colour = 0; colour < RegionPicturesPerGroup; ++colour) {
      auto load = [](TResourcePtr<Bitmap816>& into, const std::string& name) {
        into.Reset(GetBitmap816(name.c_str()));
        // The library has shown its missing-resource box; a fallback picture is not
        // the region either.
        if (!into || into->GetWidth() == 0)
          throw TRuntimeError();
      };
      load(pictures.selected[std::size_t(colour)], region.SelectedPicture(colour));
      load(pictures.available[std::size_t(colour)], region.AvailablePicture(colour));
      load(pictures.empty[std::size_t(colour)], region.EmptyPicture(colour));
    }
  }
  // Set last on purpose: if a picture fails and throws, loadedType is still 0 and a campaign of
  // any other type is not drawn from a half-filled set.
  loadedType = campaign->GetType();
  selected = 0;
  client->SelectScenario(0);
  Invalidate();
}

// Needs a loaded campaign and a valid slot, as Compose ensures. Selection wins over the map state,
// so a selected region looks the same with or without a map.
const Bitmap816* TCampaignMapWnd::PictureOf(int slot) const {
  TCampaign* campaign = client->GetCampaign();
  const TCampaignScenario& scenario = campaign->GetScenario(slot);
  // The colour indexes arrays of 8, so an out-of-range value is pulled to the nearest end: 9
  // becomes 7, -1 becomes 0.
  const std::size_t colour = std::size_t(std::clamp(scenario.GetRegionColour(), 0, 7));
  const TRegionPictures& pictures = regions[std::size_t(slot)];
  if (slot == selected)
    return pictures.selected[colour].Get();
  return scenario.HasMap() ? pictures.available[colour].Get() : pictures.empty[colour].Get();
}

// Client rectangle of the slot's shape, valid only for the current scroll position: a region at x
// 100 with the map scrolled by 30 starts at client x 70.
CRect TCampaignMapWnd::RegionRect(int slot) const {
  TCampaign* campaign = client->GetCampaign();
  const TCampaignRegionInfo& region = GetCampaignTypeInfo(campaign->GetType()).regions[std::size_t(slot)];
  const Bitmap816* shape = regions[std::size_t(slot)].selected[0].Get();
  const int x = region.x - GetScrollPos(SB_HORZ), y = region.y - GetScrollPos(SB_VERT);
  return CRect(x, y, x + shape->GetWidth(), y + shape->GetHeight());
}

// Converts the client point into the region's own pixels: client x 80, scrolled by 30, over a
// region at 100 gives px 10. Where shapes overlap, the lowest slot wins.
int TCampaignMapWnd::HitTestRegion(CPoint point) const {
  TCampaign* campaign = LoadedCampaign();
  const int count = int(regions.size());
  if (!campaign)
    return count;
  const TCampaignTypeInfo& info = GetCampaignTypeInfo(campaign->GetType());
  for (int slot = 0; slot < count; ++slot) {
    const TCampaignRegionInfo& region = info.regions[std::size_t(slot)];
    const int px = point.x + GetScrollPos(SB_HORZ) - region.x;
    const int py = point.y + GetScrollPos(SB_VERT) - region.y;
    // The selected picture of colour 0 gives every region its shape.
    const Bitmap816* shape = regions[std::size_t(slot)].selected[0].Get();
    // The bounds are tested first so that GetIndex is asked only for pixels inside the picture.
    // Palette indices below 10 count as outside the region, which lets clicks pass through the
    // corners of its rectangle.
    if (px >= 0 && py >= 0 && px < shape->GetWidth() && py < shape->GetHeight() && shape->GetIndex(px, py) >= 10)
      return slot;
  }
  return count;
}

std::string TCampaignMapWnd::ToolTipText(int slot) const {
  TCampaign* campaign = client->GetCampaign();
  std::string text = campaign->GetRegionName(slot);
  if (const TScenarioMapPtr& map = campaign->GetScenario(slot).GetMap())
    text = map->GetTitle() + " - " + text;
  if (text.size() > ToolTipLimit)
    text.resize(ToolTipLimit);
  return text;
}

void TCampaignMapWnd::Compose(const CRect& clip) {
  if (!LoadedCampaign() || !background || surface.GetWidth() == 0)
    return;
  const int sx = GetScrollPos(SB_HORZ), sy = GetScrollPos(SB_VERT);
  std::uint16_t* pixels = surface.GetPixels();
  const int w = surface.GetWidth(), h = surface.GetHeight(), pitch = surface.GetRowLength();
  // The source is in map coordinates and the target in client coordinates, hence the scroll offset
  // on the first pair only.
  background->Draw(clip.left + sx, clip.top + sy, clip.Width(), clip.Height(), pixels, clip.left, clip.top, w, h, pitch,
                   0);
  for (int slot = 0; slot < int(regions.size()); ++slot) {
    const Bitmap816* picture = PictureOf(slot);
    // The picture's own size: a state picture need not be the size of the shape.
    const CRect shape = RegionRect(slot);
    const CRect rect(shape.left, shape.top, shape.left + picture->GetWidth(), shape.top + picture->GetHeight());
    CRect part;
    // Cuts the picture to the damaged area. With rect.left 40 and clip.left 50, part.left is 50
    // and drawing starts at column 10 of the picture.
    part.left = std::max(rect.left, clip.left);
    part.top = std::max(rect.top, clip.top);
    part.right = std::min(rect.right, clip.right);
    part.bottom = std::min(rect.bottom, clip.bottom);
    if (part.right <= part.left || part.bottom <= part.top)
      continue;
    picture->Draw(part.left - rect.left, part.top - rect.top, part.Width(), part.Height(), pixels, part.left, part.top,
                  w, h, pitch, true);
  }
}

void TCampaignMapWnd::OnPaint(CPaintDC& dc) {
  if (!LoadedCampaign())
    return;
  const CRect clip = dc.m_rcPaint;
  Compose(clip);
  TSurfaceView view{surface.GetPixels(), surface.GetWidth(), surface.GetHeight(), surface.GetRowLength()};
  dc.DrawSurface(view, CPoint(clip.left, clip.top), clip);
}

void TCampaignMapWnd::OnSize(int cx, int cy) {
  // The bars take their room only when the map does not fit, and then both do.
  const CRect window = GetWindowRect();
  // Measured on the outer window, whose size does not depend on the bars. The client area shrinks
  // when they appear, so a test on it could flip back and forth.
  const bool fits = window.Width() - 2 * EdgeWidth >= RegionMapWidth && window.Height() - 2 * EdgeHeight >= RegionMapHeight;
  const CRect before = GetClientRect();
  ShowScrollBar(SB_BOTH, !fits);
  const CRect after = GetClientRect();
  // Showing or hiding the bars changed the client area, so the size passed in is out of date.
  if (after != before) {
    cx = after.Width();
    cy = after.Height();
  }
  // An empty client area keeps the previous surface instead of resizing it to nothing.
  if (cx > 0 && cy > 0)
    surface.Resize(cx, cy);
  const int pageX = std::max(cx, 0), pageY = std::max(cy, 0);
  // The furthest position is the map size less one page. The old position is clamped to it, so
  // enlarging a scrolled window does not leave it past the map's end.
  SetScrollInfo(SB_HORZ, 0, RegionMapWidth - 1, pageX,
                std::max(0, std::min(GetScrollPos(SB_HORZ), RegionMapWidth - pageX)));
  SetScrollInfo(SB_VERT, 0, RegionMapHeight - 1, pageY,
                std::max(0, std::min(GetScrollPos(SB_VERT), RegionMapHeight - pageY)));
}

void TCampaignMapWnd::Select(CPoint point) {
  if (!LoadedCampaign())
    return;
  const int slot = HitTestRegion(point);
  // Clicks beside every region keep the selection, and a click on the selected one does not notify
  // the client again.
  if (slot >= int(regions.size()) || slot == selected)
    return;
  selected = slot;
  client->SelectScenario(slot);
  Invalidate();
}

void TCampaignMapWnd::OnLButtonDown(unsigned, CPoint point) { Select(point); }
void TCampaignMapWnd::OnRButtonDown(unsigned, CPoint point) { Select(point); }
// Ignores the point and opens the current selection, which the first click of the pair has already
// set through OnLButtonDown.
void TCampaignMapWnd::OnLButtonDblClk(unsigned, CPoint) { OnScenarioProperties(); }

void TCampaignMapWnd::OnKeyDown(unsigned vk, unsigned, unsigned) {
  if (vk == VK_RETURN)
    OnScenarioProperties();
}

void TCampaignMapWnd::OnScenarioProperties() {
  if (LoadedCampaign() && selected < int(regions.size()))
    client->EditScenario(selected);
}

void TCampaignMapWnd::OnContextMenu(CPoint screen) {
  CMenu menu;
  menu.AppendMenu(0, ColdrinCmd::ScenarioProperties, "");
  int position = FindFirstMenuTextItem(menu);
  SetMenuItemTextAndAdvance(menu, position, CampaignText::Text<1, 20>.c_str());
  // The menu is shown through the nearest enclosing frame window; without one on the parent chain,
  // no menu appears.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w)) {
      frame->TrackPopupMenu(menu, screen, frame);
      return;
    }
}

// Tool ids are the slot plus one, so slot 0 has id 1; AddToolTip in RefreshToolTip must use the
// same numbering.
void TCampaignMapWnd::RemoveTool() {
  if (hovered < int(regions.size()))
    RemoveToolTip(unsigned(hovered + 1));
  hovered = int(regions.size());
}

void TCampaignMapWnd::OnMouseMove(unsigned, CPoint point) {
  if (!LoadedCampaign())
    return;
  const int slot = HitTestRegion(point);
  if (slot >= int(regions.size())) {
    RemoveTool();
    return;
  }
  if (slot != hovered) {
    RemoveTool();
    hovered = slot;
  }
  // The text is taken afresh on every move: the scenario under the mouse may have
  // got or lost its map since the tool was registered.
  RefreshToolTip();
}

void TCampaignMapWnd::RefreshToolTip() {
  if (LoadedCampaign() && hovered < int(regions.size()))
    AddToolTip(unsigned(hovered + 1), RegionRect(hovered), ToolTipText(hovered));
}

// Serves both axes, since Windows gives the horizontal codes the same values as the vertical ones
// (SB_LINELEFT equals SB_LINEUP).
void TCampaignMapWnd::Scroll(int bar, int code, int pos) {
  const int size = bar == SB_HORZ ? RegionMapWidth : RegionMapHeight;
  const CRect client = GetClientRect();
  const int page = bar == SB_HORZ ? client.Width() : client.Height();
  const int current = GetScrollPos(bar);
  int to = current;
  switch (code) {
  case SB_LINEUP: to = std::max(current - 10, 0); break;
  case SB_LINEDOWN: to = std::min(current + 10, size - page); break;
  case SB_PAGEUP: to = std::max(current - page, 0); break;
  case SB_PAGEDOWN: to = std::min(current + page, size - page); break;
  case SB_TOP: to = 0; break;
  case SB_BOTTOM: to = size - page; break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION: to = pos; break;
  default: return;
  }
  // When the page exceeds the map, size - page is negative: 400 - 500 gives -100, which becomes 0
  // here.
  to = std::max(to, 0);
  if (to == current)
    return;
  // The tool's rectangle was computed for the old scroll position; the next mouse move over a
  // region registers it anew.
  RemoveTool();
  SetScrollPos(bar, to);
  Invalidate();
}

void TCampaignMapWnd::OnHScroll(int code, int pos) { Scroll(SB_HORZ, code, pos); }
void TCampaignMapWnd::OnVScroll(int code, int pos) { Scroll(SB_VERT, code, pos); }

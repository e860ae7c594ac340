// The region map: pictures per slot state, hit tests by the region's shape, selection
// and editing through the client, tool tips and scrolling.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignMapWnd.h"
#include "CampaignEditor/campaign/Bitmap16Bit.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/Palette.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace {

struct TRecordingClient : TCampaignMapWndClient {
  TCampaign* GetCampaign() override { return campaign; }
  void SelectScenario(int slot) override { selected.push_back(slot); }
  void EditScenario(int slot) override { edited.push_back(slot); }
  TCampaign* campaign = nullptr;
  std::vector<int> selected, edited;
};

class CampaignMapWndTest : public TColdrinDataTest {
protected:
  void SetUp() override {
    TColdrinDataTest::SetUp();
    ASSERT_TRUE(parent.CreatePopup("map", CRect(0, 0, 600, 700)));
    client.campaign = &campaign;
    wnd = std::make_unique<TCampaignMapWnd>(&parent, &client);
    wnd->OnSize(RegionMapWidth, RegionMapHeight);
    wnd->LoadBitmaps();
  }
  // The centre and the top-left corner of slot 0 and 1 of campaign type 1.
  const CPoint centre0{19 + 60, 29 + 60}, corner0{19 + 1, 29 + 1}, centre1{165 + 60, 34 + 60};

  CWnd parent;
  TCampaign campaign{1};
  TRecordingClient client;
  std::unique_ptr<TCampaignMapWnd> wnd;
};

TEST_F(CampaignMapWndTest, LoadingSelectsTheFirstSlotAndTellsTheClient) {
  EXPECT_EQ(wnd->GetSelectedSlot(), 0);
  EXPECT_EQ(client.selected, std::vector<int>{0});
  EXPECT_EQ(wnd->GetHoveredSlot(), 3);
  EXPECT_TRUE(SeenBoxTexts().empty());
}

TEST_F(CampaignMapWndTest, RegionsAreHitByTheirShapeOnly) {
  EXPECT_EQ(wnd->HitTestRegion(centre0), 0);
  EXPECT_EQ(wnd->HitTestRegion(centre1), 1);
  EXPECT_EQ(wnd->HitTestRegion(corner0), 3) << "transparent corner of the bounding rectangle";
  EXPECT_EQ(wnd->HitTestRegion(CPoint(450, 590)), 3);
}

// Colour indexes 1 to 9 of a shape are outside the region, as 0 is.
TEST_F(CampaignMapWndTest, ShapeIndexesBelowTenAreOutsideTheRegion) {
  using namespace ResourceManager;
  const TCampaignRegionInfo& region = GetCampaignTypeInfo(1).regions[1];
  for (const int index : {9, 1, 10}) {
    SCOPED_TRACE(index);
    // Without a campaign the window lets go of its pictures, so the cache can take ours.
    client.campaign = nullptr;
    wnd->LoadBitmaps();
    client.campaign = &campaign;
    int width = 0, height = 0;
    {
      TResourcePtr<Bitmap816> shape(GetBitmap816(region.SelectedPicture(0).c_str()));
      ASSERT_TRUE(shape);
      width = shape->GetWidth();
      height = shape->GetHeight();
    }
    const std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), std::uint8_t(index));
    auto* flat = new Bitmap816(region.SelectedPicture(0).c_str(), width, height, pixels.data(), TPalette16(TPalette24()));
    AddCachedResource(flat);
    TResourcePtr<Bitmap816> held(flat);
    wnd->LoadBitmaps();
    EXPECT_EQ(wnd->HitTestRegion(centre1), index >= 10 ? 1 : 3);
  }
}

TEST_F(CampaignMapWndTest, ClicksSelectOnceAndDoubleClicksEditTheSelection) {
  wnd->OnLButtonDown(0, centre0);  // already selected: nothing
  EXPECT_EQ(client.selected.size(), 1u);
  wnd->OnRButtonDown(0, centre1);
  EXPECT_EQ(wnd->GetSelectedSlot(), 1);
  EXPECT_EQ(client.selected, (std::vector<int>{0, 1}));
  wnd->OnLButtonDown(0, corner0);
  EXPECT_EQ(wnd->GetSelectedSlot(), 1);
  wnd->OnLButtonDblClk(0, centre1);
  ASSERT_TRUE(wnd->OnCmdMsg(ColdrinCmd::ScenarioProperties, nullptr));
  EXPECT_EQ(client.edited, (std::vector<int>{1, 1}));
  // Enter opens the selection as well; other keys do nothing.
  wnd->OnKeyDown(VK_SPACE, 1, 0);
  wnd->OnKeyDown(VK_RETURN, 1, 0);
  EXPECT_EQ(client.edited, (std::vector<int>{1, 1, 1}));
}

TEST_F(CampaignMapWndTest, WithoutACampaignNothingHappens) {
  client.campaign = nullptr;
  wnd->OnLButtonDown(0, centre1);
  wnd->OnMouseMove(0, centre1);
  wnd->OnScenarioProperties();
  EXPECT_EQ(client.selected.size(), 1u);
  EXPECT_TRUE(client.edited.empty());
}

TEST_F(CampaignMapWndTest, ACampaignOfAnotherTypeWaitsForItsPictures) {
  TCampaign larger(19);
  client.campaign = &larger;
  EXPECT_EQ(wnd->HitTestRegion(centre1), 3);
  wnd->OnLButtonDown(0, centre1);
  wnd->Compose(CRect(0, 0, RegionMapWidth, RegionMapHeight));
  EXPECT_EQ(client.selected.size(), 1u);
  wnd->LoadBitmaps();
  EXPECT_EQ(wnd->HitTestRegion(centre1), 1);
  EXPECT_EQ(wnd->GetHoveredSlot(), 12);
}

TEST_F(CampaignMapWndTest, ToolTipsNameTheRegionAndTheMap) {
  campaign.SetScenarioMap(1, DemoScenarioMap("one.ztm", "First map"));
  EXPECT_EQ(wnd->ToolTipText(0), campaign.GetRegionName(0));
  EXPECT_EQ(wnd->ToolTipText(1), "First map - " + campaign.GetRegionName(1));
  campaign.SetScenarioMap(2, DemoScenarioMap("two.ztm", std::string(250, 'x')));
  EXPECT_EQ(wnd->ToolTipText(2).size(), TCampaignMapWnd::ToolTipLimit);
  wnd->OnMouseMove(0, centre1);
  EXPECT_EQ(wnd->GetHoveredSlot(), 1);
  wnd->OnMouseMove(0, corner0);
  EXPECT_EQ(wnd->GetHoveredSlot(), 3);
}

TEST_F(CampaignMapWndTest, AToolTipShowsTheScenarioAsItIsNow) {
  const auto shown = [&](CPoint at) {
    QHelpEvent help(QEvent::ToolTip, QPoint(at.x, at.y), wnd->GetWidget()->mapToGlobal(QPoint(at.x, at.y)));
    QApplication::sendEvent(wnd->GetWidget(), &help);
    return QToolTip::text().toStdString();
  };
  wnd->OnMouseMove(0, centre0);
  EXPECT_EQ(shown(centre0), campaign.GetRegionName(0));
  // The scenario gets a map while the mouse rests on its region (its property sheet).
  campaign.SetScenarioMap(0, DemoScenarioMap("zero.ztm", "Zero"));
  wnd->OnMouseMove(0, CPoint(centre0.x + 1, centre0.y));
  EXPECT_EQ(shown(centre0), "Zero - " + campaign.GetRegionName(0));
  QToolTip::hideText();
}

// A map title is shown as the map maker typed it: what looks like markup is
// neither formatted nor dropped.
TEST_F(CampaignMapWndTest, AToolTipShowsTheMapTitleAsItStands) {
  const auto seen = [&](CPoint at) { return ShownToolTip(wnd->GetWidget(), at.x, at.y); };
  for (const std::string title : {"Plain  title", "<b>Dragons</b>", "Road <A> to <B>", "Fish &lt; Chips", "<p>x"}) {
    SCOPED_TRACE(title);
    campaign.SetScenarioMap(0, DemoScenarioMap("zero.ztm", title));
    wnd->OnMouseMove(0, CPoint(centre0.x + 1, centre0.y));
    wnd->OnMouseMove(0, centre0);
    EXPECT_EQ(seen(centre0), title + " - " + campaign.GetRegionName(0));
    QToolTip::hideText();
  }
}

TEST_F(CampaignMapWndTest, EachSlotShowsThePictureOfItsState) {
  campaign.SetScenarioMap(1, DemoScenarioMap("one.ztm"));
  campaign.GetScenarioForWriting(2).SetRegionColour(3);
  wnd->Compose(CRect(0, 0, RegionMapWidth, RegionMapHeight));
  auto pixel = [&](CPoint p) { return wnd->GetSurface().GetRow(p.y)[p.x]; };
  const std::uint16_t selected = pixel(centre0), available = pixel(centre1);
  const std::uint16_t background = pixel(corner0);
  EXPECT_NE(selected, available);
  EXPECT_NE(selected, background);
  // Selecting slot 1 swaps the looks of the two.
  wnd->OnLButtonDown(0, centre1);
  wnd->Compose(CRect(0, 0, RegionMapWidth, RegionMapHeight));
  EXPECT_EQ(pixel(corner0), background);
  EXPECT_NE(pixel(centre1), available);
}

// A state picture larger than the region's shape is drawn whole: its own size gives
// its rectangle, the shape only decides hits and tool tips.
TEST_F(CampaignMapWndTest, AStatePictureLargerThanTheShapeIsDrawnWhole) {
  using namespace ResourceManager;
  const TCampaignRegionInfo& region = GetCampaignTypeInfo(1).regions[1];
  // Without a campaign the window lets go of its pictures, so the cache can take ours.
  client.campaign = nullptr;
  wnd->LoadBitmaps();
  client.campaign = &campaign;
  TResourcePtr<Bitmap816> shape(GetBitmap816(region.SelectedPicture(0).c_str()));
  ASSERT_TRUE(shape);
  const int width = shape->GetWidth() + 20, height = shape->GetHeight() + 20;
  TPalette24 colours;
  colours.colors[20][0] = 255;  // magenta
  colours.colors[20][2] = 255;
  const std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 20);
  auto* larger = new Bitmap816(region.EmptyPicture(0).c_str(), width, height, pixels.data(), TPalette16(colours));
  AddCachedResource(larger);
  // The cache gives the window this picture; it leaves the cache with the last reference.
  TResourcePtr<Bitmap816> held(larger);
  wnd->LoadBitmaps();
  wnd->Compose(CRect(0, 0, RegionMapWidth, RegionMapHeight));
  const CPoint beyondShape(region.x + width - 5, region.y + height - 5);
  EXPECT_EQ(wnd->GetSurface().GetRow(beyondShape.y)[beyondShape.x], 0x7C1F);
  EXPECT_EQ(wnd->HitTestRegion(beyondShape), 3) << "the shape still decides hits";
}

// Backgrounds and region pictures of odd sizes, smaller or larger than the map, are
// drawn pixel for pixel where they lie, at every window size and scroll position,
// and nothing is read or written outside the pictures or the window's surface.
TEST_F(CampaignMapWndTest, PicturesOfOddSizesAreDrawnWhereTheyLie) {
  using namespace ResourceManager;
  const TCampaignTypeInfo& info = GetCampaignTypeInfo(1);
  campaign.SetScenarioMap(1, DemoScenarioMap("one.ztm"));
  struct TCase {
    int backgroundWidth, backgroundHeight, regionWidth, regionHeight;
  } cases[] = {{1, 1, 1, 1}, {455, 601, 33, 17}, {RegionMapWidth + 3, 3, 501, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.backgroundWidth);
    // Without a campaign the window lets go of its pictures, so the cache can take ours.
    client.campaign = nullptr;
    wnd->LoadBitmaps();
    client.campaign = &campaign;
    std::vector<TResourcePtr<resource>> held;
    auto* background = new Bitmap16Bit(info.backgroundPicture.c_str(), c.backgroundWidth, c.backgroundHeight);
    for (int i = 0; i < c.backgroundWidth * c.backgroundHeight; ++i)
      background->GetPixels()[i] = std::uint16_t(i * 7 + 1);
    AddCachedResource(background);
    held.emplace_back(background);
    TPalette24 colours;
    colours.colors[20][1] = 255;  // green
    const std::vector<std::uint8_t> pixels(std::size_t(c.regionWidth) * std::size_t(c.regionHeight), 20);
    for (const TCampaignRegionInfo& region : info.regions)
      for (int colour = 0; colour < RegionPicturesPerGroup; ++colour)
        for (const std::string& name :
             {region.SelectedPicture(colour), region.AvailablePicture(colour), region.EmptyPicture(colour)}) {
          auto* picture = new Bitmap816(name.c_str(), c.regionWidth, c.regionHeight, pixels.data(), TPalette16(colours));
          AddCachedResource(picture);
          held.emplace_back(picture);
        }
    for (CSize size : {CSize(RegionMapWidth, RegionMapHeight), CSize(101, 51), CSize(7, 3)}) {
      wnd->OnSize(size.cx, size.cy);
      wnd->LoadBitmaps();
      for (int step = 0; step < 3; ++step) {
        wnd->SetScrollPos(SB_HORZ, step * 300);
        wnd->SetScrollPos(SB_VERT, step * 300);
        wnd->Compose(wnd->GetClientRect());
        wnd->Compose(CRect(-5, -5, 2 * RegionMapWidth, 2 * RegionMapHeight));
      }
    }
    wnd->OnSize(RegionMapWidth, RegionMapHeight);
    wnd->SetScrollPos(SB_HORZ, 0);
    wnd->SetScrollPos(SB_VERT, 0);
    wnd->Compose(CRect(0, 0, RegionMapWidth, RegionMapHeight));
    const T16bppDIBSection& surface = wnd->GetSurface();
    EXPECT_EQ(surface.GetRow(0)[0], 1);
    if (c.backgroundWidth > 2 && c.backgroundHeight > 1) {
      EXPECT_EQ(surface.GetRow(1)[2], std::uint16_t((c.backgroundWidth + 2) * 7 + 1)) << "rows top to bottom";
    }
    const TCampaignRegionInfo& last = info.regions.back();
    const int x = std::min(last.x + c.regionWidth, RegionMapWidth) - 1;
    EXPECT_EQ(surface.GetRow(last.y + c.regionHeight - 1)[x], 0x3E0);
  }
}

// At its largest the window shows the whole map without scroll bars; as soon as
// either side is too small, both bars take their room.
TEST_F(CampaignMapWndTest, ScrollBarsShowOnlyWhenTheMapDoesNotFit) {
  const CSize most = TCampaignMapWnd::GetDefaultSize();
  struct TCase {
    CSize size;
    bool bars;
  } cases[] = {{most, false}, {CSize(most.cx, most.cy - 5), true}, {CSize(most.cx - 5, most.cy), true}, {most, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.cx << "x" << c.size.cy);
    wnd->MoveWindow(CRect(0, 0, c.size.cx, c.size.cy));
    // As the window system reports the new size (the parent is not shown here).
    wnd->OnSize(wnd->GetClientRect().Width(), wnd->GetClientRect().Height());
    const CRect client = wnd->GetClientRect();
    EXPECT_EQ(client.Width() < c.size.cx, c.bars);
    EXPECT_EQ(client.Height() < c.size.cy, c.bars);
    if (!c.bars) {
      EXPECT_GE(client.Width(), RegionMapWidth);
      EXPECT_GE(client.Height(), RegionMapHeight);
    }
    EXPECT_EQ(wnd->GetSurface().GetWidth(), client.Width());
    EXPECT_EQ(wnd->GetSurface().GetHeight(), client.Height());
  }
}

// A tip belongs to the region under the mouse: scrolled away, the region takes its tip along.
TEST_F(CampaignMapWndTest, AToolTipGoesWithItsRegionWhenTheMapScrolls) {
  wnd->MoveWindow(CRect(0, 0, 200, 300));
  wnd->OnSize(200, 300);
  wnd->OnMouseMove(0, centre0);
  EXPECT_EQ(ShownToolTip(wnd->GetWidget(), centre0.x, centre0.y), campaign.GetRegionName(0));
  QToolTip::hideText();
  wnd->OnHScroll(SB_PAGEDOWN, 0);
  ASSERT_NE(wnd->HitTestRegion(centre0), 0);
  QTest::qWait(400);  // the hidden tip fades out first
  EXPECT_EQ(ShownToolTip(wnd->GetWidget(), centre0.x, centre0.y), "(no tool tip)");
}

TEST_F(CampaignMapWndTest, ScrollingStaysInsideTheMap) {
  EXPECT_EQ(TCampaignMapWnd::GetDefaultSize(), CSize(RegionMapWidth + 4, RegionMapHeight + 4));
  wnd->MoveWindow(CRect(0, 0, 200, 300));
  wnd->OnSize(200, 300);
  wnd->OnVScroll(SB_BOTTOM, 0);
  const int bottom = wnd->GetScrollPos(SB_VERT);
  EXPECT_GT(bottom, 0);
  EXPECT_LE(bottom, RegionMapHeight - 1);
  wnd->OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), bottom);
  wnd->OnVScroll(SB_TOP, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), 0);
  wnd->OnHScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_HORZ), 10);
  // Scrolled by 10: the region's centre moved left by 10.
  EXPECT_EQ(wnd->HitTestRegion(CPoint(centre0.x - 10, centre0.y)), 0);
  wnd->OnHScroll(SB_LINEUP, 0);
  wnd->OnHScroll(SB_LINEUP, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_HORZ), 0);
  // The thumb dragged and released, a page up that stops at the top, the end of a
  // scroll that moves nothing.
  wnd->OnVScroll(SB_THUMBTRACK, 120);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), 120);
  wnd->OnVScroll(SB_THUMBPOSITION, 150);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), 150);
  wnd->OnVScroll(SB_PAGEUP, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), 0);
  wnd->OnVScroll(SB_THUMBPOSITION, 150);
  wnd->OnVScroll(SB_ENDSCROLL, 0);
  EXPECT_EQ(wnd->GetScrollPos(SB_VERT), 150);
}

// Every campaign type: each region is selected, opened and named by a click on its
// own pixels, the pixels just beyond its picture's edges are not its own, and the
// same holds with the map scrolled to its far corner.
TEST_F(CampaignMapWndTest, EveryRegionOfEveryTypeIsHitByItsOwnPixels) {
  for (int type = 1; type <= CampaignTypeCount; ++type) {
    if (GetCampaignSlotCount(type) <= 0)
      continue;
    SCOPED_TRACE(type);
    TCampaign other(type);
    client.campaign = &other;
    client.selected.clear();
    client.edited.clear();
    wnd->MoveWindow(CRect(0, 0, TCampaignMapWnd::GetDefaultSize().cx, TCampaignMapWnd::GetDefaultSize().cy));
    wnd->OnSize(wnd->GetClientRect().Width(), wnd->GetClientRect().Height());
    wnd->LoadBitmaps();
    const TCampaignTypeInfo& info = GetCampaignTypeInfo(type);
    const int count = info.slotCount;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        wnd->MoveWindow(CRect(0, 0, 200, 250));
        wnd->OnSize(wnd->GetClientRect().Width(), wnd->GetClientRect().Height());
        wnd->OnHScroll(SB_BOTTOM, 0);
        wnd->OnVScroll(SB_BOTTOM, 0);
      }
      const int sx = wnd->GetScrollPos(SB_HORZ), sy = wnd->GetScrollPos(SB_VERT);
      const CRect area = wnd->GetClientRect();
      for (int slot = 0; slot < count; ++slot) {
        const TCampaignRegionInfo& region = info.regions[std::size_t(slot)];
        ResourceManager::TResourcePtr<ResourceManager::Bitmap816> shape(
            ResourceManager::GetBitmap816(region.SelectedPicture(0).c_str()));
        ASSERT_TRUE(shape);
        const int w = shape->GetWidth(), h = shape->GetHeight();
        // The pixels just beyond the picture's four edges are never this region's.
        const int midX = region.x + w / 2 - sx, midY = region.y + h / 2 - sy;
        for (CPoint p : {CPoint(region.x - 1 - sx, midY), CPoint(region.x + w - sx, midY), CPoint(midX, region.y - 1 - sy),
                         CPoint(midX, region.y + h - sy)})
          EXPECT_NE(wnd->HitTestRegion(p), slot) << "slot " << slot << " at " << p.x << "," << p.y;
        bool found = false;
        for (int py = 0; py < h && !found; ++py)
          for (int px = 0; px < w && !found; ++px) {
            const CPoint p(region.x + px - sx, region.y + py - sy);
            if (shape->GetIndex(px, py) < 10 || !area.PtInRect(p))
              continue;
            const int hit = wnd->HitTestRegion(p);
            if (hit != slot) {
              EXPECT_LT(hit, slot);
              continue;
            }
            found = true;
            wnd->OnLButtonDown(0, p);
            wnd->OnLButtonDblClk(0, p);
            EXPECT_EQ(wnd->GetSelectedSlot(), slot);
            ASSERT_FALSE(client.edited.empty());
            EXPECT_EQ(client.edited.back(), slot);
            wnd->OnMouseMove(0, p);
            EXPECT_EQ(wnd->GetHoveredSlot(), slot);
            EXPECT_EQ(wnd->ToolTipText(slot), other.GetRegionName(slot));
          }
        if (pass == 0) {
          EXPECT_TRUE(found) << "slot " << slot;
        }
      }
      for (int e : client.edited)
        EXPECT_LT(e, count);
      for (int s : client.selected)
        EXPECT_LT(s, count);
      wnd->Compose(area);
    }
    wnd->OnHScroll(SB_TOP, 0);
    wnd->OnVScroll(SB_TOP, 0);
  }
}

} // namespace

#pragma once
// The region map of the campaign: the campaign type's background and one picture per
// scenario slot, chosen by the slot's state (selected, holding a map, empty) and its
// region colour. Clicks select a region, a double click, Enter or the context menu
// open its scenario; the tool tip names the region and the scenario's map.
#include "CampaignEditor/campaign/Bitmap16Bit.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "foundation/gdi/DIBSection.h"
#include "platform/ui/Wnd.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TCampaign;

class TCampaignMapWndClient {
public:
  virtual TCampaign* GetCampaign() = 0;
  virtual void SelectScenario(int slot) = 0;
  virtual void EditScenario(int slot) = 0;

protected:
  ~TCampaignMapWndClient() = default;
};

class TCampaignMapWnd : public CWnd {
public:
  static constexpr int EdgeWidth = 2;
  static constexpr int EdgeHeight = 2;
  static constexpr std::size_t ToolTipLimit = 199;

  // Creates the window on the parent; TRuntimeError when that fails.
  TCampaignMapWnd(CWnd* parent, TCampaignMapWndClient* client);
  ~TCampaignMapWnd() override;

  // The map plus the edges: the window is never larger.
  static CSize GetDefaultSize();

  // (Re)loads every picture of the current campaign and selects slot 0. A missing
  // picture raises TRuntimeError.
  void LoadBitmaps();

  int GetSelectedSlot() const { return selected; }
  // The slot whose tool tip is registered; the slot count for none.
  int GetHoveredSlot() const { return hovered; }
  // The slot at a client point, the slot count when none.
  int HitTestRegion(CPoint point) const;
  // The tool tip text of a slot (map title " - " region name, or the region name).
  std::string ToolTipText(int slot) const;
  // The off-screen picture the window paints from.
  const T16bppDIBSection& GetSurface() const { return surface; }
  // Draws the part of the map under the client rectangle into the off-screen picture.
  void Compose(const CRect& clip);
  // Gives the tool under the resting mouse the scenario's text as it is now.
  void RefreshToolTip();

  void OnPaint(CPaintDC& dc) override;
  void OnSize(int cx, int cy) override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnRButtonDown(unsigned flags, CPoint point) override;
  void OnLButtonDblClk(unsigned flags, CPoint point) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnContextMenu(CPoint screen) override;
  void OnHScroll(int code, int pos) override;
  void OnVScroll(int code, int pos) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;

  // Command 32773: the selected scenario's property sheet.
  void OnScenarioProperties();

private:
  struct TRegionPictures {
    std::array<ResourceManager::TResourcePtr<ResourceManager::Bitmap816>, 8> selected, available, empty;
  };

  void ReleasePictures();
  // The campaign whose pictures are loaded; none while another type is shown.
  TCampaign* LoadedCampaign() const;
  const ResourceManager::Bitmap816* PictureOf(int slot) const;
  CRect RegionRect(int slot) const;
  void Select(CPoint point);
  void RemoveTool();
  void Scroll(int bar, int code, int pos);

  TCampaignMapWndClient* client;
  int selected = 0;
  int hovered = 0;
  int loadedType = 0;
  T16bppDIBSection surface;
  ResourceManager::TResourcePtr<ResourceManager::Bitmap16Bit> background;
  std::vector<TRegionPictures> regions;
};

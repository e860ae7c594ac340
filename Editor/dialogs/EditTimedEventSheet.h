#pragma once
// One timed event of the map on two pages: general and resources. The result
// takes what a page changed once the sheet ends with OK.
#include "Editor/dialogs/EditTimedEventGeneralPage.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapEvents.h"

#include <cstdint>

class TEditTimedEventResourcesPage;

// Writes what the general and resources pages changed into the event; the town
// event sheet uses the same pages.
void TakeTimedEventPages(const TEditTimedEventGeneralPage& general, const TEditTimedEventResourcesPage& resources,
                         TTimedEvent& event);

class TEditTimedEventSheet : public TPropsSheet, public TEditTimedEventGeneralPageParentSheet {
public:
  TEditTimedEventSheet(CWnd* parent, std::uint8_t playersPresent, int formatIndex, const TTimedEvent& event);

  int DoModal() override;
  void EnableOK() override { SimpleEnableOK(); }
  void DisableOK() override { SimpleDisableOK(); }

  TEditTimedEventGeneralPage& GeneralPage() const { return *generalPage; }
  TEditTimedEventResourcesPage& ResourcesPage() const { return *resourcesPage; }

  TTimedEvent result;

private:
  TEditTimedEventGeneralPage* generalPage = nullptr;
  TEditTimedEventResourcesPage* resourcesPage = nullptr;
};

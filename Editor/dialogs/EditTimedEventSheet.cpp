/*
 * Runs the two pages of a timed event over one copy of it, `result`. Both pages hold a pointer to
 * that copy and compare with it, so it is written only after the modal loop, through a function
 * that the town event sheet shares.
 */
#include "Editor/dialogs/EditTimedEventSheet.h"

#include "Editor/dialogs/EditTimedEventResourcesPage.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"

TEditTimedEventSheet::TEditTimedEventSheet(CWnd* parent, std::uint8_t playersPresent, int formatIndex,
                                           const TTimedEvent& event)
    : TPropsSheet(EventSheetCaption(), parent), result(event) {
  generalPage = &AddOwnedPage<TEditTimedEventGeneralPage>(this, &result, playersPresent, formatIndex);
  resourcesPage = &AddOwnedPage<TEditTimedEventResourcesPage>(&result);
}

// Each page is taken separately, so an untouched one leaves its part of the event alone. For the
// resources the child dialog's own flag decides, not the page's.
void TakeTimedEventPages(const TEditTimedEventGeneralPage& general, const TEditTimedEventResourcesPage& resources,
                         TTimedEvent& event) {
  if (general.IsModified()) {
    event.name = general.name;
    event.message = general.message;
    event.appliesToHuman = general.human != 0;
    event.appliesToComputer = general.computer != 0;
    event.SetFirstDay(general.firstDay);
    event.SetRepeatInterval(general.repeatInterval);
    for (int p = 0; p < 8; ++p)
      event.SetPlayer(p, (general.players >> p & 1) != 0);
  }
  if (resources.Quantities().modified)
    event.resources = resources.Quantities().result;
}

int TEditTimedEventSheet::DoModal() {
  const int answer = TPropsSheet::DoModal();
  // The pages compare with the result and write it only now.
  TakeTimedEventPages(*generalPage, *resourcesPage, result);
  return answer;
}

#include "Editor/dialogs/EditTimedEventSheet.h"

#include "Editor/dialogs/EditTimedEventResourcesPage.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"

TEditTimedEventSheet::TEditTimedEventSheet(CWnd* parent, std::uint8_t playersPresent, int formatIndex,
                                           const TTimedEvent& event)
    : TPropsSheet(EventSheetCaption(), parent), result(event) {
  generalPage = &AddOwnedPage<TEditTimedEventGeneralPage>(this, &result, playersPresent, formatIndex);
  resourcesPage = &AddOwnedPage<TEditTimedEventResourcesPage>(&result);
}

int TEditTimedEventSheet::DoModal() {
  const int answer = TPropsSheet::DoModal();
  // The pages compare with the result and write it only now.
  if (generalPage->IsModified()) {
    const TEditTimedEventGeneralPage& page = *generalPage;
    result.name = page.name;
    result.message = page.message;
    result.appliesToHuman = page.human != 0;
    result.appliesToComputer = page.computer != 0;
    result.SetFirstDay(page.firstDay);
    result.SetRepeatInterval(page.repeatInterval);
    for (int p = 0; p < 8; ++p)
      result.SetPlayer(p, (page.players >> p & 1) != 0);
  }
  if (resourcesPage->Quantities().modified)
    result.resources = resourcesPage->Quantities().result;
  return answer;
}

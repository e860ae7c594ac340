#include "Editor/dialogs/MapSpecsSheet.h"

#include "Editor/dialogs/MapSpecsRumorsPage.h"
#include "Editor/dialogs/MapSpecsSecSkillsPage.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"

TMapSpecsSheet::TMapSpecsSheet(CWnd* parent, TGameMap* source, int specialTileFrequency)
    : TPropsSheet(MapSpecsCaption(), parent), source(source), copy(*source), specialTileFrequency(specialTileFrequency) {
  teamsPage = &AddOwnedPage<TMapSpecsTeamsPage>(source, &copy);
  rumorsPage = &AddOwnedPage<TMapSpecsRumorsPage>(source, &copy);
  secSkillsPage = &AddOwnedPage<TMapSpecsSecSkillsPage>(source, &copy);
}

int TMapSpecsSheet::DoModal() {
  int result = TPropsSheet::DoModal();
  if (result == IDOK && IsModified())
    *source = copy;
  return result;
}

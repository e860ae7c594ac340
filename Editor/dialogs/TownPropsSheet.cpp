#include "Editor/dialogs/TownPropsSheet.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/TownPropsBuildingsPage.h"
#include "Editor/dialogs/TownPropsGarrisonPage.h"
#include "Editor/dialogs/TownPropsGeneralPage.h"
#include "Editor/dialogs/TownPropsSpellsPage.h"
#include "Editor/dialogs/TownPropsTimedEventsPage.h"
#include "model/Town.h"

namespace {
constexpr int TownClass = 98;

// A player whose last town or hero leaves gets a default record, and the teams and the
// heroes' player masks are adjusted; coming back does not undo that. An owner chosen
// away and back on this sheet changes no one's presence, and the sheet has no control
// over these records: the copy keeps the map's own.
void KeepPlayerSetUp(TGameMap& copy, const TGameMap& map) {
  for (int p = 0; p < MapPlayerCount; ++p)
    if (copy.PlayerHasTownOrHero(p) != map.PlayerHasTownOrHero(p))
      return;
  copy.SetPlayers(map.GetPlayers());
  copy.SetTeams(map.GetTeams());
  for (int h = 0; h < HeroCount; ++h) {
    const std::uint8_t mask = map.GetHeroPrototype(h).GetPlayerMask();
    if (copy.GetHeroPrototype(h).GetPlayerMask() == mask)
      continue;
    THeroPrototype prototype = copy.GetHeroPrototype(h);
    prototype.SetPlayerMask(mask);
    copy.SetHeroPrototype(h, prototype);
  }
}
}  // namespace

TTownPropsSheet::TTownPropsSheet(CWnd* parent, TGameMap* map, int level, int index)
    : TPropsSheet(ClassSheetCaption(TownClass), parent), map(map), copy(*map) {
  // The pages keep pointers into the copy's town: make the copy its own first.
  if (!dynamic_cast<TTown*>(copy.GetMutableLevel(level).GetMutableObject(index)) ||
      !dynamic_cast<const TTown*>(map->GetLevel(level).GetObject(index)))
    throw TRuntimeError("The object is not a town.");
  general = &AddOwnedPage<TTownPropsGeneralPage>(this, map, &copy, level, index);
  garrison = &AddOwnedPage<TTownPropsGarrisonPage>(map, &copy, level, index);
  buildings = &AddOwnedPage<TTownPropsBuildingsPage>(map, &copy, level, index);
  spells = &AddOwnedPage<TTownPropsSpellsPage>(map, &copy, level, index);
  timedEvents = &AddOwnedPage<TTownPropsTimedEventsPage>(map, &copy, level, index);
}

TTownPropsSheet::~TTownPropsSheet() = default;

int TTownPropsSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  if (result == IDOK && IsModified()) {
    KeepPlayerSetUp(copy, *map);
    *map = copy;
  }
  return result;
}

/*
 * Runs the map specifications as a set of pages that edit one copy of the map. The constructor
 * walks the objects of each level to collect the keys of towns, heroes and monsters, then hands
 * these lists to the condition pages. DoModal writes the copy back to the source only after OK,
 * and only if something was modified.
 */
#include "Editor/dialogs/MapSpecsSheet.h"

#include "Editor/dialogs/MapSpecsArtifactsPage.h"
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"
#include "Editor/dialogs/MapSpecsGeneralPage.h"
#include "Editor/dialogs/MapSpecsLossCondPage.h"
#include "Editor/dialogs/MapSpecsRumorsPage.h"
#include "Editor/dialogs/MapSpecsSecSkillsPage.h"
#include "Editor/dialogs/MapSpecsSpellsPage.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"
#include "Editor/dialogs/MapSpecsTimedEventsPage.h"
#include "Editor/dialogs/MapSpecsVictoryCondPage.h"
#include "model/Hero.h"
#include "model/Monster.h"
#include "model/Town.h"

TMapSpecsSheet::TMapSpecsSheet(CWnd* parent, TGameMap* source, int specialTileFrequency)
    : TPropsSheet(MapSpecsCaption(), parent), source(source), copy(*source), specialTileFrequency(specialTileFrequency) {
  for (int level = 0; level < (copy.HasUnderground() ? 2 : 1); ++level) {
    const TMapLevel& objects = copy.GetLevel(level);
    const int slots = objects.GetSlotCount();
    // The object chain ends at slot 0; a chain longer than the table is broken.
    int steps = 0;
    for (int i = objects.GetFirstObject(); i > 0 && i < slots && steps < slots; i = objects.GetNextObject(i), ++steps) {
      const TGameObject* object = objects.GetObject(i);
      const TObjectKey key{level == 1, i};
      if (const auto* town = dynamic_cast<const TTown*>(object)) {
        towns.push_back(key);
        // A town with a held hero appears in both lists under the same key, so whoever shows the
        // hero list has to ask for the hero's text instead of the town's.
        if (town->GetHeldHero())
          heroes.push_back(key);
      } else if (dynamic_cast<const TBasicHero*>(object)) {
        heroes.push_back(key);
      } else if (dynamic_cast<const TMonster*>(object)) {
        monsters.push_back(key);
      }
    }
  }
  // The pages come after the walk because the condition pages receive the finished key lists. All
  // of them share the address of `copy`, so they see each other's stored changes.
  generalPage = &AddOwnedPage<TMapSpecsGeneralPage>(source, &copy, specialTileFrequency);
  playerSpecsPage = &AddOwnedPage<TMapSpecsPlayerSpecsPage>(this, source, &copy);
  teamsPage = &AddOwnedPage<TMapSpecsTeamsPage>(source, &copy);
  rumorsPage = &AddOwnedPage<TMapSpecsRumorsPage>(source, &copy);
  timedEventsPage = &AddOwnedPage<TMapSpecsTimedEventsPage>(source, &copy);
  victoryCondPage = &AddOwnedPage<TMapSpecsVictoryCondPage>(source, &copy, towns, heroes, monsters);
  lossCondPage = &AddOwnedPage<TMapSpecsLossCondPage>(source, &copy, towns, heroes);
  availableHeroesPage = &AddOwnedPage<TMapSpecsAvailableHeroesPage>(source, &copy);
  artifactsPage = &AddOwnedPage<TMapSpecsArtifactsPage>(source, &copy);
  spellsPage = &AddOwnedPage<TMapSpecsSpellsPage>(source, &copy);
  secSkillsPage = &AddOwnedPage<TMapSpecsSecSkillsPage>(source, &copy);
}

int TMapSpecsSheet::DoModal() {
  int result = TPropsSheet::DoModal();
  // Must precede the assignment below, or what it applies to the copy would not reach the source.
  // Any result other than IDOK skips both steps.
  if (result == IDOK)
    generalPage->ApplyEditionAndLevels();
  if (result == IDOK && IsModified())
    *source = copy;
  return result;
}

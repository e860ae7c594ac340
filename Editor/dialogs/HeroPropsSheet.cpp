/*
 * Shows the properties of a random hero, a specific hero or a prisoner and stores the result in
 * the map. The sheet copies the whole map, finds the hero in both maps, and hands the pages the
 * received hero to compare with and the copy to write to. Derived constructors add their own pages
 * first and then call AddCommonPages. Opening the sheet makes all pages, after which heroes with
 * an identity load their prototype's values as defaults. DoModal replaces the received map only
 * after OK with a change.
 */
#include "Editor/dialogs/HeroPropsSheet.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"

namespace {

// Object class numbers, used here only to look up the name in the sheet's caption.
constexpr int RandomHeroClass = 70;
constexpr int HeroClass = 34;
constexpr int PrisonClass = 62;

// The caption names the kind of hero, also for a hero standing in a town.
std::string HeroSheetCaption(int objectClass) {
  return FormatCString(EditorText::Shared<6>.c_str(), GetObjectClassName(objectClass).c_str());
}

} // namespace

THeroPropsSheet::THeroPropsSheet(const std::string& caption, CWnd* parent, TGameMap* map, int level, int index)
    : THeroSheetMapCopy(*map), TPropsSheet(caption, parent), received(map), level(level), index(index),
      receivedHero(FindEditedHero(static_cast<const TGameMap&>(*map), level, index)),
      copyHero(FindEditedHero(copy, level, index)) {
  // The same level and index must lead to a hero in both maps, since the pages use both pointers
  // without checking them.
  if (!receivedHero || !copyHero)
    throw TRuntimeError();
}

void THeroPropsSheet::AddCommonPages(bool randomChoices) {
  const int format = copy.GetFormat();
  creatures = &AddOwnedPage<THeroPropsCreaturesPage>(static_cast<THeroPropsCreaturesPageParentSheet*>(this),
                                                     receivedHero, copyHero, format, randomChoices);
  priSkills = &AddOwnedPage<THeroPropsPriSkillsPage>(receivedHero, copyHero, format);
  secSkills = &AddOwnedPage<THeroPropsSecSkillsPage>(receivedHero, copyHero);
  artifacts = &AddOwnedPage<THeroPropsArtifactsPage>(receivedHero, copyHero, format);
  spells = &AddOwnedPage<THeroPropsSpellsPage>(receivedHero, copyHero, format);
}

bool THeroPropsSheet::OnInitDialog() {
  TPropsSheet::OnInitDialog();
  // Every page is made now, so that OK applies them all, shown or not.
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(spells), static_cast<CPropertyPage*>(artifacts),
                              static_cast<CPropertyPage*>(secSkills), static_cast<CPropertyPage*>(priSkills),
                              static_cast<CPropertyPage*>(creatures)})
    SetActivePage(page);
  // Comes last so that the sheet is left on its general page, which both versions of
  // ActivateOwnPages activate at their end.
  ActivateOwnPages();
  return true;
}

// Runs when the sheet of a hero with an identity opens, and again from OnHeroChanged. An id that
// is not valid leaves the former defaults in place.
void THeroPropsSheet::LoadDefaults(int heroId) {
  if (!IsValidHeroId(heroId))
    return;
  const THeroPrototype& prototype = copy.GetHeroPrototype(heroId);
  // Only heroes with an identity have a biography page; for another sheet the cast gives null.
  if (auto* identified = dynamic_cast<TIdentifiedHeroPropsSheet*>(this))
    identified->BiographyPage().SetDefaultBiography(prototype.GetBiography());
  priSkills->SetDefaultPrimarySkills(prototype.GetPrimarySkills());
  secSkills->SetDefaultSecondarySkills(prototype.GetSecondarySkills());
  artifacts->SetDefaultArtifacts(prototype.GetArtifacts());
  spells->SetDefaultSpells(prototype.GetSpells());
}

int THeroPropsSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  if (result == IDOK && IsModified())
    *received = copy;
  return result;
}

// ---- Random hero

TRandomHeroPropsSheet::TRandomHeroPropsSheet(CWnd* parent, TGameMap* map, int level, int index, bool openedFromMap)
    : THeroPropsSheet(HeroSheetCaption(RandomHeroClass), parent, map, level, index) {
  general = &AddOwnedPage<TRandomHeroPropsGeneralPage>(received, &copy, level, index, openedFromMap);
  AddCommonPages(true);
}

void TRandomHeroPropsSheet::ActivateOwnPages() { SetActivePage(general); }

// ---- Heroes with an identity

TIdentifiedHeroPropsSheet::TIdentifiedHeroPropsSheet(int objectClass, CWnd* parent, TGameMap* map, int level,
                                                     int index)
    : THeroPropsSheet(HeroSheetCaption(objectClass), parent, map, level, index) {}

void TIdentifiedHeroPropsSheet::ActivateOwnPages() {
  SetActivePage(biography);
  SetActivePage(general);
}

bool TIdentifiedHeroPropsSheet::OnInitDialog() {
  // Must come before LoadDefaults: it makes the pages, and the primary skills page clears its
  // default while being made.
  THeroPropsSheet::OnInitDialog();
  // The reference cast throws std::bad_cast if the hero has no identity.
  LoadDefaults(dynamic_cast<const TIdentifiedHero&>(*copyHero).GetHeroId());
  return true;
}

TNonRandomHeroPropsSheet::TNonRandomHeroPropsSheet(CWnd* parent, TGameMap* map, int level, int index,
                                                   bool openedFromMap)
    : TIdentifiedHeroPropsSheet(HeroClass, parent, map, level, index) {
  // Pages are added in the order general, biography, creatures, primary skills, secondary skills,
  // artifacts, spells.
  general = &AddOwnedPage<TNonRandomHeroPropsGeneralPage>(static_cast<TIdentifiedHeroPropsGeneralPageParentSheet*>(this),
                                                          received, &copy, level, index, openedFromMap);
  biography = &AddOwnedPage<THeroPropsBiographyPage>(receivedHero, copyHero, copy.GetFormat());
  AddCommonPages(false);
}

TPrisonPropsSheet::TPrisonPropsSheet(CWnd* parent, TGameMap* map, int level, int index)
    : TIdentifiedHeroPropsSheet(PrisonClass, parent, map, level, index) {
  general = &AddOwnedPage<TPrisonPropsGeneralPage>(static_cast<TIdentifiedHeroPropsGeneralPageParentSheet*>(this),
                                                   received, &copy, level, index);
  biography = &AddOwnedPage<THeroPropsBiographyPage>(receivedHero, copyHero, copy.GetFormat());
  AddCommonPages(false);
}

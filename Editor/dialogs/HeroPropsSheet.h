#pragma once
// The property sheets of heroes on the map (or visiting a town): a random hero,
// a specific hero and a prisoner. They edit a copy of the map that replaces the
// received one on OK with a change.
#include "Editor/dialogs/HeroPropsGeneralPage.h"
#include "Editor/dialogs/HeroPropsPages.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"

// The copy lives in a base before the sheet, so that the pages go before it.
struct THeroSheetMapCopy {
  explicit THeroSheetMapCopy(const TGameMap& map) : copy(map) {}
  TGameMap copy;
};

class THeroPropsSheet : protected THeroSheetMapCopy, public TPropsSheet, public THeroPropsCreaturesPageParentSheet {
public:
  // On OK with a change, the copy replaces the received map.
  int DoModal() override;
  bool OnInitDialog() override;

  void EnableOK() override { CountedEnableOK(); }
  void DisableOK() override { CountedDisableOK(); }

  const TGameMap& GetCopy() const { return copy; }
  THeroPropsCreaturesPage& CreaturesPage() const { return *creatures; }
  THeroPropsPriSkillsPage& PriSkillsPage() const { return *priSkills; }
  THeroPropsSecSkillsPage& SecSkillsPage() const { return *secSkills; }
  THeroPropsArtifactsPage& ArtifactsPage() const { return *artifacts; }
  THeroPropsSpellsPage& SpellsPage() const { return *spells; }

protected:
  THeroPropsSheet(const std::string& caption, CWnd* parent, TGameMap* map, int level, int index);
  // The five pages every hero has, after the derived sheet's own.
  void AddCommonPages(bool randomChoices);
  // The biography and general pages made active last, after the common ones.
  virtual void ActivateOwnPages() = 0;
  // The prototype's values as the pages' defaults (specific heroes and prisoners).
  void LoadDefaults(int heroId);

  TGameMap* received;
  int level;
  int index;
  const THero* receivedHero;
  THero* copyHero;

private:
  THeroPropsCreaturesPage* creatures = nullptr;
  THeroPropsPriSkillsPage* priSkills = nullptr;
  THeroPropsSecSkillsPage* secSkills = nullptr;
  THeroPropsArtifactsPage* artifacts = nullptr;
  THeroPropsSpellsPage* spells = nullptr;
};

class TRandomHeroPropsSheet : public THeroPropsSheet {
public:
  TRandomHeroPropsSheet(CWnd* parent, TGameMap* map, int level, int index, bool openedFromMap);
  TRandomHeroPropsGeneralPage& GeneralPage() const { return *general; }

protected:
  void ActivateOwnPages() override;

private:
  TRandomHeroPropsGeneralPage* general = nullptr;
};

// The specific hero's and the prisoner's sheets: a general page that chooses
// the hero, and a biography page.
class TIdentifiedHeroPropsSheet : public THeroPropsSheet, public TIdentifiedHeroPropsGeneralPageParentSheet {
public:
  bool OnInitDialog() override;
  void EnableOK() override { THeroPropsSheet::EnableOK(); }
  void DisableOK() override { THeroPropsSheet::DisableOK(); }
  void OnHeroChanged(int heroId) override { LoadDefaults(heroId); }

  TIdentifiedHeroPropsGeneralPage& GeneralPage() const { return *general; }
  THeroPropsBiographyPage& BiographyPage() const { return *biography; }

protected:
  TIdentifiedHeroPropsSheet(int objectClass, CWnd* parent, TGameMap* map, int level, int index);
  void ActivateOwnPages() override;

  TIdentifiedHeroPropsGeneralPage* general = nullptr;
  THeroPropsBiographyPage* biography = nullptr;
};

class TNonRandomHeroPropsSheet : public TIdentifiedHeroPropsSheet {
public:
  TNonRandomHeroPropsSheet(CWnd* parent, TGameMap* map, int level, int index, bool openedFromMap);
};

class TPrisonPropsSheet : public TIdentifiedHeroPropsSheet {
public:
  TPrisonPropsSheet(CWnd* parent, TGameMap* map, int level, int index);
};

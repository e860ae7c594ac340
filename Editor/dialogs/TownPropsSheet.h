#pragma once
// A town on the map, random towns too. The pages edit the sheet's own copy of
// the map; OK with a change gives the copy to the map handed in.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"

class TTownPropsGeneralPage;
class TTownPropsGarrisonPage;
class TTownPropsBuildingsPage;
class TTownPropsSpellsPage;
class TTownPropsTimedEventsPage;

// The general page holds OK while a custom name is blank (the simple form).
using TTownPropsGeneralPageParentSheet = TParentSheet;

class TTownPropsSheet : public TPropsSheet, public TTownPropsGeneralPageParentSheet {
public:
  TTownPropsSheet(CWnd* parent, TGameMap* map, int level, int index);
  ~TTownPropsSheet() override;

  int DoModal() override;
  void EnableOK() override { SimpleEnableOK(); }
  void DisableOK() override { SimpleDisableOK(); }

  const TGameMap& GetCopy() const { return copy; }
  TTownPropsGeneralPage& GeneralPage() const { return *general; }
  TTownPropsGarrisonPage& GarrisonPage() const { return *garrison; }
  TTownPropsBuildingsPage& BuildingsPage() const { return *buildings; }
  TTownPropsSpellsPage& SpellsPage() const { return *spells; }
  TTownPropsTimedEventsPage& TimedEventsPage() const { return *timedEvents; }

private:
  TGameMap* map;
  TGameMap copy;
  TTownPropsGeneralPage* general = nullptr;
  TTownPropsGarrisonPage* garrison = nullptr;
  TTownPropsBuildingsPage* buildings = nullptr;
  TTownPropsSpellsPage* spells = nullptr;
  TTownPropsTimedEventsPage* timedEvents = nullptr;
};

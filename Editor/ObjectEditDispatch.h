#pragma once
// How a double-click edits an object: the edit context that opens the property
// dialog or sheet of the object's kind on the view's copy of the map.
#include "Editor/GUIGameObject.h"

#include <cstdint>

class CWnd;

class TObjectEditDispatch : public TGUIGameObject::TEditContext {
public:
  explicit TObjectEditDispatch(CWnd* parent) : parent(parent) {}

  // Opens the editor of the object at `index` of the copy's level; true when the
  // copy (or the object in it) changed.
  bool EditObject(TGameMap& copy, std::uint8_t level, int index);

  bool EditWitchHut(TWitchHut&, TGameMap&, bool level, int index) override;
  bool EditQuestGuard(TQuestGuard&, TGameMap&, bool level, int index) override;
  bool EditRandomlyLeveledGenerator(TRandomlyLeveledGenerator&, TGameMap&, bool level, int index) override;
  bool EditRandomlyAlignedGenerator(TRandomlyAlignedGenerator&, TGameMap&, bool level, int index) override;
  bool EditRandomGenerator(TRandomGenerator&, TGameMap&, bool level, int index) override;
  bool EditShrine(TShrine&, TGameMap&, bool level, int index) override;
  bool EditHolyGrail(THolyGrail&, TGameMap&, bool level, int index) override;
  bool EditSeersHut(TSeersHut&, TGameMap&, bool level, int index) override;
  bool EditScholar(TScholar&, TGameMap&, bool level, int index) override;
  bool EditBlackBox(TBlackBox&, TGameMap&, bool level, int index) override;
  bool EditResource(TGameResource&, TGameMap&, bool level, int index) override;
  bool EditSpellScroll(TSpellScroll&, TGameMap&, bool level, int index) override;
  bool EditArtifact(TGameArtifact&, TGameMap&, bool level, int index) override;
  bool EditSign(TSign&, TGameMap&, bool level, int index) override;
  bool EditGarrison(TGarrison&, TGameMap&, bool level, int index) override;
  bool EditAbandonedMine(TAbandonedMine&, TGameMap&, bool level, int index) override;
  bool EditFlaggableObject(TFlaggableObject&, TGameMap&, bool level, int index) override;
  bool EditMonster(TMonster&, TGameMap&, bool level, int index) override;
  bool EditEvent(TEvent&, TGameMap&, bool level, int index) override;
  bool EditTown(TTown&, TGameMap&, bool level, int index) override;
  bool EditPrison(TPrison&, TGameMap&, bool level, int index) override;
  bool EditRandomHero(TRandomHero&, TGameMap&, bool level, int index) override;
  bool EditNonRandomHero(TNonRandomHero&, TGameMap&, bool level, int index) override;
  bool EditHeroPlaceholder(THeroPlaceholder&, TGameMap&, bool level, int index) override;
  bool EditGenericObject(TGameObject&, TGameMap&, bool level, int index) override;

private:
  CWnd* parent;
};

// Installs the dispatch as the views' object editor.
void InstallObjectEditDispatch();

// One slot per kind of object. A slot whose editor is not part of the program yet
// names it in a comment and opens the plain dialog meanwhile; wiring it in is a
// matter of replacing that slot's body with the line in its comment.
#include "Editor/ObjectEditDispatch.h"

#include "Editor/MapView.h"
#include "Editor/dialogs/ObjectPropsDlg.h"

#include <bitset>
#include <utility>

namespace {

// Object-style and map-style dialogs report through their changed flag, sheets
// through IsModified; the result is read before the editor goes.
template <class TDialog, class... Args>
bool RunDialog(Args&&... args) {
  TDialog dialog(std::forward<Args>(args)...);
  dialog.DoModal();
  return dialog.changed;
}

template <class TSheet, class... Args>
[[maybe_unused]] bool RunSheet(Args&&... args) {
  TSheet sheet(std::forward<Args>(args)...);
  sheet.DoModal();
  return sheet.IsModified();
}

// The mines that carry no owner flag: the abandoned ones and beyond.
bool IsUnflaggedMine(const TGameObject& object) {
  int objectClass = object.GetObjectClass();
  return (objectClass == 53 || objectClass == 220) && object.GetObjectSubclass() >= 7;
}

} // namespace

bool TObjectEditDispatch::EditObject(TGameMap& copy, std::uint8_t level, int index) {
  auto* object = dynamic_cast<TGUIGameObject*>(copy.GetMutableObject(level != 0, index));
  if (!object)
    return false;
  return object->Edit(*this, copy, level != 0, index);
}

bool TObjectEditDispatch::EditWitchHut(TWitchHut& object, TGameMap& map, bool level, int index) {
  // RunDialog<TWitchHutPropsDlg>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditQuestGuard(TQuestGuard& object, TGameMap& map, bool level, int index) {
  // RunDialog<TQuestGuardPropsDlg>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditRandomlyLeveledGenerator(TRandomlyLeveledGenerator& object, TGameMap& map, bool level,
                                                       int index) {
  // RunDialog<TRandomlyLeveledGeneratorPropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditRandomlyAlignedGenerator(TRandomlyAlignedGenerator& object, TGameMap& map, bool level,
                                                       int index) {
  // RunDialog<TRandomlyAlignedGeneratorPropsDlg>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditRandomGenerator(TRandomGenerator& object, TGameMap& map, bool level, int index) {
  // RunDialog<TRandomGeneratorPropsDlg>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditShrine(TShrine& object, TGameMap& map, bool level, int index) {
  // RunDialog<TShrinePropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditHolyGrail(THolyGrail& object, TGameMap& map, bool level, int index) {
  // RunDialog<THolyGrailPropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditSeersHut(TSeersHut& object, TGameMap& map, bool level, int index) {
  // RunDialog<TSeersHutPropsDlg>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditScholar(TScholar& object, TGameMap& map, bool level, int index) {
  // RunDialog<TScholarPropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditBlackBox(TBlackBox& object, TGameMap& map, bool level, int index) {
  // RunSheet<TBlackBoxPropsSheet>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditResource(TGameResource& object, TGameMap& map, bool level, int index) {
  // RunSheet<TResourcePropsSheet>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditSpellScroll(TSpellScroll& object, TGameMap& map, bool level, int index) {
  // RunSheet<TSpellScrollPropsSheet>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditArtifact(TGameArtifact& object, TGameMap& map, bool level, int index) {
  // RunSheet<TArtifactPropsSheet>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditSign(TSign& object, TGameMap& map, bool level, int index) {
  // RunDialog<TSignPropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditGarrison(TGarrison& object, TGameMap& map, bool level, int index) {
  // RunDialog<TGarrisonPropsDlg>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditAbandonedMine(TAbandonedMine& object, TGameMap& map, bool level, int index) {
  // RunDialog<TAbandonedMinePropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditFlaggableObject(TFlaggableObject& object, TGameMap& map, bool level, int index) {
  if (IsUnflaggedMine(object))
    return EditGenericObject(object, map, level, index);
  // RunDialog<TFlaggablePropsDlg>(parent, object)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditMonster(TMonster& object, TGameMap& map, bool level, int index) {
  // RunSheet<TMonsterPropsSheet>(parent, object, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditEvent(TEvent& object, TGameMap& map, bool level, int index) {
  // Whether each player owns a town or hero as the sheet opens.
  std::bitset<8> players;
  for (int i = 0; i < 8; ++i)
    players[static_cast<std::size_t>(i)] = map.PlayerHasTownOrHero(i);
  // RunSheet<TEventPropsSheet>(parent, object, players, map.GetFormat())
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditTown(TTown& object, TGameMap& map, bool level, int index) {
  // RunSheet<TTownPropsSheet>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditPrison(TPrison& object, TGameMap& map, bool level, int index) {
  // RunSheet<TPrisonPropsSheet>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditRandomHero(TRandomHero& object, TGameMap& map, bool level, int index) {
  // Opened from the map, not from the map specifications.
  // RunSheet<TRandomHeroPropsSheet>(parent, &map, level ? 1 : 0, index, true)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditNonRandomHero(TNonRandomHero& object, TGameMap& map, bool level, int index) {
  // RunSheet<TNonRandomHeroPropsSheet>(parent, &map, level ? 1 : 0, index, true)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditHeroPlaceholder(THeroPlaceholder& object, TGameMap& map, bool level, int index) {
  // RunDialog<THeroPlaceholderPropsDlg>(parent, &map, level ? 1 : 0, index)
  return EditGenericObject(object, map, level, index);
}

bool TObjectEditDispatch::EditGenericObject(TGameObject& object, TGameMap&, bool, int) {
  RunDialog<TObjectPropsDlg>(parent, object);
  return false;
}

void InstallObjectEditDispatch() {
  TMapView::SetObjectEditor([](CWnd* parent, TGameMap& copy, std::uint8_t level, int index) {
    return TObjectEditDispatch(parent).EditObject(copy, level, index);
  });
}

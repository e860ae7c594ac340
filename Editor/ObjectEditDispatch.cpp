// One slot per kind of object, each opening that kind's property editor; kinds
// without one of their own get the plain dialog.
#include "Editor/ObjectEditDispatch.h"

#include "Editor/MapView.h"
#include "Editor/dialogs/AbandonedMinePropsDlg.h"
#include "Editor/dialogs/ArtifactPropsSheet.h"
#include "Editor/dialogs/BlackBoxPropsSheet.h"
#include "Editor/dialogs/EventPropsSheet.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "Editor/dialogs/GarrisonPropsDlg.h"
#include "Editor/dialogs/HeroPlaceholderPropsDlg.h"
#include "Editor/dialogs/HeroPropsSheet.h"
#include "Editor/dialogs/HolyGrailPropsDlg.h"
#include "Editor/dialogs/MonsterPropsSheet.h"
#include "Editor/dialogs/QuestLocationPropsDlg.h"
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"
#include "Editor/dialogs/ResourcePropsSheet.h"
#include "Editor/dialogs/ScholarPropsDlg.h"
#include "Editor/dialogs/ShrinePropsDlg.h"
#include "Editor/dialogs/SignPropsDlg.h"
#include "Editor/dialogs/SpellScrollPropsSheet.h"
#include "Editor/dialogs/TownPropsSheet.h"
#include "Editor/dialogs/WitchHutPropsDlg.h"
#include "Editor/dialogs/ObjectPropsDlg.h"

#include <bitset>
#include <utility>

namespace {

// Dialogs report a change through their modified flag or IsModified, sheets
// through IsModified; the result is read before the editor goes.
template <class T>
bool WasModified(const T& editor) {
  // The first test that compiles for T wins, so an editor with both IsModified and a modified flag
  // is asked through the function. A type with neither must have a member named changed, or the
  // call does not compile.
  if constexpr (requires { editor.IsModified(); })
    return editor.IsModified();
  else if constexpr (requires { editor.modified; })
    return editor.modified;
  else
    return editor.changed;
}

// DoModal's result is dropped on purpose: whether something changed is answered by the editor
// object, not by the button that closed it. Forwarding keeps lvalue arguments as references, so a
// dialog given an object by reference works on that object and not on a temporary copy.
template <class TDialog, class... Args>
bool RunDialog(Args&&... args) {
  TDialog dialog(std::forward<Args>(args)...);
  dialog.DoModal();
  return WasModified(dialog);
}

// Like RunDialog, but without the fallback to a flag: a sheet type lacking IsModified is refused
// at compile time.
template <class TSheet, class... Args>
bool RunSheet(Args&&... args) {
  TSheet sheet(std::forward<Args>(args)...);
  sheet.DoModal();
  return sheet.IsModified();
}

// The mines that carry no owner flag: the abandoned ones and beyond.
bool IsUnflaggedMine(const TGameObject& object) {
  // Both conditions are needed, as a subclass number means something only within its class: class
  // 53 with subclass 6 still counts as flagged, with subclass 7 it does not, and another class
  // with subclass 7 is not a mine at all.
  int objectClass = object.GetObjectClass();
  return (objectClass == 53 || objectClass == 220) && object.GetObjectSubclass() >= 7;
}

} // namespace

bool TObjectEditDispatch::EditObject(TGameMap& copy, std::uint8_t level, int index) {
  // Any nonzero level becomes true. The cast gives null both for a missing object and for one that
  // is not a TGUIGameObject, and either case reports that nothing changed.
  auto* object = dynamic_cast<TGUIGameObject*>(copy.GetMutableObject(level != 0, index));
  if (!object)
    return false;
  // Double dispatch: the object receives this dispatcher as its edit context, so its own type
  // selects the Edit method below and no switch over object classes is needed.
  return object->Edit(*this, copy, level != 0, index);
}

bool TObjectEditDispatch::EditWitchHut(TWitchHut& object, TGameMap& map, bool /*level*/, int /*index*/) {
  // Editors that work on the object alone get its address within the copied map, and with it the
  // map's format where they need that too.
  return RunDialog<TWitchHutPropsDlg>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditQuestGuard(TQuestGuard& /*object*/, TGameMap& map, bool level, int index) {
  // This kind of editor gets the map and the object's place instead of the object itself, which is
  // why the object parameter stays unused. The level turns back from a bool into the number 0 or
  // 1.
  return RunDialog<TQuestGuardPropsDlg>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditRandomlyLeveledGenerator(TRandomlyLeveledGenerator& object, TGameMap& /*map*/, bool /*level*/,
                                                       int /*index*/) {
  return RunDialog<TRandomlyLeveledGeneratorPropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditRandomlyAlignedGenerator(TRandomlyAlignedGenerator& /*object*/, TGameMap& map, bool level,
                                                       int index) {
  return RunDialog<TRandomlyAlignedGeneratorPropsDlg>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditRandomGenerator(TRandomGenerator& /*object*/, TGameMap& map, bool level, int index) {
  return RunDialog<TRandomGeneratorPropsDlg>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditShrine(TShrine& object, TGameMap& /*map*/, bool /*level*/, int /*index*/) {
  return RunDialog<TShrinePropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditHolyGrail(THolyGrail& object, TGameMap& /*map*/, bool /*level*/, int /*index*/) {
  return RunDialog<THolyGrailPropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditSeersHut(TSeersHut& /*object*/, TGameMap& map, bool level, int index) {
  return RunDialog<TSeersHutPropsDlg>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditScholar(TScholar& object, TGameMap& /*map*/, bool /*level*/, int /*index*/) {
  return RunDialog<TScholarPropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditBlackBox(TBlackBox& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunSheet<TBlackBoxPropsSheet>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditResource(TGameResource& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunSheet<TResourcePropsSheet>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditSpellScroll(TSpellScroll& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunSheet<TSpellScrollPropsSheet>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditArtifact(TGameArtifact& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunSheet<TArtifactPropsSheet>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditSign(TSign& object, TGameMap& /*map*/, bool /*level*/, int /*index*/) {
  return RunDialog<TSignPropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditGarrison(TGarrison& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunDialog<TGarrisonPropsDlg>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditAbandonedMine(TAbandonedMine& object, TGameMap& /*map*/, bool /*level*/, int /*index*/) {
  return RunDialog<TAbandonedMinePropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditFlaggableObject(TFlaggableObject& object, TGameMap& map, bool level, int index) {
  // The test has to come before the flag dialog opens, since these mines arrive here as flaggable
  // objects too. They take the generic route, and so report no change.
  if (IsUnflaggedMine(object))
    return EditGenericObject(object, map, level, index);
  return RunDialog<TFlaggablePropsDlg>(parent, &object);
}

bool TObjectEditDispatch::EditMonster(TMonster& object, TGameMap& map, bool /*level*/, int /*index*/) {
  return RunSheet<TMonsterPropsSheet>(parent, &object, map.GetFormat());
}

bool TObjectEditDispatch::EditEvent(TEvent& object, TGameMap& map, bool /*level*/, int /*index*/) {
  // Whether each player owns a town or hero as the sheet opens.
  std::bitset<8> players;
  // Bit i stands for player i, 0 to 7. The sheet gets the address of this local set, which stays
  // valid because RunSheet returns only after the modal sheet has closed.
  for (int i = 0; i < 8; ++i)
    players[static_cast<std::size_t>(i)] = map.PlayerHasTownOrHero(i);
  return RunSheet<TEventPropsSheet>(parent, &object, &players, map.GetFormat());
}

bool TObjectEditDispatch::EditTown(TTown& /*object*/, TGameMap& map, bool level, int index) {
  return RunSheet<TTownPropsSheet>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditPrison(TPrison& /*object*/, TGameMap& map, bool level, int index) {
  return RunSheet<TPrisonPropsSheet>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditRandomHero(TRandomHero& /*object*/, TGameMap& map, bool level, int index) {
  // Opened from the map, not from the map specifications.
  return RunSheet<TRandomHeroPropsSheet>(parent, &map, level ? 1 : 0, index, true);
}

bool TObjectEditDispatch::EditNonRandomHero(TNonRandomHero& /*object*/, TGameMap& map, bool level, int index) {
  // The closing true has the same meaning as for the random hero: the sheet was opened from the
  // map.
  return RunSheet<TNonRandomHeroPropsSheet>(parent, &map, level ? 1 : 0, index, true);
}

bool TObjectEditDispatch::EditHeroPlaceholder(THeroPlaceholder& /*object*/, TGameMap& map, bool level, int index) {
  return RunDialog<THeroPlaceholderPropsDlg>(parent, &map, level ? 1 : 0, index);
}

bool TObjectEditDispatch::EditGenericObject(TGameObject& object, TGameMap&, bool, int) {
  // The answer is thrown away and false returned, so the caller sees an unchanged map whatever
  // happens in the plain dialog. The dialog type still has to satisfy WasModified, because
  // RunDialog calls it.
  RunDialog<TObjectPropsDlg>(parent, object);
  return false;
}

void InstallObjectEditDispatch() {
  // The lambda captures nothing; each edit builds its own dispatcher around the parent it is
  // given. That temporary lives until EditObject has returned, so no parent pointer is kept
  // between edits.
  TMapView::SetObjectEditor([](CWnd* parent, TGameMap& copy, std::uint8_t level, int index) {
    return TObjectEditDispatch(parent).EditObject(copy, level, index);
  });
}

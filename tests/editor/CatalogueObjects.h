#pragma once
// New objects of the loaded catalogue for the tests that need an object of a given
// editor class, whichever catalogue type makes it.
#include <exception>
#include <memory>

#include "model/GameMap.h"
#include "model/ObjectType.h"

// Offers take each new object of dynamic type C that the map makes for owner, in
// catalogue order, until take keeps one (answers true); whether one was kept. Types
// the map's rules refuse are passed over.
template <class C, class Take>
bool TakeCatalogueObject(const TGameMap& map, int owner, Take take) {
  for (const TObjectType& type : EditorObjectTypes) {
    if (!map.CanCreateObject(type, owner))
      continue;
    TGameMap::TObjectPtr object;
    try {
      object = map.CreateObject(type, owner);
    } catch (const std::exception&) {
      continue;  // refused by the map's rules (no hero left for a prison)
    }
    if (dynamic_cast<C*>(object.get()) && take(object))
      return true;
  }
  return false;
}

/*
 * Runs eight area functions in a fixed order, each handed the same data set to fill.
 */
#include "tools/gamedata/DataAreas.h"

namespace gamedata {

void AddMapEditorTables(TDataSet& data) {
  AddResourceDefaults(data);
  AddEditorTexts(data);
  AddEditorCommandTexts(data);
  AddTileSprites(data);
  AddGameTables(data);
  AddHeroTables(data);
  AddObjectCatalogue(data);
  AddObjectTables(data);
}

} // namespace gamedata

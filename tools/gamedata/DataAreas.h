#pragma once
// One function per area of the demo data set; the generator calls each in turn.
#include "tools/gamedata/DataSet.h"

namespace gamedata {

// Stand-ins the resource library falls back on: default palette, picture, shape and sprite.
void AddResourceDefaults(TDataSet& data);
// The editor's user-interface texts, "ZEditr.txt".
void AddEditorTexts(TDataSet& data);
// Terrain, river and road tile sprites and the game palette "game.pal".
void AddTileSprites(TDataSet& data);

} // namespace gamedata

#pragma once
// One function per area of the demo data set; the generator calls each in turn.
#include "tools/gamedata/DataSet.h"

namespace gamedata {

// Stand-ins the resource library falls back on: default palette, picture, shape and sprite.
void AddResourceDefaults(TDataSet& data);
// The editor's user-interface texts, "ZEditr.txt".
void AddEditorTexts(TDataSet& data);
// Status-bar prompts and tool tips of the map editor's commands, "editrcmd.txt".
void AddEditorCommandTexts(TDataSet& data);
// Terrain, river and road tile sprites and the game palette "game.pal".
void AddTileSprites(TDataSet& data);
// The game tables: object classes, artifacts, creatures, player colours, spells, skill
// levels, directions, primary skills and resource types.
void AddGameTables(TDataSet& data);
// Secondary skills, hero classes, heroes, hero object types and biographies.
void AddHeroTables(TDataSet& data);
// The editor's object catalogue, the map writer's templates, and the object sprites.
void AddObjectCatalogue(TDataSet& data);
// Name tables of the map objects, town types, buildings and dwellings.
void AddObjectTables(TDataSet& data);
// Every area above, in that order: what the map editor reads at start-up but its
// object sprites.
void AddMapEditorTables(TDataSet& data);
// The campaign editor's text tables and lists ("ZCmpEdtr.txt", "camptext.txt", ...).
void AddCampaignEditorTexts(TDataSet& data);
// The campaign editor's pictures: region map backgrounds and regions, movie stills.
void AddCampaignPictures(TDataSet& data);
// The random map generator's templates and obstacle weights.
void AddRandomMapTables(TDataSet& data);
// The map editor's flag and town sprites.
void AddEditorObjectSprites(TDataSet& data);
// The 163 large hero portraits of the hero general pages.
void AddHeroPortraits(TDataSet& data);
// The default messages of quest guards and seer's huts, "SeerHut.txt".
void AddQuestMessages(TDataSet& data);

} // namespace gamedata

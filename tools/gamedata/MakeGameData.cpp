// Writes the demo data set into the folder given on the command line.
#include <cstdio>
#include <exception>

#include "tools/gamedata/DataAreas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gamedata DATA-FOLDER\n");
    return 2;
  }
  // An exception from any step skips the rest, so Write runs only after every area has been added.
  // The exit code is then 1, while a wrong argument count gives 2.
  try {
    gamedata::TDataSet data;
    gamedata::AddMapEditorTables(data);
    gamedata::AddCampaignEditorTexts(data);
    gamedata::AddCampaignPictures(data);
    gamedata::AddRandomMapTables(data);
    gamedata::AddEditorObjectSprites(data);
    gamedata::AddHeroPortraits(data);
    gamedata::AddQuestMessages(data);
    data.Write(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_gamedata: %s\n", e.what());
    return 1;
  }
  return 0;
}

#pragma once
// The demo object catalogue: the editor's "ZEObjts.txt", the map writer's templates
// "objtmplt.txt", and for every sprite the catalogues name a generated sprite (.def)
// and its shape (.msg). Every class the editor places has types; classes whose
// subclass names something in a table have one type per entry the editor offers.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/DataSet.h"

namespace gamedata {

// One catalogue record and what its sprite and shape are made from. Tile sets are
// 48-bit sets over the 8 x 6 block ending at the object's position (bit 47).
struct TCatalogueEntry {
  std::string def;
  int width = 1;
  int height = 1;
  std::uint64_t covered = 0;
  std::uint64_t blocked = 0;  // covered tiles that cannot be walked over
  std::uint64_t trigger = 0;  // within blocked
  std::uint64_t overlap = 0;
  unsigned terrains = 0;
  unsigned editorTerrains = 0;
  int objectClass = 0;
  int objectSubclass = 0;
  int group = 0;
  bool overlay = false;
  int frames = 1;
};

// The tile dx columns left of and dy rows above the position.
constexpr std::uint64_t TileBit(int dx, int dy) { return std::uint64_t(1) << (47 - 8 * dy - dx); }

std::vector<TCatalogueEntry> EditorCatalogue();
std::vector<TCatalogueEntry> TemplateCatalogue();
// Records 0-17: a hero of each class (class 34); record 18: the class-less random hero.
std::vector<TCatalogueEntry> HeroCatalogue();

// A catalogue file: the record count, then one line per record.
std::string CatalogueFile(const std::vector<TCatalogueEntry>& entries);
std::string CatalogueLine(const TCatalogueEntry& entry);
// The sprite and shape members of an entry (shared names are written once).
void AddObjectSprite(TDataSet& data, const TCatalogueEntry& entry);

}  // namespace gamedata

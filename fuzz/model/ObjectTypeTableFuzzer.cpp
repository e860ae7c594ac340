// The object type tables ("objtmplt.txt", "ZEObjts.txt") over any text, read as a
// text resource. The list either loads or is refused with the program's error. Each
// record keeps to its 8 x 6 block, takes the palette's slot tests, and writes a
// binary record that reads back to the same type. Then the list serves as the map
// writer's templates, and two small maps of two levels and of formats the input picks
// get an object of each type the map can make, spread over every terrain: each
// body reads back to the same bytes unless its writer refuses a value before writing
// anything.
// Seeds: QV_WRITE_SEEDS=folder fuzz_object_type_table writes the demo catalogues there
// (the corpus keeps the first hundred records of the editor's).
// Longer runs reach further with the tables' own words and numbers: -dict=object_type_table.dict
// (next to this file) -use_value_profile=1, and -max_len=3000 keeps them quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "model/FormatLoss.h"
#include "model/FuzzMaps.h"
#include "model/ObjectFailures.h"
#include "tools/gamedata/ObjectCatalogueData.h"

using namespace fuzzmaps;

namespace {

// Shapes of every kind, each sprite name its own: sizes from empty to past the block,
// and any covered and overlap tiles, inside the size or not.
bool OddShape(const std::string& name, std::string& bytes) {
  std::uint64_t h = std::hash<std::string>()(name);
  bytes.assign(14, '\0');
  bytes[0] = static_cast<char>(h % 10);
  bytes[1] = static_cast<char>(h / 10 % 8);
  for (int i = 2; i < 14; ++i) {
    h = h * 6364136223846793005u + 1442695040888963407u;
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(h >> 56);
  }
  return true;
}

void CheckType(const TObjectType& type) {
  if (type.GetWidth() < 0 || type.GetWidth() > TypeBlockWidth || type.GetHeight() < 0 ||
      type.GetHeight() > TypeBlockHeight)
    __builtin_trap();
  if ((type.GetPassability() | type.GetTrigger() | type.GetCoveredMask() | type.GetOverlapMask()) & ~AllTilesMask)
    __builtin_trap();
  if (type.GetTrigger() & type.GetPassability())
    __builtin_trap();
  if (type.HasTrigger() != (type.GetTrigger() != 0))
    __builtin_trap();
  if (type.HasTrigger() && !type.IsTriggerAt(type.GetEntranceColumn(), type.GetEntranceRow()))
    __builtin_trap();
  for (int dy = 0; dy < TypeBlockHeight; ++dy)
    for (int dx = 0; dx < TypeBlockWidth; ++dx)
      (void)type.IsPassableAt(dx, dy);
  for (const TObjectSlotTraits* slot : ObjectSlotTraitsTable)
    (void)slot->IsInSlot(type);
  (void)GetShapeResourceName(type.GetDefName());

  std::stringbuf out;
  TRawOStream writer(&out);
  WriteObjectType(writer, type);
  std::stringbuf back(out.str());
  TRawIStream reader(&back);
  TObjectType again;
  ReadObjectType(reader, again);
  if (!(again == type))
    __builtin_trap();
}

void PlaceEachType(const TObjectTypeList& types, int format, int sizeIndex) {
  TGameMap map(nullptr, format, sizeIndex, true);
  PaintTerrains(map);
  const int size = map.GetSize();
  int next = 0;
  // Enough objects to fill the small map's places; more only make the run slow.
  for (std::size_t i = 0; i < types.size() && i < 160; ++i) {
    const TObjectType& type = types[i];
    const int owner = static_cast<int>(i % 9) - 1;
    if (!map.CanCreateObject(type, owner))
      continue;
    TGameMap::TObjectPtr object;
    try {
      object = map.CreateObject(type, owner);
    } catch (const TCreateObjectFailure&) {
      continue;
    }
    // Spread over both levels, the edges included.
    for (int tries = 0; tries < 16; ++tries, next += 37) {
      const int tile = next % (2 * size * size);
      try {
        map.AddObject(tile >= size * size, object->Clone(), tile % size, tile / size % size);
        break;
      } catch (const TPlaceObjectFailure&) {
      }
    }
  }
  std::string body;
  try {
    body = Body(map);
  } catch (const TFormatLossFailure&) {
    return;
  }
  if (Body(ReadMap(body, format, 14 + 7 * format)) != body)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("QV_WRITE_SEEDS")) {
    std::ofstream(std::string(folder) + "/objtmplt.txt", std::ios::binary)
        << gamedata::CatalogueFile(gamedata::TemplateCatalogue());
    std::ofstream(std::string(folder) + "/ZEObjts.txt", std::ios::binary)
        << gamedata::CatalogueFile(gamedata::EditorCatalogue());
    std::ofstream(std::string(folder) + "/heroes.txt", std::ios::binary)
        << gamedata::CatalogueFile(gamedata::HeroCatalogue());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (Prepare(), SetObjectShapeSource(OddShape), true);
  (void)ready;
  ResourceManager::TTextResource text("objtmplt.txt", data, size);
  const TTextLines lines(text.GetLines().begin(), text.GetLines().end());
  TObjectTypeList types;
  try {
    types.ParseLines(lines);
  } catch (const TRuntimeError&) {
    return 0;
  }
  for (const TObjectType& type : types)
    CheckType(type);
  SetMapObjectTemplates(types);
  const int format = size % 3;
  PlaceEachType(types, format, 0);
  PlaceEachType(types, 2 - format, 0);
  SetMapObjectTemplates(TObjectTypeList());
  return 0;
}

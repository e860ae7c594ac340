// The generator on a 36 by 36 map from a template table "rmg.txt" of arbitrary text (rows
// at line ends, cells at tabs), with the demo data set's catalogue and obstacles. The
// first two bytes pick levels, water, players, monster strength and format. The map is
// written or refused; a written map reads back, and its second save equals its first.
// A progress count far past any map's stops a generator that no longer ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "Editor/rmg/RandomMapGenerator.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "Libraries/ResourceManager/StreamBufFile.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "model/GameMap.h"
#include "model/HeroTables.h"
#include "model/MapFile.h"
#include "model/PlainObjects.h"
#include "tests/rmg/ChangedTemplates.h"

namespace {

TChangedTemplates* tables = nullptr;

std::uint32_t FixedClock() { return 4242; }

class TBoundedBar : public type_progress_bar {
public:
  TBoundedBar() : type_progress_bar(1) {}
  void advance(int steps) override {
    move_position(steps);
    // A 72 by 72 map on two levels takes a few thousand.
    if (++calls > 200000) __builtin_trap();
  }
  long long calls = 0;
};

std::string Save(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  out.Flush();
  return buffer.str();
}

TGameMap Read(const std::string& body, int format) {
  std::stringbuf buffer(body);
  TRawIStream in(&buffer);
  return TGameMap(nullptr, format, in, GetFormatCode(format));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ResourceManager::SetDataDirectory(QV_DATA_DIR "/");
  ResourceManager::t_open_errors code = -1;
  if (!ResourceManager::OpenArchives(true, true, &code)) __builtin_trap();
  LoadObjectClassTraits();
  if (!LoadCreatureTraits() || !LoadArtifactTraits() || !LoadSpellTraits() || !LoadHeroClassTraits() ||
      !LoadHeroTraits())
    __builtin_trap();
  InitHeroTables();
  UseArchiveObjectShapes();
  static TPlainObjectFactory factory;
  TGameMap::SetObjectFactory(&factory);
  static TChangedTemplates fuzzTables;
  tables = &fuzzTables;
  set_generator_tables(tables);
  set_generator_clock(FixedClock);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t a = data[0], b = data[1];
  // The rows are freed before the input returns: libFuzzer runs an input a second time,
  // looking for leaks, whenever it allocated more than it freed.
  struct TFreeRows {
    ~TFreeRows() { TTableRows().swap(tables->templates); }
  } freeRows;
  ResourceManager::TSpreadsheetResource sheet("rmg.txt", data + 2, size - 2);
  for (const auto& row : sheet.GetRows()) tables->templates.emplace_back(row.begin(), row.end());
  const int levels = 1 + (a & 1);
  const int format = b % 3;
  type_random_map_parameters parameters(36, 36, levels);
  parameters.water = a >> 1 & 3;
  parameters.humans = 1 + (a >> 3 & 3);
  parameters.computers = a >> 5 & 3;
  parameters.human_teams = 1 + (a >> 7);
  parameters.computer_teams = 1 + (b >> 2 & 3);
  parameters.monster_strength = (b >> 4) % 3 - 1;
  parameters.map_format = format;
  TBoundedBar bar;
  std::stringbuf written;
  ResourceManager::TStreamBufFile file(&written);
  const unsigned char result = parameters.run_random_map_generator(file, &bar);
  const std::string bytes = written.str();
  if (result == kRandomMapNoTemplate) {
    if (!bytes.empty()) __builtin_trap();
    return 0;
  }
  if (result != kRandomMapWritten || bytes.size() < 4) __builtin_trap();
  int code = 0;
  std::memcpy(&code, bytes.data(), 4);
  if (code != GetFormatCode(format)) __builtin_trap();
  const std::string saved = Save(Read(bytes.substr(4), format));
  if (Save(Read(saved, format)) != saved) __builtin_trap();
  return 0;
}

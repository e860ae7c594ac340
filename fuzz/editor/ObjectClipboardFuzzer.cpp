// The object clipboard's record over any bytes: any program may put bytes on the
// clipboard under our format. The record reads to an object or fails with the readers'
// own failures; an object that reads writes a record that reads back to the same bytes.
// Then it is pasted as the map view does, into one of the map reader's seed maps (the
// last byte picks it) at the first place that takes it: the map either refuses the
// object or holds it, and then writes a body that reads back to the same bytes, unless
// its writer refuses a value before writing anything.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Editor/ObjectClipboard.h"
#include "foundation/RuntimeError.h"
#include "model/FormatLoss.h"
#include "model/FuzzMaps.h"
#include "model/ObjectFailures.h"

using namespace fuzzmaps;

namespace {

// Tries tiles spread over the map from a start, as the paste tries those of the view.
bool Paste(TGameMap& map, const TGameObject& object, bool underground, int start) {
  const int tiles = map.GetSize() * map.GetSize();
  for (int i = 0; i < 64; ++i) {
    const int tile = (start + i * 97) % tiles;
    const int x = tile % map.GetSize(), y = tile / map.GetSize();
    try {
      map.AddObject(underground, object.Clone(), x, y);
      return true;
    } catch (const TPlaceObjFailureInvalidPlacement&) {
    } catch (const TPlaceObjectFailure&) {
      return false;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<TSeedMap>& maps = SeedMaps(QV_MAP_SEEDS);
  if (size == 0)
    return 0;
  TGameMap::TObjectPtr object;
  try {
    object = ReadObjectRecord(std::vector<std::uint8_t>(data, data + size));
  } catch (const TRuntimeError&) {
    return 0;
  }
  if (!object->DescribeFormatLoss(2).empty())
    __builtin_trap();
  const std::vector<std::uint8_t> record = WriteObjectRecord(*object);
  if (WriteObjectRecord(*ReadObjectRecord(record)) != record)
    __builtin_trap();

  const TSeedMap& chosen = maps[data[size - 1] % maps.size()];
  TGameMap map = *chosen.map;
  const bool underground = data[size - 1] & 0x80 && map.HasUnderground();
  if (!Paste(map, *object, underground, data[size - 1] * 7))
    return 0;
  if (Body(*chosen.map) != chosen.body)
    __builtin_trap();
  std::string body;
  try {
    body = Body(map);
  } catch (const TFormatLossFailure&) {
    return 0;
  }
  if (Body(ReadMap(body, chosen.format, 14 + 7 * chosen.format)) != body)
    __builtin_trap();
  return 0;
}

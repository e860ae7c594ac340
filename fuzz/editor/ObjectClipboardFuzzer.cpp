// The object clipboard's record over any bytes: any program may put bytes on the
// clipboard under our format. The record reads to an object or fails with the readers'
// own failures; an object that reads writes a record that reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Editor/ObjectClipboard.h"
#include "foundation/RuntimeError.h"
#include "model/FormatLoss.h"
#include "model/PlainObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPlainObjectFactory factory;
  TGameMap::SetObjectFactory(&factory);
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
  return 0;
}

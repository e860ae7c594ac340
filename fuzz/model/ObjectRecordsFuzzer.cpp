// The map objects' record readers and the quest and reward records. The first byte
// picks the object class (or a quest or reward), the second the format code. Only the
// readers' own failures may come out; a record read in one of the map file's codes
// writes back in its format and reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "model/FormatLoss.h"
#include "model/PlainObjects.h"

namespace {

struct TKind {
  int objectClass;
  int objectSubclass;
};
constexpr TKind Kinds[] = {
    {0, 0},   {214, 0}, {34, 0},  {70, 0},  {62, 0},  {98, 0},  {77, 0},  {26, 0},  {54, 12}, {59, 0},
    {87, 0},  {53, 2},  {53, 7},  {33, 0},  {219, 1}, {5, 7},   {93, 0},  {79, 2},  {6, 0},   {81, 0},
    {83, 0},  {36, 0},  {89, 0},  {17, 3},  {20, 1},  {217, 3}, {218, 4}, {216, 0}, {215, 0}, {113, 0},
};
constexpr int KindCount = sizeof Kinds / sizeof Kinds[0];
constexpr int Codes[] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 27, 28};

TPlainObjectFactory Factory;

std::string Write(const TGameObject& object, int formatIndex) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  object.WriteToStream(out, formatIndex);
  return buffer.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  TGameMap::SetObjectFactory(&Factory);
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::stringbuf source(rest);
  TRawIStream in(&source);
  const int code = Codes[data[1] % (sizeof Codes / sizeof Codes[0])];
  const int choice = data[0] % (KindCount + 2);
  try {
    if (choice == KindCount) {
      ReadQuest(in, code);
    } else if (choice == KindCount + 1) {
      ReadReward(in, code);
    } else {
      TObjectType type;
      type.SetDefName("fuzz.def");
      type.SetObjectClass(Kinds[choice].objectClass);
      type.SetObjectSubclass(Kinds[choice].objectSubclass);
      auto object = TGameMap::ReadObjectOfType(type, in, code);
      object->IsCustomized();
      object->HasText();
      object->GetTypeName();
      const int formatIndex = code == 14 ? 0 : code == 21 ? 1 : code == 28 ? 2 : -1;
      if (formatIndex >= 0 && object->DescribeFormatLoss(formatIndex).empty()) {
        const std::string bytes = Write(*object, formatIndex);
        std::stringbuf back(bytes);
        TRawIStream reread(&back);
        auto again = TGameMap::ReadObjectOfType(type, reread, code);
        if (Write(*again, formatIndex) != bytes || back.in_avail() != 0)
          __builtin_trap();
      }
    }
  } catch (const TRuntimeError&) {
  }
  return 0;
}

// The clipboard's record of an object, apart from the clipboard itself: the bytes
// another program may have put there are read without a window system.
#include "Editor/ObjectClipboard.h"

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"
#include "model/ObjectType.h"

#include <sstream>
#include <string>

std::vector<std::uint8_t> WriteObjectRecord(const TGameObject& object) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  WriteObjectType(out, object.GetObjectType());
  // Always the newest layout (format index 2): the reader uses code 28 whatever
  // the format of the map the object came from.
  object.WriteToStream(out, 2);
  out.Flush();
  const std::string bytes = buffer.str();
  return {bytes.begin(), bytes.end()};
}

TGameMap::TObjectPtr ReadObjectRecord(const std::vector<std::uint8_t>& bytes) {
  std::stringbuf buffer(std::string(bytes.begin(), bytes.end()), std::ios::in);
  TRawIStream in(&buffer);
  TObjectType type;
  ReadObjectType(in, type);
  TGameMap::TObjectPtr object = TGameMap::ReadObjectOfType(type, in, ObjectClipboardFormatCode);
  if (!object)
    throw TAllocationFailure();
  return object;
}

#include "Editor/ObjectClipboard.h"

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"
#include "model/ObjectType.h"
#include "platform/ui/Clipboard.h"

#include <sstream>
#include <string>

namespace {

// Closes the clipboard on every way out of a command.
class TClipboardOpen {
public:
  explicit TClipboardOpen(CWnd* owner) : open(CClipboard::Open(owner)) {}
  ~TClipboardOpen() {
    if (open)
      CClipboard::Close();
  }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
  explicit operator bool() const { return open; }

private:
  bool open;
};

} // namespace

unsigned ObjectClipboardFormat() {
  static const unsigned format = [] {
    const unsigned registered = RegisterClipboardFormat("Quorvane Map Editor Object Clipboard Format " +
                                                        std::to_string(ObjectClipboardFormatCode));
    if (registered == 0)
      throw TRuntimeError();
    return registered;
  }();
  return format;
}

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

bool CopyObjectToClipboard(CWnd* owner, const TGameObject& object) {
  const unsigned format = ObjectClipboardFormat();
  TClipboardOpen clipboard(owner);
  if (!clipboard)
    return false;
  try {
    if (!CClipboard::Empty())
      throw std::runtime_error("");
    return CClipboard::SetData(format, WriteObjectRecord(object));
  } catch (const std::runtime_error&) {
    // A clipboard we cannot fill leaves the command without effect.
    return false;
  }
}

bool IsObjectOnClipboard() { return CClipboard::IsFormatAvailable(ObjectClipboardFormat()); }

TGameMap::TObjectPtr PasteObjectFromClipboard(CWnd* owner) {
  const unsigned format = ObjectClipboardFormat();
  if (!CClipboard::IsFormatAvailable(format))
    return nullptr;
  TClipboardOpen clipboard(owner);
  if (!clipboard)
    return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes = CClipboard::GetData(format);
  if (!bytes)
    return nullptr;
  return ReadObjectRecord(*bytes);
}

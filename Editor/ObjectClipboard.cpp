/*
 * Copies one map object to the system clipboard and rebuilds an object from there. Both directions
 * settle the registered format first and then hold the clipboard open through a scoped guard, so a
 * return or an exception after that closes it again. The object travels as the byte record made by
 * WriteObjectRecord and comes back through ReadObjectRecord.
 */
#include "Editor/ObjectClipboard.h"

#include "foundation/RuntimeError.h"
#include "platform/ui/Clipboard.h"

#include <string>

namespace {

// Closes the clipboard on every way out of a command.
class TClipboardOpen {
public:
  explicit TClipboardOpen(CWnd* owner) : open(CClipboard::Open(owner)) {}
  ~TClipboardOpen() {
    // Closes only what this guard opened itself; after a failed Open there is nothing to give
    // back.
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
  // The static counts as initialised only when the lambda returns, so after a refused registration
  // the next call tries again.
  static const unsigned format = [] {
    const unsigned registered = RegisterClipboardFormat("Quorvane Map Editor Object Clipboard Format " +
                                                        std::to_string(ObjectClipboardFormatCode));
    if (registered == 0)
      throw TRuntimeError();
    return registered;
  }();
  return format;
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

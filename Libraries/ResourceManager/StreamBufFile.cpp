/*
 * Passes sequential reads and writes on to a stream buffer and turns a null buffer, an oversized
 * count or an exception into a plain zero, so callers learn the outcome from the count alone.
 */
#include "Libraries/ResourceManager/StreamBufFile.h"

#include <limits>

namespace ResourceManager {

namespace {
// sgetn and sputn take a signed count.
constexpr std::size_t MaxChunk = static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max());
}

std::size_t TStreamBufFile::Read(void* buffer, std::size_t n) {
  // A count above MaxChunk is refused whole, not split, because streamsize could not hold it.
  if (!m_buffer || n > MaxChunk)
    return 0;
  try {
    return static_cast<std::size_t>(m_buffer->sgetn(static_cast<char*>(buffer), static_cast<std::streamsize>(n)));
  } catch (...) {
    return 0;
  }
}

std::size_t TStreamBufFile::Write(const void* buffer, std::size_t n) {
  if (!m_buffer || n > MaxChunk)
    return 0;
  try {
    return static_cast<std::size_t>(m_buffer->sputn(static_cast<const char*>(buffer), static_cast<std::streamsize>(n)));
  } catch (...) {
    return 0;
  }
}

} // namespace ResourceManager

#pragma once
// The library's sequential file over a stream buffer that the caller owns (the
// random map generator writes its map through one into a gzip buffer in memory).
#include "Libraries/ResourceManager/LodFile.h"

#include <streambuf>

namespace ResourceManager {

class TStreamBufFile : public TAbstractFile {
public:
  explicit TStreamBufFile(std::streambuf* buffer) : m_buffer(buffer) {}
  // The counts actually moved; a buffer that raises counts as having moved nothing.
  std::size_t Read(void* buffer, std::size_t n) override;
  std::size_t Write(const void* buffer, std::size_t n) override;

private:
  std::streambuf* m_buffer;
};

} // namespace ResourceManager

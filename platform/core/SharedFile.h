#pragma once
// A file in memory that grows as it is written, in steps of a fixed size. Its bytes
// can be handed out (to the clipboard) and a file can be built over given bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/File.h"

class CSharedFile : public CFile {
public:
  explicit CSharedFile(std::size_t growBytes = 4096);

  // A memory file is never opened by name.
  bool Open(const std::string& fileName, unsigned openFlags, CFileException* error = nullptr) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  // Raises TAllocationFailure when the memory cannot grow.
  void Write(const void* buffer, std::size_t count) override;
  void Flush() override {}
  // Moving past the end is allowed; a write there fills the gap with zeros.
  std::uint64_t Seek(std::int64_t offset, unsigned from) override;
  std::uint64_t GetLength() const override { return m_length; }
  std::uint64_t GetPosition() const override { return m_position; }
  // Releases the memory.
  void Close() override;
  void Abort() override { Close(); }

  // Hands out exactly the file's bytes and leaves the file empty.
  std::vector<char> Detach();
  // Takes the given bytes as the file's contents, positioned at the start.
  void SetHandle(std::vector<char> bytes);
  // Bytes reserved so far: a multiple of the grow step once the file has grown.
  std::size_t GetBufferSize() const { return m_memory.size(); }

private:
  void Grow(std::size_t needed);

  std::size_t m_growBytes;
  std::vector<char> m_memory;
  std::size_t m_length = 0;
  std::size_t m_position = 0;
};

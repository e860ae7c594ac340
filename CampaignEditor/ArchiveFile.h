#pragma once
// The campaign file's reader and writer work on a CFile; the document machinery
// hands the document a stream buffer (the temporary file of a safe save, or the
// opened file). This file object reads, writes and seeks through that buffer.
#include "platform/core/File.h"

#include <streambuf>

class TArchiveFile : public CFile {
public:
  explicit TArchiveFile(std::streambuf& buffer, const std::string& name = {});

  bool Open(const std::string& fileName, unsigned openFlags, CFileException* error = nullptr) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  // Raises CFileException (disk full) when the buffer takes fewer bytes.
  void Write(const void* buffer, std::size_t count) override;
  void Flush() override;
  std::uint64_t Seek(std::int64_t offset, unsigned from) override;
  std::uint64_t GetLength() const override;
  std::uint64_t GetPosition() const override;
  void Close() override;
  void Abort() override {}

private:
  std::streambuf& buffer;
};

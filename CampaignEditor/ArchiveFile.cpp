/*
 * Adapts a stream buffer to the CFile interface, so code written for a CFile can run on the
 * buffer. Each operation goes straight through, and a failed write, flush or seek becomes a
 * CFileException with the name given at construction. The buffer is held by reference and must
 * outlive this object.
 */
#include "CampaignEditor/ArchiveFile.h"

#include <cerrno>

TArchiveFile::TArchiveFile(std::streambuf& buffer_, const std::string& name) : buffer(buffer_) { m_fileName = name; }

bool TArchiveFile::Open(const std::string&, unsigned, CFileException*) { return true; }

std::size_t TArchiveFile::Read(void* target, std::size_t count) {
  // A short read is not raised: the caller must compare the returned count with what it asked for.
  return static_cast<std::size_t>(buffer.sgetn(static_cast<char*>(target), static_cast<std::streamsize>(count)));
}

void TArchiveFile::Write(const void* source, std::size_t count) {
  auto put = buffer.sputn(static_cast<const char*>(source), static_cast<std::streamsize>(count));
  if (put < 0 || static_cast<std::size_t>(put) != count)
    throw CFileException(CFileException::diskFull, ENOSPC, m_fileName);
}

void TArchiveFile::Flush() {
  if (buffer.pubsync() != 0)
    throw CFileException(CFileException::hardIO, EIO, m_fileName);
}

std::uint64_t TArchiveFile::Seek(std::int64_t offset, unsigned from) {
  // An origin that is neither begin nor end counts from the current position.
  std::ios_base::seekdir dir = from == begin ? std::ios_base::beg : from == end ? std::ios_base::end : std::ios_base::cur;
  auto pos = buffer.pubseekoff(offset, dir, std::ios_base::in | std::ios_base::out);
  if (pos == std::streambuf::pos_type(std::streambuf::off_type(-1)))
    throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  return static_cast<std::uint64_t>(std::streambuf::off_type(pos));
}

std::uint64_t TArchiveFile::GetPosition() const {
  auto pos = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out);
  if (pos == std::streambuf::pos_type(std::streambuf::off_type(-1)))
    throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  return static_cast<std::uint64_t>(std::streambuf::off_type(pos));
}

std::uint64_t TArchiveFile::GetLength() const {
  auto here = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out);
  auto last = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in | std::ios_base::out);
  // Measuring moved the buffer to its end, so the old position is restored first, even when the
  // measuring failed.
  buffer.pubseekpos(here, std::ios_base::in | std::ios_base::out);
  if (last == std::streambuf::pos_type(std::streambuf::off_type(-1)))
    throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  return static_cast<std::uint64_t>(std::streambuf::off_type(last));
}

// Only flushes, since the buffer belongs to the caller.
void TArchiveFile::Close() { Flush(); }

/*
 * Keeps a file's contents in a vector and replaces the descriptor-based operations of CFile with
 * memory copies. m_memory.size() is the reserved space, m_length the part that counts as the file,
 * and m_position may lie beyond m_length after a Seek. Write grows the space before it copies, and
 * SetHandle and Detach move whole contents in and out.
 */
#include "platform/core/SharedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

// A step of 0 would make Grow divide by zero, so it becomes 4096.
CSharedFile::CSharedFile(std::size_t growBytes) : m_growBytes(growBytes ? growBytes : 4096) {}

bool CSharedFile::Open(const std::string& fileName, unsigned, CFileException* error) {
  if (error)
    *error = CFileException(CFileException::invalidFile, EINVAL, fileName);
  return false;
}

std::size_t CSharedFile::Read(void* buffer, std::size_t count) {
  // A read of nothing may come with no buffer (an empty vector's data()).
  if (m_position >= m_length || count == 0)
    return 0;
  const std::size_t n = std::min(count, m_length - m_position);
  std::memcpy(buffer, m_memory.data() + m_position, n);
  m_position += n;
  return n;
}

// Rounds up to whole steps: 5000 bytes with a step of 4096 need 1 + 1 = 2 steps, so 8192 are
// reserved. The space never shrinks here.
void CSharedFile::Grow(std::size_t needed) {
  if (needed <= m_memory.size())
    return;
  const std::size_t steps = needed / m_growBytes + (needed % m_growBytes != 0);
  // Checked by division, because steps * m_growBytes could overflow before it is compared.
  if (steps > m_memory.max_size() / m_growBytes)
    throw TAllocationFailure();
  try {
    m_memory.resize(steps * m_growBytes);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  } catch (const std::length_error&) {
    throw TAllocationFailure();
  }
}

void CSharedFile::Write(const void* buffer, std::size_t count) {
  if (count == 0)
    return;
  // Keeps m_position + count below from wrapping round.
  if (count > m_memory.max_size() - m_position)
    throw TAllocationFailure();
  const std::size_t stop = m_position + count;
  Grow(stop);
  // Bytes between the old end and a position sought beyond it read as zeros.
  if (m_position > m_length)
    std::fill(m_memory.begin() + static_cast<std::ptrdiff_t>(m_length),
              m_memory.begin() + static_cast<std::ptrdiff_t>(m_position), 0);
  std::memcpy(m_memory.data() + m_position, buffer, count);
  m_position = stop;
  m_length = std::max(m_length, stop);
}

std::uint64_t CSharedFile::Seek(std::int64_t offset, unsigned from) {
  std::int64_t base;
  switch (from) {
    case begin: base = 0; break;
    case current: base = static_cast<std::int64_t>(m_position); break;
    case end: base = static_cast<std::int64_t>(m_length); break;
    default: throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  }
  std::int64_t pos;
  // The sum is checked before m_position is touched, so a failed Seek leaves the position as it
  // was.
  if (__builtin_add_overflow(base, offset, &pos) || pos < 0)
    throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  m_position = static_cast<std::size_t>(pos);
  return static_cast<std::uint64_t>(pos);
}

void CSharedFile::Close() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<char>().swap(m_memory);
  m_length = 0;
  m_position = 0;
}

std::vector<char> CSharedFile::Detach() {
  // Cuts off the reserved bytes behind the file's end, so that the receiver gets m_length bytes
  // and no padding.
  m_memory.resize(m_length);
  std::vector<char> bytes = std::move(m_memory);
  m_memory.clear();
  m_length = 0;
  m_position = 0;
  return bytes;
}

void CSharedFile::SetHandle(std::vector<char> bytes) {
  m_memory = std::move(bytes);
  m_length = m_memory.size();
  m_position = 0;
}

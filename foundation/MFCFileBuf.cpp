#include "foundation/MFCFileBuf.h"

#include <new>

#include "foundation/RuntimeError.h"
#include "platform/core/File.h"

namespace {

constexpr int kBufferSize = 512;

}  // namespace

TMFCFileBuf::TMFCFileBuf(CFile* file) : m_file(file) {
  m_buffer.reset(new (std::nothrow) char[kBufferSize]);
  if (!m_buffer)
    throw TAllocationFailure();
  setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
  ResetPutArea();
}

TMFCFileBuf::~TMFCFileBuf() {
  // A destructor cannot report, and must not let a failure of the file (say, a memory
  // file that cannot grow) escape either.
  try {
    sync();
    const std::streamoff unread = egptr() - gptr();
    if (unread > 0)
      m_file->Seek(-unread, CFile::current);
  } catch (...) {
  }
}

void TMFCFileBuf::ResetPutArea() { setp(m_buffer.get(), m_buffer.get() + kBufferSize); }

bool TMFCFileBuf::WritePending() {
  const std::streamsize pending = pptr() - pbase();
  if (pending <= 0)
    return true;
  // Pending bytes are dropped even when the write fails: the file holds an unknown
  // part of them, and writing them again later could only duplicate it.
  ResetPutArea();
  try {
    m_file->Write(m_buffer.get(), static_cast<std::size_t>(pending));
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

TMFCFileBuf::int_type TMFCFileBuf::underflow() {
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  std::size_t got;
  try {
    got = m_file->Read(m_buffer.get(), kBufferSize);
  } catch (const CFileException&) {
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
    return traits_type::eof();
  }
  if (got > static_cast<std::size_t>(kBufferSize))
    got = kBufferSize;
  setg(m_buffer.get(), m_buffer.get(), m_buffer.get() + got);
  return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

TMFCFileBuf::int_type TMFCFileBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return 0;
  if (!WritePending())
    return traits_type::eof();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TMFCFileBuf::sync() {
  const bool hadPending = pptr() > pbase();
  if (!WritePending())
    return -1;
  if (hadPending) {
    try {
      m_file->Flush();
    } catch (const CFileException&) {
      return -1;
    }
  }
  return 0;
}

TMFCFileBuf::pos_type TMFCFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) {
  const pos_type invalid(off_type(-1));
  // Output that cannot be written must not be followed by a seek that reports success.
  if (sync() != 0)
    return invalid;
  const off_type unread = egptr() - gptr();
  if (unread > 0) {
    // "Current" is the caller's position, which lags the file's by the unread bytes.
    if (direction == std::ios_base::cur)
      offset -= unread;
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
  }
  unsigned from;
  switch (direction) {
    case std::ios_base::beg: from = CFile::begin; break;
    case std::ios_base::cur: from = CFile::current; break;
    case std::ios_base::end: from = CFile::end; break;
    default: return invalid;
  }
  try {
    return pos_type(static_cast<off_type>(m_file->Seek(offset, from)));
  } catch (const CFileException&) {
    return invalid;
  }
}

TMFCFileBuf::pos_type TMFCFileBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

/*
 * Turns values into bytes for the stream buffer. The operators all end in Write, so a short write
 * raises TWriteFailure from each of them, and bytes accepted before it are not taken back.
 * Integers are split by shifts, which gives the same byte order on every machine.
 */
#include "foundation/RawOStream.h"

#include <algorithm>
#include <limits>

TRawOStream& TRawOStream::Write(const void* buffer, std::size_t count) {
  const std::streamsize put = m_buf->sputn(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
  if (put < static_cast<std::streamsize>(count))
    throw TWriteFailure(static_cast<int>(std::clamp<std::streamsize>(put, 0, std::numeric_limits<int>::max())));
  return *this;
}

// A failed sync does not tell how many bytes got through, so the count is 0.
TRawOStream& TRawOStream::Flush() {
  if (m_buf->pubsync() == -1)
    throw TWriteFailure(0);
  return *this;
}

TRawOStream& TRawOStream::operator<<(unsigned char value) { return Write(&value, 1); }
TRawOStream& TRawOStream::operator<<(char value) { return Write(&value, 1); }
TRawOStream& TRawOStream::operator<<(signed char value) { return Write(&value, 1); }
TRawOStream& TRawOStream::operator<<(bool value) { return *this << static_cast<unsigned char>(value ? 1 : 0); }
TRawOStream& TRawOStream::operator<<(short value) { return *this << static_cast<unsigned short>(value); }

// 0x1234 goes out as 34 12.
TRawOStream& TRawOStream::operator<<(unsigned short value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return Write(b, 2);
}

// The cast keeps the bit pattern: -1 goes out as four FF bytes.
TRawOStream& TRawOStream::operator<<(int value) { return *this << static_cast<unsigned int>(value); }

TRawOStream& TRawOStream::operator<<(unsigned int value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return Write(b, 4);
}

TRawOStream& TRawOStream::operator<<(const std::string& value) {
  // A length the format cannot hold would read back as something else.
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw TWriteFailure(0);
  *this << static_cast<int>(value.size());
  // An empty string is just its four-byte zero length.
  if (!value.empty())
    Write(value.data(), value.size());
  return *this;
}

#include "foundation/RawIStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

TRawIStream& TRawIStream::Read(void* buffer, std::size_t count) {
  const std::streamsize got = m_buf->sgetn(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  if (got < static_cast<std::streamsize>(count))
    throw TReadFailure(static_cast<int>(std::clamp<std::streamsize>(got, 0, std::numeric_limits<int>::max())));
  return *this;
}

TRawIStream& TRawIStream::operator>>(unsigned char& value) { return Read(&value, 1); }
TRawIStream& TRawIStream::operator>>(char& value) { return Read(&value, 1); }
TRawIStream& TRawIStream::operator>>(signed char& value) { return Read(&value, 1); }

TRawIStream& TRawIStream::operator>>(bool& value) {
  unsigned char byte;
  Read(&byte, 1);
  value = byte != 0;
  return *this;
}

TRawIStream& TRawIStream::operator>>(short& value) {
  unsigned short u;
  *this >> u;
  value = static_cast<short>(u);
  return *this;
}

TRawIStream& TRawIStream::operator>>(unsigned short& value) {
  unsigned char b[2];
  Read(b, 2);
  value = static_cast<unsigned short>(b[0] | (b[1] << 8));
  return *this;
}

TRawIStream& TRawIStream::operator>>(int& value) {
  unsigned int u;
  *this >> u;
  value = static_cast<int>(u);
  return *this;
}

TRawIStream& TRawIStream::operator>>(unsigned int& value) {
  unsigned char b[4];
  Read(b, 4);
  value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned int>(b[3]) << 24);
  return *this;
}

TRawIStream& TRawIStream::operator>>(std::string& value) {
  value.clear();
  int length;
  *this >> length;
  // The length comes from outside: a negative one can never be satisfied, and a huge
  // one must not be allocated up front. Growing chunk by chunk lets the end of the
  // data raise the failure before memory does.
  if (length < 0)
    throw TReadFailure(0);
  char chunk[512];
  std::size_t left = static_cast<std::size_t>(length);
  while (left > 0) {
    const std::size_t n = std::min(left, sizeof chunk);
    Read(chunk, n);
    value.append(chunk, n);
    left -= n;
  }
  return *this;
}

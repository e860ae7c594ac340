/*
 * Typed reads are thin layers over Read, which takes its bytes from the stream buffer. The stream
 * holds no position of its own, so several streams on one buffer continue where the last read
 * stopped.
 */
#pragma once
// Little-endian binary input over any stream buffer. Every read takes exactly the
// bytes asked for or raises TReadFailure with the count actually delivered.
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

#include "foundation/RuntimeError.h"

class TRawIStream {
public:
  class TReadFailure : public TRuntimeError {
  public:
    explicit TReadFailure(int count) : m_count(count) {}
    int Count() const { return m_count; }
  private:
    int m_count;
  };

  explicit TRawIStream(std::streambuf* buf) : m_buf(buf) {}

  TRawIStream& operator>>(unsigned char& value);
  TRawIStream& operator>>(char& value);
  TRawIStream& operator>>(signed char& value);
  TRawIStream& operator>>(short& value);
  TRawIStream& operator>>(unsigned short& value);
  TRawIStream& operator>>(int& value);
  TRawIStream& operator>>(unsigned int& value);
  TRawIStream& operator>>(bool& value);
  // Takes N raw bytes, without a length prefix and without adding a terminator.
  template <std::size_t N>
  TRawIStream& operator>>(char (&block)[N]) { return Read(block, N); }
  template <std::size_t N>
  TRawIStream& operator>>(unsigned char (&block)[N]) { return Read(block, N); }
  // Expects a four-byte length, then that many bytes.
  TRawIStream& operator>>(std::string& value);

  TRawIStream& Read(void* buffer, std::size_t count);

  std::streambuf* rdbuf() const { return m_buf; }

private:
  // Not owned, so it must outlive the stream.
  std::streambuf* m_buf;
};

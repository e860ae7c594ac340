#pragma once
// Little-endian binary output over any stream buffer. A short write raises
// TWriteFailure with the count actually accepted.
#include <cstddef>
#include <streambuf>
#include <string>

#include "foundation/RuntimeError.h"

class TRawOStream {
public:
  class TWriteFailure : public TRuntimeError {
  public:
    explicit TWriteFailure(int count) : m_count(count) {}
    int Count() const { return m_count; }
  private:
    int m_count;
  };

  explicit TRawOStream(std::streambuf* buf) : m_buf(buf) {}

  TRawOStream& operator<<(unsigned char value);
  TRawOStream& operator<<(char value);
  TRawOStream& operator<<(signed char value);
  TRawOStream& operator<<(short value);
  TRawOStream& operator<<(unsigned short value);
  TRawOStream& operator<<(int value);
  TRawOStream& operator<<(unsigned int value);
  TRawOStream& operator<<(bool value);
  template <std::size_t N>
  TRawOStream& operator<<(const char (&block)[N]) { return Write(block, N); }
  template <std::size_t N>
  TRawOStream& operator<<(const unsigned char (&block)[N]) { return Write(block, N); }
  TRawOStream& operator<<(const std::string& value);

  TRawOStream& Write(const void* buffer, std::size_t count);
  // Syncs the buffer: buffered bytes that cannot reach their destination raise
  // TWriteFailure here instead of vanishing when the buffer is destroyed.
  TRawOStream& Flush();

  std::streambuf* rdbuf() const { return m_buf; }

private:
  std::streambuf* m_buf;
};

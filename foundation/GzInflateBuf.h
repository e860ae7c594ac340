#pragma once
// Stream buffer that reads one gzip member from a source buffer and delivers the
// inflated bytes. A source without the gzip signature is delivered unchanged.
#include <memory>
#include <stdexcept>
#include <streambuf>

#include <zlib.h>

#include "foundation/Uncopyable.h"

class TGzInflateBuf : public std::streambuf, private TUncopyable {
public:
  // Damaged gzip header, trailer or deflate data.
  class TDataError : public std::runtime_error {
  public:
    TDataError() : std::runtime_error(std::string()) {}
  };

  // Reads and checks the header at once.
  explicit TGzInflateBuf(std::streambuf* source);
  // Puts the source back on the first byte this buffer did not use, so that data
  // stored behind a member can be read from the source next.
  ~TGzInflateBuf() override;

protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* dest, std::streamsize count) override;

private:
  // The next input byte, or -1 at the end of the source.
  int FetchByte();
  // The same, but the end of the source is a damaged member.
  unsigned char FetchHeaderByte();
  // Refills the empty input block from the source.
  void FillInput();
  void ReadHeader();
  // Fills up to room bytes at out with inflated (or passed-through) data; fewer only
  // at the end of the data.
  std::size_t Produce(char* out, std::size_t room);

  std::streambuf* m_source;
  z_stream m_zstream{};
  std::unique_ptr<char[]> m_block;
  bool m_gzip = true;
  bool m_sourceExhausted = false;
  bool m_inflating = false;
};

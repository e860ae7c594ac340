#pragma once
// Stream buffer that reads one gzip member from a source buffer and delivers the
// inflated bytes. A source without the gzip signature is delivered unchanged.
//
// Once the first bytes of a member are asked for, a worker thread (when a processor is
// spare) inflates ahead into chunks that the reader takes in turn, so that inflating overlaps with whatever the
// reader does with the bytes; a reader that catches up inflates the next chunk itself.
// The source belongs to the inflating side until this buffer is gone; a failure comes
// out of the read that reaches the chunk that failed.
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

  struct TReadAhead;
  // Starts the worker; false when no thread can be had (then inflating stays here).
  bool StartReadAhead();
  void StopReadAhead() noexcept;
  // The worker's loop. It is detached, so that a reader never waits for a worker that
  // has not had a processor yet; it touches the owner only under the inflate lock and
  // while stop is unset, which the owner's destructor sets under that lock.
  static void RunReadAhead(TGzInflateBuf* owner, std::shared_ptr<TReadAhead> ahead) noexcept;
  // Fills the next chunk under the inflate lock; a failure is kept for the reader.
  void FillNextChunk() noexcept;
  // Gives the current chunk back and points the get area at the next one; false at
  // the end of the data.
  bool NextChunk();

  std::streambuf* m_source;
  z_stream m_zstream{};
  std::unique_ptr<char[]> m_block;
  bool m_gzip = true;
  bool m_sourceExhausted = false;
  bool m_inflating = false;
  bool m_readAheadTried = false;
  std::shared_ptr<TReadAhead> m_ahead;
};

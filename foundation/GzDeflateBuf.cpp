/*
 * Compresses characters written to a stream buffer into one gzip member on another buffer, the
 * sink. They gather in the first half of a block; zlib writes its output to the second half, and
 * EmitOutput passes that on. overflow and sync drive this through Compress, while Finish ends the
 * data and adds the checksum and length. A failure is remembered and stops later writes. Callers
 * who must know that the file is complete have to call Finish themselves.
 */
#include "foundation/GzDeflateBuf.h"

#include <new>

#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"

namespace {

// The size of each half of the block: input first, output after it.
constexpr int kBlockSize = 512;

// Magic, deflate, no flags, no time, no extra flags, operating system 11.
constexpr char kHeader[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 0x0b};

int ToCount(std::streamsize n) { return n < 0 ? 0 : static_cast<int>(n); }

}  // namespace

TGzDeflateBuf::TGzDeflateBuf(std::streambuf* sink, int level, int strategy) : m_sink(sink) {
  m_block.reset(new (std::nothrow) char[2 * kBlockSize]);
  if (!m_block)
    throw TAllocationFailure();
  ResetPutArea();
  m_zstream.next_out = reinterpret_cast<Bytef*>(m_block.get() + kBlockSize);
  m_zstream.avail_out = kBlockSize;
  // Negative window bits ask zlib for raw deflate data, because this class writes the gzip header
  // and trailer itself.
  const int result = deflateInit2(&m_zstream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
  if (result == Z_MEM_ERROR)
    throw TAllocationFailure();
  if (result != Z_OK)
    throw TRuntimeError("Unusable compression settings.");
  m_zstreamLive = true;
  // A header that did not reach the sink would leave a file nobody can read back.
  const std::streamsize put = m_sink->sputn(kHeader, sizeof kHeader);
  if (put < static_cast<std::streamsize>(sizeof kHeader)) {
    // A constructor that throws gets no destructor call, so zlib's state must be released here.
    deflateEnd(&m_zstream);
    m_zstreamLive = false;
    throw TRawOStream::TWriteFailure(ToCount(put));
  }
}

TGzDeflateBuf::~TGzDeflateBuf() {
  if (!m_finished) {
    try {
      Finish();
    } catch (...) {
      // A destructor cannot report; callers that need to know call Finish().
    }
  }
  if (m_zstreamLive)
    deflateEnd(&m_zstream);
}

void TGzDeflateBuf::ResetPutArea() { setp(m_block.get(), m_block.get() + kBlockSize); }

// With 200 bytes still free, 312 go to the sink. An empty half counts as success without touching
// the sink.
bool TGzDeflateBuf::EmitOutput(std::streamsize* accepted) {
  const std::streamsize n = kBlockSize - static_cast<std::streamsize>(m_zstream.avail_out);
  m_zstream.next_out = reinterpret_cast<Bytef*>(m_block.get() + kBlockSize);
  m_zstream.avail_out = kBlockSize;
  const std::streamsize put = n == 0 ? 0 : m_sink->sputn(m_block.get() + kBlockSize, n);
  if (accepted)
    *accepted = put;
  return put >= n;
}

// Leaves the put area as it is; callers reset it after success. Output that does not fill its half
// waits there for the next call, unless a sync flush is asked for.
bool TGzDeflateBuf::Compress(TFlush flush) {
  const auto n = static_cast<uInt>(pptr() - pbase());
  m_zstream.next_in = reinterpret_cast<Bytef*>(pbase());
  m_zstream.avail_in = n;
  m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(pbase()), n);
  const int mode = flush == TFlush::sync ? Z_SYNC_FLUSH : Z_NO_FLUSH;
  for (;;) {
    if (deflate(&m_zstream, mode) == Z_STREAM_ERROR)
      return false;
    // Room left in the output block means zlib has taken all the input (and, for
    // a sync flush, written the flush marker).
    if (m_zstream.avail_out != 0)
      break;
    if (!EmitOutput())
      return false;
  }
  return flush == TFlush::none || EmitOutput();
}

// The end-of-file value asks for no character, so nothing is compressed. Otherwise the full input
// half is compressed first and c opens the empty one.
TGzDeflateBuf::int_type TGzDeflateBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return 0;
  // After a failed write the member is damaged; after Finish it is complete.
  if (m_failed || m_finished)
    return traits_type::eof();
  if (!Compress(TFlush::none)) {
    m_failed = true;
    return traits_type::eof();
  }
  ResetPutArea();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

// After Finish the member must not grow, so only the sink is flushed.
int TGzDeflateBuf::sync() {
  if (m_failed)
    return -1;
  if (!m_finished) {
    if (!Compress(TFlush::sync)) {
      m_failed = true;
      return -1;
    }
    ResetPutArea();
  }
  if (m_sink->pubsync() == -1) {
    m_failed = true;
    return -1;
  }
  return 0;
}

void TGzDeflateBuf::Finish() {
  if (m_finished)
    return;
  // Set before any work, so that neither a second call nor the destructor tries again after a
  // failure.
  m_finished = true;
  const bool failedBefore = m_failed;
  m_failed = true;  // until the trailer is on the sink
  if (failedBefore)
    throw TRawOStream::TWriteFailure(0);

  const auto n = static_cast<uInt>(pptr() - pbase());
  // Without a put area, later characters go to overflow, which refuses them. The input is
  // therefore read through m_block from here on.
  setp(nullptr, nullptr);
  m_zstream.next_in = reinterpret_cast<Bytef*>(m_block.get());
  m_zstream.avail_in = n;
  m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(m_block.get()), n);
  for (;;) {
    const int result = deflate(&m_zstream, Z_FINISH);
    if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END)
      throw TRawOStream::TWriteFailure(0);
    std::streamsize accepted;
    if (!EmitOutput(&accepted))
      throw TRawOStream::TWriteFailure(ToCount(accepted));
    if (result == Z_STREAM_END)
      break;
  }

  // The cast keeps the length modulo 2^32, as the gzip trailer requires.
  const auto length = static_cast<std::uint32_t>(m_zstream.total_in);
  const auto crc = static_cast<std::uint32_t>(m_crc);
  char trailer[8];
  for (int i = 0; i < 4; ++i) {
    // Low byte first: 0x12345678 is written as 78 56 34 12.
    trailer[i] = static_cast<char>(crc >> (8 * i));
    trailer[4 + i] = static_cast<char>(length >> (8 * i));
  }
  const std::streamsize put = m_sink->sputn(trailer, sizeof trailer);
  if (put < static_cast<std::streamsize>(sizeof trailer))
    throw TRawOStream::TWriteFailure(ToCount(put));
  m_failed = false;
}

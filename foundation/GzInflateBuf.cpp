#include "foundation/GzInflateBuf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/RuntimeError.h"

namespace {

constexpr int kBlockSize = 32 * 1024;
// Input is fetched in larger pieces: zlib's fast loop stops short of the end of its
// input, so every refill costs a stretch of the slow one.
constexpr int kInputSize = 16 * 1024;

enum : unsigned char {
  kFlagHeaderCrc = 0x02,
  kFlagExtra = 0x04,
  kFlagName = 0x08,
  kFlagComment = 0x10,
  kFlagsReserved = 0xe0,
};

}  // namespace

TGzInflateBuf::TGzInflateBuf(std::streambuf* source) : m_source(source) {
  m_block.reset(new (std::nothrow) char[kInputSize + kBlockSize]);
  if (!m_block)
    throw TAllocationFailure();
  char* out = m_block.get() + kInputSize;
  setg(out, out, out);
  m_zstream.next_in = reinterpret_cast<Bytef*>(m_block.get());
  m_zstream.avail_in = 0;
  ReadHeader();
}

TGzInflateBuf::~TGzInflateBuf() {
  // Give back what was fetched but not used: the unread input block always, and in
  // pass-through mode also what the caller has not taken from the get area.
  std::streamoff back = m_zstream.avail_in;
  if (!m_gzip)
    back += egptr() - gptr();
  if (back > 0)
    m_source->pubseekoff(-back, std::ios_base::cur, std::ios_base::in);
  if (m_inflating)
    inflateEnd(&m_zstream);
}

void TGzInflateBuf::FillInput() {
  const std::streamsize n = m_source->sgetn(m_block.get(), kInputSize);
  if (n < kInputSize)
    m_sourceExhausted = true;
  m_zstream.next_in = reinterpret_cast<Bytef*>(m_block.get());
  m_zstream.avail_in = static_cast<uInt>(std::clamp<std::streamsize>(n, 0, kInputSize));
}

int TGzInflateBuf::FetchByte() {
  if (m_zstream.avail_in == 0 && !m_sourceExhausted)
    FillInput();
  if (m_zstream.avail_in == 0)
    return -1;
  --m_zstream.avail_in;
  return *m_zstream.next_in++;
}

unsigned char TGzInflateBuf::FetchHeaderByte() {
  const int c = FetchByte();
  if (c < 0)
    throw TDataError();
  return static_cast<unsigned char>(c);
}

void TGzInflateBuf::ReadHeader() {
  // The first fill starts at the block's start, so the one or two signature bytes
  // can always be given back to it.
  const int first = FetchByte();
  if (first != 0x1f) {
    if (first >= 0) {
      --m_zstream.next_in;
      ++m_zstream.avail_in;
    }
    m_gzip = false;
    return;
  }
  const int second = FetchByte();
  if (second != 0x8b) {
    const uInt back = second >= 0 ? 2 : 1;
    m_zstream.next_in -= back;
    m_zstream.avail_in += back;
    m_gzip = false;
    return;
  }

  if (FetchHeaderByte() != Z_DEFLATED)
    throw TDataError();
  const unsigned char flags = FetchHeaderByte();
  if (flags & kFlagsReserved)
    throw TDataError();
  for (int i = 0; i < 6; ++i)  // modification time, extra flags, operating system
    FetchHeaderByte();
  if (flags & kFlagExtra) {
    unsigned length = FetchHeaderByte();
    length |= static_cast<unsigned>(FetchHeaderByte()) << 8;
    while (length-- > 0)
      FetchHeaderByte();
  }
  if (flags & kFlagName)
    while (FetchHeaderByte() != 0) {
    }
  if (flags & kFlagComment)
    while (FetchHeaderByte() != 0) {
    }
  if (flags & kFlagHeaderCrc) {
    FetchHeaderByte();
    FetchHeaderByte();
  }

  const int result = inflateInit2(&m_zstream, -MAX_WBITS);
  if (result == Z_MEM_ERROR)
    throw TAllocationFailure();
  if (result != Z_OK)
    throw TRuntimeError("Unusable decompression settings.");
  m_inflating = true;
}

std::size_t TGzInflateBuf::Produce(char* out, std::size_t room) {
  m_zstream.next_out = reinterpret_cast<Bytef*>(out);
  m_zstream.avail_out = static_cast<uInt>(room);
  while (m_zstream.avail_out > 0) {
    // A finished member leaves whatever follows it in the source alone.
    if (m_gzip && !m_inflating)
      break;
    if (m_zstream.avail_in == 0) {
      if (m_sourceExhausted)
        break;
      FillInput();
      continue;
    }
    if (!m_gzip) {
      const uInt n = std::min(m_zstream.avail_in, m_zstream.avail_out);
      std::memcpy(m_zstream.next_out, m_zstream.next_in, n);
      m_zstream.next_in += n;
      m_zstream.avail_in -= n;
      m_zstream.next_out += n;
      m_zstream.avail_out -= n;
      continue;
    }
    const uInt inBefore = m_zstream.avail_in;
    const uInt outBefore = m_zstream.avail_out;
    const int result = inflate(&m_zstream, Z_SYNC_FLUSH);
    if (result == Z_MEM_ERROR)
      throw TAllocationFailure();
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT)
      throw TDataError();
    if (result == Z_STREAM_END) {
      inflateEnd(&m_zstream);
      m_inflating = false;
      // CRC-32 and length; consumed, not compared.
      for (int i = 0; i < 8; ++i)
        FetchHeaderByte();
      break;
    }
    // With input and room for output zlib always moves; if it did not, the stream
    // state is broken and looping again would never end.
    if (m_zstream.avail_in == inBefore && m_zstream.avail_out == outBefore)
      throw TDataError();
  }
  return room - m_zstream.avail_out;
}

TGzInflateBuf::int_type TGzInflateBuf::underflow() {
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  char* out = m_block.get() + kInputSize;
  const auto filled = static_cast<std::ptrdiff_t>(Produce(out, kBlockSize));
  setg(out, out, out + filled);
  return filled > 0 ? traits_type::to_int_type(*out) : traits_type::eof();
}

std::streamsize TGzInflateBuf::xsgetn(char* dest, std::streamsize count) {
  // Large reads inflate straight into the caller's memory: zlib's fast path needs
  // more room than one output block, and the extra copy is wasted work.
  std::streamsize done = std::min<std::streamsize>(count > 0 ? count : 0, egptr() - gptr());
  std::memcpy(dest, gptr(), static_cast<std::size_t>(done));
  gbump(static_cast<int>(done));
  while (count - done >= kBlockSize) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::streamsize>(count - done, 1 << 30));
    const std::size_t n = Produce(dest + done, room);
    done += static_cast<std::streamsize>(n);
    if (n < room)
      return done;
  }
  if (done < count)
    done += std::streambuf::xsgetn(dest + done, count - done);
  return done;
}

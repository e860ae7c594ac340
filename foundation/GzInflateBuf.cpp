#include "foundation/GzInflateBuf.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "foundation/RuntimeError.h"
#include "platform/core/Thread.h"

namespace {

constexpr int kBlockSize = 512;
// Input is fetched in larger pieces: zlib's fast loop stops short of the end of its
// input, so every refill costs a stretch of the slow one.
constexpr int kInputSize = 16 * 1024;
// Read-ahead chunks: large enough that handing one over costs little next to
// inflating it. The worker runs up to 4 MiB ahead, so that for a member of common size
// it never has to wait for the reader (waking a sleeping thread is slow), while a
// member that inflates to far more than its reader takes holds no more than that.
constexpr std::size_t kChunkSize = 32 * 1024;
constexpr std::uint64_t kChunkCount = 128;

enum : unsigned char {
  kFlagHeaderCrc = 0x02,
  kFlagExtra = 0x04,
  kFlagName = 0x08,
  kFlagComment = 0x10,
  kFlagsReserved = 0xe0,
};

}  // namespace

// The chunks and the hand-over between the worker and the reader. Chunk k lives in
// slot k % slotCount, allocated on first use; chunk k is filled only once the reader
// has given back chunk k - slotCount (with no worker, one slot does). Chunks are
// filled in order by whoever holds the inflate lock: mostly the worker, but a reader
// that finds the next chunk missing and the lock free fills it itself rather than wait
// for a worker that may not even have a processor yet.
struct TGzInflateBuf::TReadAhead {
  std::array<std::unique_ptr<char[]>, kChunkCount> slots;
  std::array<std::size_t, kChunkCount> sizes{};
  std::atomic<std::uint64_t> produced{0};  // chunks filled
  std::atomic<std::uint64_t> released{0};  // chunks given back by the reader
  std::uint64_t slotCount = 1;             // kChunkCount once a worker runs
  std::atomic<bool> finished{false};       // no chunk follows the produced ones
  std::atomic<bool> stop{false};           // the reader wants no more chunks
  std::exception_ptr failure;              // set before finished
  std::uint64_t current = 0;               // the reader's next or held chunk
  bool holding = false;                    // the get area is in chunk `current`
  std::mutex inflating;                    // held while a chunk is filled
  std::mutex mutex;                        // for the waits
  std::condition_variable changed;

  bool RingFull() const {
    return produced.load(std::memory_order_acquire) - released.load(std::memory_order_acquire) >= slotCount;
  }
  std::size_t Slot(std::uint64_t k) const { return static_cast<std::size_t>(k % slotCount); }

  void Notify() {
    { std::lock_guard<std::mutex> lock(mutex); }
    changed.notify_all();
  }

  // Waits until ready() holds: a short spin first, since a chunk is usually only a
  // moment away and sleeping costs more than that.
  template <class F>
  void WaitFor(F ready) {
    for (int spin = 0; spin < 2000; ++spin) {
      if (ready())
        return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, ready);
  }
};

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
  StopReadAhead();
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

bool TGzInflateBuf::StartReadAhead() {
  m_readAheadTried = true;
  try {
    m_ahead = std::make_shared<TReadAhead>();
    // Without a spare processor the reader inflates every chunk itself: a worker that
    // shares a processor is preempted in the middle of a chunk, and the reader waits
    // for it a whole scheduler period.
    if (HasSpareProcessor()) {
      m_ahead->slotCount = kChunkCount;
      try {
        std::thread([this, ahead = m_ahead]() mutable { RunReadAhead(this, std::move(ahead)); }).detach();
      } catch (const std::system_error&) {
        m_ahead->slotCount = 1;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
  m_ahead.reset();
  return false;
}

void TGzInflateBuf::StopReadAhead() noexcept {
  if (!m_ahead)
    return;
  {
    // Once stop is set under the lock, the worker never touches this buffer again.
    std::lock_guard<std::mutex> lock(m_ahead->inflating);
    m_ahead->stop.store(true);
  }
  m_ahead->Notify();
  m_ahead.reset();
}

void TGzInflateBuf::FillNextChunk() noexcept {
  TReadAhead& a = *m_ahead;
  const std::uint64_t k = a.produced.load(std::memory_order_relaxed);
  try {
    std::unique_ptr<char[]>& slot = a.slots[a.Slot(k)];
    if (!slot) {
      slot.reset(new (std::nothrow) char[kChunkSize]);
      if (!slot)
        throw TAllocationFailure();
    }
    const std::size_t n = Produce(slot.get(), kChunkSize);
    a.sizes[a.Slot(k)] = n;
    a.produced.store(k + 1, std::memory_order_release);
    if (n < kChunkSize)
      a.finished.store(true, std::memory_order_release);
  } catch (...) {
    a.failure = std::current_exception();
    a.finished.store(true, std::memory_order_release);
  }
}

void TGzInflateBuf::RunReadAhead(TGzInflateBuf* owner, std::shared_ptr<TReadAhead> ahead) noexcept {
  TReadAhead& a = *ahead;
  for (;;) {
    a.WaitFor([&] { return a.stop.load() || a.finished.load(std::memory_order_acquire) || !a.RingFull(); });
    if (a.stop.load() || a.finished.load(std::memory_order_acquire))
      break;
    {
      std::lock_guard<std::mutex> lock(a.inflating);
      if (a.stop.load())
        break;
      if (!a.finished.load(std::memory_order_relaxed) && !a.RingFull())
        owner->FillNextChunk();
    }
    a.Notify();
  }
}

bool TGzInflateBuf::NextChunk() {
  TReadAhead& a = *m_ahead;
  if (a.holding) {
    a.holding = false;
    char* idle = m_block.get() + kInputSize;
    setg(idle, idle, idle);
    a.released.store(++a.current, std::memory_order_release);
    a.Notify();
  }
  for (;;) {
    if (a.produced.load(std::memory_order_acquire) > a.current) {
      char* data = a.slots[a.Slot(a.current)].get();
      setg(data, data, data + a.sizes[a.Slot(a.current)]);
      a.holding = true;
      return true;
    }
    if (a.finished.load(std::memory_order_acquire)) {
      if (a.produced.load(std::memory_order_acquire) > a.current)
        continue;
      if (a.failure)
        std::rethrow_exception(a.failure);
      return false;
    }
    if (a.inflating.try_lock()) {
      std::lock_guard<std::mutex> lock(a.inflating, std::adopt_lock);
      if (!a.finished.load(std::memory_order_relaxed) && a.produced.load(std::memory_order_relaxed) == a.current)
        FillNextChunk();
      continue;
    }
    // The worker is filling this very chunk.
    a.WaitFor([&] {
      return a.produced.load(std::memory_order_acquire) > a.current || a.finished.load(std::memory_order_acquire);
    });
  }
}

TGzInflateBuf::int_type TGzInflateBuf::underflow() {
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  if (m_gzip && !m_readAheadTried)
    StartReadAhead();
  if (m_ahead) {
    while (gptr() == egptr())
      if (!NextChunk())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
  }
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
  if (m_gzip && !m_readAheadTried && done < count)
    StartReadAhead();
  if (m_ahead) {
    while (done < count) {
      if (gptr() == egptr() && !NextChunk())
        break;
      const std::streamsize n = std::min<std::streamsize>(count - done, egptr() - gptr());
      std::memcpy(dest + done, gptr(), static_cast<std::size_t>(n));
      gbump(static_cast<int>(n));
      done += n;
    }
    return done;
  }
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

// Cost of the gzip stream buffers against calling zlib directly on the same 20 MB at
// the same level. Each pair prints its ratio as the counter "ratio_to_zlib" of the
// buffer's run (goal: at most 1.1).
#include <benchmark/benchmark.h>

#include "BestSeconds.h"
#include "ZlibRaw.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include <zlib.h>

#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"

namespace {

constexpr std::size_t kSize = 20u << 20;

// Map-like data: long runs of a few values with noise, from the program's generator.
const std::string& Data() {
  static const std::string data = [] {
    std::string s(kSize, '\0');
    std::uint32_t state = 12345;
    std::size_t i = 0;
    while (i < s.size()) {
      state = state * 214013u + 2531011u;
      const unsigned r = (state >> 16) & 0x7fff;
      const std::size_t run = 1 + r % 24;
      for (std::size_t k = 0; k < run && i < s.size(); ++k)
        s[i++] = static_cast<char>(r % 7 == 0 ? (r >> 4) : (r % 10));
    }
    return s;
  }();
  return data;
}

// zlib fed the way the buffer feeds it: 512-byte output blocks. zlib's fast decoder
// needs 258 free output bytes, so half of every such block goes through its slow
// path; this shows how much of the read ratio is the block size alone.
std::string ZlibRawInflateIn512Blocks(const std::string& in, std::size_t size) {
  z_stream z{};
  inflateInit2(&z, -MAX_WBITS);
  std::string out(size, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  std::size_t done = 0;
  int result = Z_OK;
  while (result == Z_OK && done < size) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(512, size - done));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    z.avail_out = n;
    result = inflate(&z, Z_SYNC_FLUSH);
    done += n - z.avail_out;
  }
  inflateEnd(&z);
  return out;
}

std::string GzWrite(const std::string& in) {
  std::stringbuf sink;
  {
    TGzDeflateBuf gz(&sink);
    TRawOStream(&gz).Write(in.data(), in.size());
    gz.Finish();
  }
  return sink.str();
}

std::string GzRead(const std::string& member, std::size_t size) {
  std::stringbuf source(member);
  TGzInflateBuf gz(&source);
  std::string out(size, '\0');
  TRawIStream(&gz).Read(out.data(), out.size());
  return out;
}

void BM_WriteRatio(benchmark::State& state) {
  const std::string& data = Data();
  double zlibSeconds = 0, bufSeconds = 0;
  for (auto _ : state) {
    zlibSeconds = BestSeconds([&] { return ZlibRawDeflate(data); }, 3);
    bufSeconds = BestSeconds([&] { return GzWrite(data); }, 3);
  }
  state.counters["zlib_s"] = zlibSeconds;
  state.counters["gzbuf_s"] = bufSeconds;
  state.counters["ratio_to_zlib"] = bufSeconds / zlibSeconds;
  std::printf("write 20 MB through TGzDeflateBuf: %.3f s, zlib raw deflate: %.3f s, ratio %.3f (goal <= 1.1)\n",
              bufSeconds, zlibSeconds, bufSeconds / zlibSeconds);
}

void BM_ReadRatio(benchmark::State& state) {
  const std::string& data = Data();
  const std::string member = GzWrite(data);
  const std::string raw = member.substr(10, member.size() - 18);
  double zlibSeconds = 0, zlib512Seconds = 0, bufSeconds = 0;
  for (auto _ : state) {
    zlibSeconds = BestSeconds([&] { return ZlibRawInflate(raw, data.size()); }, 3);
    zlib512Seconds = BestSeconds([&] { return ZlibRawInflateIn512Blocks(raw, data.size()); }, 3);
    bufSeconds = BestSeconds([&] { return GzRead(member, data.size()); }, 3);
  }
  if (GzRead(member, data.size()) != data || ZlibRawInflate(raw, data.size()) != data)
    state.SkipWithError("round trip failed");
  state.counters["zlib_s"] = zlibSeconds;
  state.counters["gzbuf_s"] = bufSeconds;
  state.counters["ratio_to_zlib"] = bufSeconds / zlibSeconds;
  state.counters["zlib512_ratio"] = zlib512Seconds / zlibSeconds;
  std::printf("read 20 MB through TGzInflateBuf: %.3f s, zlib raw inflate: %.3f s, ratio %.3f (goal <= 1.1)\n",
              bufSeconds, zlibSeconds, bufSeconds / zlibSeconds);
  std::printf("  zlib alone in 512-byte output blocks: %.3f s, ratio %.3f\n", zlib512Seconds,
              zlib512Seconds / zlibSeconds);
}

}  // namespace

BENCHMARK(BM_WriteRatio)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reading every member of a 50 MB archive set through the library, against reading and
// expanding the same members with stdio and zlib directly. The counter "ratio" is
// library time / direct time (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "Libraries/ResourceManager/ResourceManager.h"
#include "tools/gamedata/DataSet.h"
#include "tools/gamedata/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

// The order of the members is shared: both loaders walk it, so they read the same data in the same
// sequence.
struct TMember {
  std::string archive;
  std::string name;
};

// Written once per run: four archives, half of the bytes stored and half compressed.
struct TArchiveSet {
  std::string folder;
  std::vector<TMember> members;
  std::size_t totalBytes = 0;

  TArchiveSet() {
    // The process id keeps the folders of simultaneous runs apart.
    folder = (std::filesystem::temp_directory_path() / ("qvbench-" + std::to_string(getpid()))).string();
    gamedata::TDataSet data;
    gamedata::TRandom random(99);
    const char* archives[] = {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"};
    // The total is tested before a member is added, so the set ends at 52,428,800 bytes or more,
    // over by less than one member.
    for (int i = 0; totalBytes < (std::size_t(50) << 20); ++i) {
      // A draw of 1000, for example, gives 16384 + 31000 = 47384 bytes.
      const std::size_t size = std::size_t(16384 + random.Next() * 31); // 16 KB to 1 MB
      gamedata::TBytes bytes(size);
      // Picture-like data: runs and noise, compressing to about a third.
      for (std::size_t k = 0; k < size;) {
        const auto value = std::uint8_t(random.Next());
        // n counts down through 0, so a run has 1 to 9 bytes: a remainder of 3 writes four. The
        // test on k cuts the last run at the end of the member.
        for (int n = random.Next() % 9; n >= 0 && k < size; --n)
          bytes[k++] = value;
      }
      // The running number makes each name unique, as in m0.pcx and m1.def, so a lookup by name
      // can match only one member.
      const std::string name = "m" + std::to_string(i) + (i % 2 ? ".def" : ".pcx");
      const std::string archive = archives[i % 4];
      // The storage flag alternates with i while the archive follows i % 4, so an archive holds
      // members of one storage kind only. The bytes are moved away here; later code must use size.
      data.Archive(archive).Add(name, std::move(bytes), i % 2 == 0);
      members.push_back({archive, name});
      totalBytes += size;
    }
    data.Write(folder);
  }
  ~TArchiveSet() {
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
};

TArchiveSet& Set() {
  // Built on the first call and destroyed at program exit, which is when the folder is deleted.
  static TArchiveSet set;
  return set;
}

bool IsSpriteArchive(const std::string& archive) {
  return archive == "ztsprite.lod" || archive == "ztkx_spr.lod";
}

// Needs the archives to be open already. It returns the sum of the sizes so that the caller can
// check that nothing was left out.
std::size_t LoadThroughLibrary(const TArchiveSet& set) {
  std::size_t bytes = 0;
  std::vector<std::uint8_t> data;
  for (const TMember& m : set.members) {
    auto search = IsSpriteArchive(m.archive) ? ResourceManager::FindSpriteArchive : ResourceManager::FindBitmapArchive;
    if (!ResourceManager::ReadArchiveResource("bench", m.name.c_str(), search, data))
      std::abort();
    bytes += data.size();
    benchmark::DoNotOptimize(data.data());
  }
  return bytes;
}

// The plain way: the entry tables read once, then fseek, fread and uncompress.
struct TDirect {
  // A packed size of 0 marks a member stored as it is; otherwise it is the number of compressed
  // bytes to read.
  struct TEntry {
    std::FILE* file;
    std::uint32_t offset, size, packed;
  };
  std::vector<std::FILE*> files;
  std::vector<TEntry> entries; // in the order of the members

  explicit TDirect(const TArchiveSet& set) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables;
    for (const char* name : {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"}) {
      std::FILE* f = std::fopen((set.folder + "/" + name).c_str(), "rb");
      // The entry table follows these 92 bytes directly. Its entry count is at offset 8 and each
      // entry takes 32 bytes, so 3 entries need 96.
      std::uint8_t head[92];
      if (std::fread(head, 1, 92, f) != 92)
        std::abort();
      std::uint32_t count;
      std::memcpy(&count, head + 8, 4);
      std::vector<std::uint8_t> table(count * 32);
      if (std::fread(table.data(), 1, table.size(), f) != table.size())
        std::abort();
      files.push_back(f);
      tables.emplace_back(name, std::move(table));
    }
    // Members form the outer loop so that entries follow their order. Tables and files were filled
    // together, so index a means the same archive in both.
    for (const TMember& m : set.members)
      for (std::size_t a = 0; a < tables.size(); ++a) {
        if (tables[a].first != m.archive)
          continue;
        const auto& table = tables[a].second;
        for (std::size_t i = 0; i < table.size(); i += 32)
          if (std::strncmp(reinterpret_cast<const char*>(&table[i]), m.name.c_str(), 16) == 0) {
            TEntry e{files[a], 0, 0, 0};
            std::memcpy(&e.offset, &table[i + 16], 4);
            std::memcpy(&e.size, &table[i + 20], 4);
            std::memcpy(&e.packed, &table[i + 28], 4);
            entries.push_back(e);
          }
      }
  }
  ~TDirect() {
    for (std::FILE* f : files)
      std::fclose(f);
  }

  std::size_t Load() const {
    std::size_t bytes = 0;
    std::vector<std::uint8_t> packed;
    for (const TEntry& e : entries) {
      std::vector<std::uint8_t> data(e.size);
      // The offset counts from the start of the archive, so entries can be read in any order.
      std::fseek(e.file, long(e.offset), SEEK_SET);
      if (e.packed == 0) {
        if (std::fread(data.data(), 1, e.size, e.file) != e.size)
          std::abort();
      } else {
        packed.resize(e.packed);
        if (std::fread(packed.data(), 1, e.packed, e.file) != e.packed)
          std::abort();
        // On input, length is the room in data; uncompress fails if the member expands beyond it.
        uLongf length = e.size;
        if (uncompress(data.data(), &length, packed.data(), e.packed) != Z_OK)
          std::abort();
      }
      bytes += data.size();
      benchmark::DoNotOptimize(data.data());
    }
    return bytes;
  }
};

void BM_LoadAllMembers(benchmark::State& state) {
  TArchiveSet& set = Set();
  // The directory is set before the archives are opened, and the slash is added because folder has
  // none at its end.
  ResourceManager::SetDataDirectory((set.folder + "/").c_str());
  if (!ResourceManager::OpenArchives(true, true, nullptr))
    std::abort();
  // Opening the files and finding the entries happens here, outside the timed passes, as does
  // opening the library's archives.
  TDirect direct(set);
  double library = 0, plain = 0;
  for (auto _ : state) {
    // Alternate the order so that neither side always finds the warmer cache.
    for (int pass = 0; pass < 2; ++pass) {
      const auto start = Clock::now();
      // The same condition chooses the sum that receives the time. It differs between the two
      // passes, so an iteration runs each loader once.
      const std::size_t bytes = (pass == 0) == (state.iterations() % 2 == 0) ? LoadThroughLibrary(set) : direct.Load();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // Catches a loader that skipped a member or counted one twice, which would make the ratio
      // meaningless.
      if (bytes != set.totalBytes)
        std::abort();
      ((pass == 0) == (state.iterations() % 2 == 0) ? library : plain) += seconds;
    }
  }
  ResourceManager::CloseArchives();
  state.counters["MB"] = double(set.totalBytes) / (1 << 20);
  state.counters["library_s"] = library / double(state.iterations());
  state.counters["zlib_s"] = plain / double(state.iterations());
  // Both sums cover the same number of passes, so the count cancels out and no mean is needed.
  state.counters["ratio"] = library / plain;
  std::printf("library / zlib ratio over %.1f MB: %.3f (goal <= 1.2)\n", double(set.totalBytes) / (1 << 20),
              library / plain);
}
BENCHMARK(BM_LoadAllMembers)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

// The map file against zlib alone on the same bytes: reading a 144 x 144 two-level map
// of about 3,000 objects against inflating its file (goal: at most 1.3), and writing
// it against deflating its body at the same level (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include "BestSeconds.h"
#include "ZlibRaw.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include <zlib.h>

#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/Random.h"
#include "model/GameMap.h"
#include "model/MapFile.h"
#include "model/Town.h"
#include "model/PlainObjects.h"

namespace {

// Stands in for reading sprites: the shape comes from the first letter of the name alone. A name
// starting with 't' covers 3 x 2 tiles, so 6 bits are set; other names cover one tile. Of the 14
// bytes, the first two hold width and height, the next six the mask, and the last six stay zero.
bool Shape(const std::string& name, std::string& bytes) {
  const int width = name[0] == 't' ? 3 : 1, height = name[0] == 't' ? 2 : 1;
  std::uint64_t covered = 0;
  for (int dx = 0; dx < width; ++dx)
    for (int dy = 0; dy < height; ++dy)
      covered |= std::uint64_t(1) << TObjectType::BitNumber(dx, dy);
  bytes.assign(14, '\0');
  bytes[0] = static_cast<char>(width);
  bytes[1] = static_cast<char>(height);
  // The mask goes out low byte first, so bit 0 lands in bytes[2] and bit 47 in bytes[7].
  for (int i = 0; i < 6; ++i)
    bytes[2 + i] = static_cast<char>(covered >> (8 * i));
  return true;
}

// The name is set first, since nothing else gives the type a shape before its covered mask is
// read. Covered tiles become impassable, and the mask with AllTilesMask drops the bits that the
// complement sets outside the object's area.
TObjectType Type(const std::string& def, int objectClass, int subclass, bool trigger) {
  TObjectType type;
  type.SetDefName(def);
  type.SetPassability(~type.GetCoveredMask() & AllTilesMask);
  // A trigger type gets exactly one trigger tile, the one at (0, 0); obstacles get an empty mask.
  type.SetTriggerMask(trigger ? std::uint64_t(1) << TObjectType::BitNumber(0, 0) : 0);
  type.SetTerrains(0xff);
  type.SetObjectClass(objectClass);
  type.SetObjectSubclass(subclass);
  return type;
}

// At namespace scope because BigMap hands its address to TGameMap, and ReadGzip builds further
// maps long after BigMap has returned.
TPlainObjectFactory Factory;

// Land with rivers and roads on both levels, towns, heroes, monsters, signs, mines and
// obstacles of a few dozen types.
TGameMap BigMap() {
  // The factory and shape source are installed before the types and objects that depend on them
  // are made.
  TGameMap::SetObjectFactory(&Factory);
  SetObjectShapeSource(Shape);
  SetMapObjectTemplates(TObjectTypeList());
  SeedRand(2024);
  TGameMap map(nullptr, 2, 3, true);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x) {
        // The river and road types are drawn only when their one-in-ten test succeeds, so the
        // number of draws varies by tile. Adding or moving a draw here changes the rest of the
        // map, objects included.
        TMapTile& tile = map.GetMutableLevel(z).GetMutableTile(x, y);
        tile.SetTerrain(static_cast<int>(Rand() % 8));
        tile.SetTerrainFrame(static_cast<int>(Rand() % 80));
        if (Rand() % 10 == 0)
          tile.SetRiverType(1 + static_cast<int>(Rand() % 4));
        if (Rand() % 10 == 0)
          tile.SetRoadType(1 + static_cast<int>(Rand() % 3));
      }
  // Holds 8 towns, 4 other trigger types and 40 obstacles, 52 in all, so about 10 in 13 picks are
  // obstacles.
  std::vector<TObjectType> kinds;
  for (int t = 0; t < 8; ++t)
    kinds.push_back(Type("town" + std::to_string(t) + ".def", 98, t, true));
  kinds.push_back(Type("hero.def", 70, 0, true));
  kinds.push_back(Type("monster.def", 54, 3, true));
  kinds.push_back(Type("sign.def", 91, 0, true));
  kinds.push_back(Type("mine.def", 53, 2, true));
  for (int o = 0; o < 40; ++o)
    kinds.push_back(Type("obstacle" + std::to_string(o) + ".def", 0, 0, false));
  int placed = 0;
  // The cap on attempts ends the loop even if the map has no room left; placed may then stay below
  // 3000.
  for (int attempt = 0; attempt < 20000 && placed < 3000; ++attempt) {
    const TObjectType& type = kinds[Rand() % kinds.size()];
    const int owner = static_cast<int>(Rand() % 8);
    try {
      // Either step may throw. The count is raised only after AddObject returns, so a refused
      // object costs an attempt and nothing more.
      TGameMap::TObjectPtr object = map.CreateObject(type, owner);
      if (auto* sign = dynamic_cast<TSign*>(object.get()))
        sign->SetMessage("A sign of the benchmark map");
      // The coordinates run from 2 to 141, which leaves two tiles free at each edge of a side of
      // 144.
      map.AddObject(Rand() % 2 == 0, std::move(object), 2 + static_cast<int>(Rand() % 140),
                    2 + static_cast<int>(Rand() % 140));
      ++placed;
    } catch (const TCreateObjectFailure&) {
    } catch (const TPlaceObjectFailure&) {
    }
  }
  std::printf("benchmark map: %d objects\n", placed);
  return map;
}

// The uncompressed map without the format code that WriteGzip puts in front; this is why the
// benchmark adds 4 when it sizes the inflated file.
std::string Body(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  return buffer.str();
}

std::string WriteGzip(const TGameMap& map) {
  std::stringbuf sink;
  TGzDeflateBuf gz(&sink);
  TRawOStream out(&gz);
  out << GetFormatCode(map.GetFormat());
  map.Write(out);
  // Finish must come before sink.str(): the destructor would add the last block and trailer only
  // after the result had been copied.
  gz.Finish();
  return sink.str();
}

int ReadGzip(const std::string& file) {
  std::stringbuf source(file);
  TGzInflateBuf gz(&source);
  TRawIStream in(&gz);
  int code;
  in >> code;
  // The format code has already been taken from the stream, so it is passed to the constructor
  // beside the stream.
  const TGameMap map(nullptr, 2, in, code);
  return map.GetLevel(1).GetLastObject();
}

void BM_MapFileRatios(benchmark::State& state) {
  const TGameMap map = BigMap();
  const std::string body = Body(map);
  const std::string file = WriteGzip(map);
  // Drops the 10-byte gzip header and the 8-byte trailer, 18 bytes together, leaving the raw
  // deflate data for zlib.
  const std::string raw = file.substr(10, file.size() - 18);
  double read = 0, inflate = 0, buffer = 0, write = 0, deflate = 0;
  for (auto _ : state) {
    inflate = BestSeconds([&] { return ZlibRawInflate(raw, body.size() + 4).size(); }, 7);
    // The inflating stream buffer alone, for the share of the read that is not the map's.
    buffer = BestSeconds([&] {
      std::stringbuf source(file);
      TGzInflateBuf gz(&source);
      std::string bytes(body.size() + 4, '\0');
      TRawIStream(&gz).Read(bytes.data(), bytes.size());
      return bytes.size();
    }, 7);
    read = BestSeconds([&] { return ReadGzip(file); }, 7);
    deflate = BestSeconds([&] { return ZlibRawDeflate(body).size(); }, 7);
    write = BestSeconds([&] { return WriteGzip(map).size(); }, 7);
  }
  // The timings are assigned, not summed, so the ratios describe the last iteration; the benchmark
  // is registered for just one.
  state.counters["read_over_inflate"] = read / inflate;
  state.counters["write_over_deflate"] = write / deflate;
  std::printf("map body %zu bytes, file %zu bytes\n", body.size(), file.size());
  std::printf("read map %.2f ms / zlib inflate %.2f ms = %.3f (goal <= 1.3)\n", read * 1e3, inflate * 1e3,
              read / inflate);
  std::printf("  of which the inflating buffer alone %.2f ms = %.3f of zlib\n", buffer * 1e3, buffer / inflate);
  std::printf("write map %.2f ms / zlib deflate %.2f ms = %.3f (goal <= 1.2)\n", write * 1e3, deflate * 1e3,
              write / deflate);
}
BENCHMARK(BM_MapFileRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

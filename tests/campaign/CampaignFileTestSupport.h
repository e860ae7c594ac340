#pragma once
// Byte-level helpers of the campaign file tests: map files written with the map
// header writer, gzip members made and unmade with zlib alone, and campaign files
// written to and read from memory files.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/RawOStream.h"
#include "model/MapHeader.h"
#include "platform/core/SharedFile.h"

using TByteVector = std::vector<char>;

// A gzip member of the bytes, made by zlib itself.
inline TByteVector ZlibGzip(const TByteVector& plain) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  TByteVector out(deflateBound(&z, static_cast<uLong>(plain.size())) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END)
    throw std::runtime_error("deflate");
  return out;
}

// A gzip member made by hand of stored deflate blocks: the data in one block, then
// empty blocks, then an empty last block, so that the member's end lies well
// behind its data.
inline TByteVector StoredBlocksGzip(const TByteVector& plain, int emptyBlocks) {
  TByteVector out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
  const auto block = [&out](bool last, const char* data, std::size_t size) {
    out.push_back(last ? 1 : 0);
    const auto n = static_cast<unsigned>(size);
    for (unsigned v : {n & 0xffffu, ~n & 0xffffu}) {
      out.push_back(static_cast<char>(v & 0xff));
      out.push_back(static_cast<char>(v >> 8));
    }
    out.insert(out.end(), data, data + size);
  };
  block(false, plain.data(), plain.size());
  for (int i = 0; i < emptyBlocks; ++i)
    block(false, nullptr, 0);
  block(true, nullptr, 0);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size()));
  for (std::uint32_t v : {static_cast<std::uint32_t>(crc), static_cast<std::uint32_t>(plain.size())})
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// The data of the gzip member at the start of the bytes, and the member's length.
inline std::pair<TByteVector, std::size_t> ZlibGunzip(const TByteVector& file) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK)
    throw std::runtime_error("inflateInit2");
  TByteVector out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data()));
  z.avail_in = static_cast<uInt>(file.size());
  int result = Z_OK;
  while (result == Z_OK) {
    char chunk[4096];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  const std::size_t member = z.total_in;
  inflateEnd(&z);
  if (result != Z_STREAM_END)
    throw std::runtime_error("inflate");
  return {out, member};
}

// A playable map header: player 0 can be human, with a main town of type 2 that
// generates a hero, and heroes 5 and 7; player 3 a computer.
inline TMapHeader DemoMapHeader(const std::string& name) {
  TMapHeader header;
  header.name = name;
  header.description = "A map for the campaign tests.";
  header.heroesForHire.set();
  TMapHeaderPlayer& human = header.players[0];
  human.canBeHuman = true;
  human.canBeComputer = true;
  human.hasMainTown = true;
  human.generateHeroAtMainTown = true;
  human.mainTownType = 2;
  human.mainTown = {10, 10, 0};
  human.heroes = {{5, "Vessa"}, {7, ""}};
  header.players[3].canBeComputer = true;
  return header;
}

// A map file: the format code, the header written in a format index, then filler
// that stands for the rest of the map; gzip-compressed unless plain is asked for.
inline TByteVector MapFileBytes(const TMapHeader& header, int code, int formatIndex, bool gzip = true,
                                std::size_t filler = 200) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  out << code;
  header.Write(out, formatIndex);
  for (std::size_t i = 0; i < filler; ++i)
    out << static_cast<unsigned char>(i * 37 + code);
  const std::string plain = buffer.str();
  TByteVector bytes(plain.begin(), plain.end());
  return gzip ? ZlibGzip(bytes) : bytes;
}

inline TByteVector WriteCampaignBytes(const TCampaign& campaign, int editionIndex) {
  CSharedFile file;
  WriteCampaign(campaign, editionIndex, &file);
  return file.Detach();
}

inline std::pair<TCampaign, int> ReadCampaignBytes(const TByteVector& bytes) {
  CSharedFile file;
  file.SetHandle(bytes);
  return ReadCampaign(&file);
}

// Writes the fields of part 1 exactly as the file's layout describes them.
struct TLayoutWriter {
  TByteVector bytes;
  TLayoutWriter& I8(int v) { bytes.push_back(static_cast<char>(v)); return *this; }
  TLayoutWriter& U8(int v) { return I8(v); }
  TLayoutWriter& I16(int v) { I8(v & 0xff); return I8((v >> 8) & 0xff); }
  TLayoutWriter& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      I8(static_cast<int>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
    return *this;
  }
  TLayoutWriter& Str(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A bit set of bitCount bits in whole bytes with the given bits set.
  TLayoutWriter& Bits(int bitCount, std::initializer_list<int> set) {
    TByteVector field(static_cast<std::size_t>((bitCount + 7) / 8), 0);
    for (int bit : set)
      field[static_cast<std::size_t>(bit / 8)] = static_cast<char>(field[static_cast<std::size_t>(bit / 8)] | (1 << (bit % 8)));
    bytes.insert(bytes.end(), field.begin(), field.end());
    return *this;
  }
  TLayoutWriter& Append(const TByteVector& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

/*
 * Collects named members in memory and serialises them into one archive image. Add, Has, Find and
 * Remove work on an unsorted list and match names through CompareNames, so no two members compare
 * equal. Build orders them by that same comparison and lays out header, entry table and data, and
 * Write saves the result.
 */
#include "tools/gamedata/LodWriter.h"

#include <algorithm>

#include <zlib.h>

#include "Libraries/ResourceManager/LodFile.h"
#include "Libraries/ResourceManager/ResourceName.h"
#include "foundation/RuntimeError.h"

namespace gamedata {

using ResourceManager::CompareNames;

void TLodWriter::Add(const std::string& name, TBytes data, bool compress, std::uint32_t type) {
  if (name.empty() || name.size() > 15)
    throw TRuntimeError("archive member name must have 1 to 15 characters: " + name);
  for (TMember& m : m_members) {
    // A match is overwritten in place, taking the new spelling, compression choice and type as
    // well as the bytes, so Count stays the same.
    if (CompareNames(m.name.c_str(), name.c_str()) == 0) {
      m = TMember{name, std::move(data), compress, type};
      return;
    }
  }
  m_members.push_back(TMember{name, std::move(data), compress, type});
}

bool TLodWriter::Has(const std::string& name) const {
  return std::any_of(m_members.begin(), m_members.end(),
                     [&](const TMember& m) { return CompareNames(m.name.c_str(), name.c_str()) == 0; });
}

// The pointer refers into the member list, so a later Add or Remove can invalidate it.
const TBytes* TLodWriter::Find(const std::string& name) const {
  for (const TMember& m : m_members)
    if (CompareNames(m.name.c_str(), name.c_str()) == 0)
      return &m.data;
  return nullptr;
}

void TLodWriter::Remove(const std::string& name) {
  std::erase_if(m_members, [&](const TMember& m) { return CompareNames(m.name.c_str(), name.c_str()) == 0; });
}

TBytes TLodWriter::Build() const {
  // Sorting pointers leaves the member list in insertion order and copies no data.
  std::vector<const TMember*> sorted;
  for (const TMember& m : m_members)
    sorted.push_back(&m);
  std::sort(sorted.begin(), sorted.end(),
            [](const TMember* a, const TMember* b) { return CompareNames(a->name.c_str(), b->name.c_str()) < 0; });

  TBytes out;
  out.reserve(ResourceManager::kLodHeaderSize + ResourceManager::kLodEntrySize * sorted.size());
  // The explicit length 4 takes in the terminating zero byte.
  PutText(out, std::string("LOD", 4));
  PutU32(out, 500);
  PutU32(out, std::uint32_t(sorted.size()));
  out.resize(ResourceManager::kLodHeaderSize, 0);
  const std::size_t table = out.size();
  // The table is reserved as zeros first, because each entry needs an offset known only once the
  // data before it is appended.
  out.resize(table + ResourceManager::kLodEntrySize * sorted.size(), 0);

  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const TMember& m = *sorted[i];
    TBytes stored = m.data;
    std::uint32_t packedSize = 0;
    if (m.compress) {
      // compress2 takes the buffer capacity in length and returns the actual size there, hence the
      // second resize.
      uLongf length = compressBound(uLong(m.data.size()));
      stored.assign(length, 0);
      if (compress2(stored.data(), &length, m.data.data(), uLong(m.data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw TRuntimeError("cannot compress " + m.name);
      stored.resize(length);
      packedSize = std::uint32_t(length);
    }
    const std::size_t entry = table + i * ResourceManager::kLodEntrySize;
    TBytes name;
    PutName(name, m.name, 16);
    std::copy(name.begin(), name.end(), out.begin() + std::ptrdiff_t(entry));
    // The data is appended last, so the current size of out is this member's offset.
    SetU32(out, entry + 16, std::uint32_t(out.size()));
    SetU32(out, entry + 20, std::uint32_t(m.data.size()));
    SetU32(out, entry + 24, m.type);
    // Zero here marks a member stored uncompressed.
    SetU32(out, entry + 28, packedSize);
    PutBytes(out, stored);
  }
  return out;
}

void TLodWriter::Write(const std::string& path) const {
  WriteFile(path, Build());
}

} // namespace gamedata

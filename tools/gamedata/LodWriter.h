#pragma once
// Writes game archives: header, entry table sorted as the reader searches it, then the
// members, stored or zlib-compressed.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/Bytes.h"

namespace gamedata {

class TLodWriter {
public:
  // A member of the same name (letter case aside) is replaced. Names hold at most 15
  // characters.
  void Add(const std::string& name, TBytes data, bool compress = false, std::uint32_t type = 0);
  bool Has(const std::string& name) const;
  // The member's bytes, or null; tests damage a member through these.
  const TBytes* Find(const std::string& name) const;
  void Remove(const std::string& name);
  std::size_t Count() const { return m_members.size(); }

  TBytes Build() const;
  void Write(const std::string& path) const;

private:
  struct TMember {
    std::string name;
    TBytes data;
    bool compress;
    std::uint32_t type;
  };
  std::vector<TMember> m_members;
};

} // namespace gamedata

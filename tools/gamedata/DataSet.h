#pragma once
// The demo data set: the four game archives and loose files of the Data folder. Each
// data area adds its members; the generator writes the whole set at the end.
#include <map>
#include <string>

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/LodWriter.h"

namespace gamedata {

class TDataSet {
public:
  TDataSet();
  // One of the four archives by file name ("ztsprite.lod", ...); TRuntimeError for others.
  TLodWriter& Archive(const std::string& fileName);
  TLodWriter& Sprites() { return Archive("ztsprite.lod"); }
  TLodWriter& Bitmaps() { return Archive("ztbitmap.lod"); }
  void AddLooseFile(const std::string& name, TBytes data);

  // Writes every archive and loose file into the folder, which is created if needed.
  void Write(const std::string& folder) const;

private:
  std::map<std::string, TLodWriter> m_archives;
  std::map<std::string, TBytes> m_loose;
};

} // namespace gamedata

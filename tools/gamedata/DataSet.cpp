/*
 * Collects archive members and loose files in memory under their names, then writes them all into
 * one folder.
 */
#include "tools/gamedata/DataSet.h"

#include <filesystem>

#include "Libraries/ResourceManager/Archives.h"
#include "foundation/RuntimeError.h"

namespace gamedata {

TDataSet::TDataSet() {
  // Indexing creates an empty writer for each known name; Archive only looks names up, so no
  // others can appear later.
  for (const char* name : ResourceManager::kSpriteArchiveNames)
    m_archives[name];
  for (const char* name : ResourceManager::kBitmapArchiveNames)
    m_archives[name];
}

TLodWriter& TDataSet::Archive(const std::string& fileName) {
  auto it = m_archives.find(fileName);
  if (it == m_archives.end())
    throw TRuntimeError("no such archive in the data set: " + fileName);
  return it->second;
}

void TDataSet::AddLooseFile(const std::string& name, TBytes data) {
  // A later file of the same name replaces the earlier one.
  m_loose[name] = std::move(data);
}

void TDataSet::Write(const std::string& folder) const {
  std::filesystem::create_directories(folder);
  const std::string prefix = folder + "/";
  for (const auto& [name, archive] : m_archives)
    archive.Write(prefix + name);
  for (const auto& [name, data] : m_loose)
    WriteFile(prefix + name, data);
}

} // namespace gamedata

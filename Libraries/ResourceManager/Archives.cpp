/*
 * Finds the game's resources by name, in the data folder and in two pairs of archives, sprites and
 * bitmaps. All functions share one TArchives object, so SetDataDirectory has to run before
 * OpenArchives, and both before the readers. A reader first lets a search select a member, which
 * makes it the current entry of its archive, then copies that entry whole. Bitmap reads prefer a
 * loose file. Absence is reported as false or null, while a short read raises TDamagedResource.
 */
#include "Libraries/ResourceManager/Archives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "Libraries/ResourceManager/Resource.h"
#include "Libraries/ResourceManager/ResourceName.h"

namespace ResourceManager {

const char* const kSpriteArchiveNames[2] = {"ztsprite.lod", "ztkx_spr.lod"};
const char* const kBitmapArchiveNames[2] = {"ztbitmap.lod", "ztkx_bmp.lod"};

namespace {

struct TArchives {
  std::string dataDirectory;
  t_lod_file sprites[2];
  t_lod_file bitmaps[2];
};

// Built on first use, so it is ready whichever function is called first.
TArchives& Archives() {
  static TArchives archives;
  return archives;
}

// Stops at the first archive that fails; those opened before it stay open until CloseArchives or
// the next open.
bool OpenList(t_lod_file (&list)[2], const char* const (&names)[2], t_open_errors* errors) {
  for (int i = 0; i < 2; ++i) {
    // The game's folder comes from a case-blind file system: its archives are found
    // whatever the letter case of their names, as loose files are.
    std::string path = FindLooseFile(names[i]);
    if (path.empty())
      path = Archives().dataDirectory + names[i];
    // Never update mode: the editors only read the game's archives.
    if (list[i].open(path.c_str(), t_lod_file::kReadOnly) != 0) {
      // Written on failure only: index 0 gives 1, index 1 gives 0.
      if (errors)
        *errors = i == 0 ? 1 : 0;
      return false;
    }
  }
  return true;
}

// The order of the list is the priority: a name held by both archives comes from the first. The
// hit is left selected, ready for reading.
t_lod_file* FindInList(t_lod_file (&list)[2], const char* name) {
  for (t_lod_file& lod : list)
    if (lod.select_entry(name))
      return &lod;
  return nullptr;
}

std::FILE* OpenRegularFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return nullptr;
  struct stat info;
  // fopen can succeed on a folder, so the opened handle itself is checked.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// The member must already be selected in lod, since the current entry is used without a null
// check. Its size is the unpacked one.
bool ReadMember(const char* function, const char* name, t_lod_file* lod, std::vector<std::uint8_t>& data) {
  const t_lod_entry* entry = lod->current_entry();
  data.assign(entry->size, 0);
  t_lod_file_adapter adapter(*lod);
  if (adapter.Read(data.data(), data.size()) != data.size())
    throw TDamagedResource(function, name);
  return true;
}

} // namespace

void SetDataDirectory(const char* path) {
  // No folder: names are taken as they are, from the current folder.
  if (!path || !*path) {
    Archives().dataDirectory.clear();
    return;
  }
  // With an error code the call reports failure instead of throwing. The absolute path keeps the
  // folder fixed if the current folder changes later.
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  Archives().dataDirectory = error ? std::string(path) : full.string();
}

const std::string& GetDataDirectory() {
  return Archives().dataDirectory;
}

bool OpenArchives(bool openSprites, bool openBitmaps, t_open_errors* errors) {
  TArchives& a = Archives();
  if (openSprites && !OpenList(a.sprites, kSpriteArchiveNames, errors))
    return false;
  if (openBitmaps && !OpenList(a.bitmaps, kBitmapArchiveNames, errors))
    return false;
  return true;
}

void CloseArchives() {
  // GetBitmap816 asks the cache first, so pictures of the closed archives must not linger there.
  ClearResourceCache();
  TArchives& a = Archives();
  for (t_lod_file& lod : a.sprites)
    lod.close();
  for (t_lod_file& lod : a.bitmaps)
    lod.close();
}

t_lod_file* FindSpriteArchive(const char* name) {
  return FindInList(Archives().sprites, name);
}

t_lod_file* FindBitmapArchive(const char* name) {
  return FindInList(Archives().bitmaps, name);
}

// Gives 0 on success and -1 on failure or a null archive, not a byte count.
int ReadArchiveEntry(t_lod_file* archive, void* buffer, std::size_t n) {
  return archive ? archive->read(buffer, n) : -1;
}

t_lod_file* GetArchive(const char* fileName) {
  TArchives& a = Archives();
  for (int i = 0; i < 2; ++i) {
    if (CompareNames(fileName, kSpriteArchiveNames[i]) == 0)
      return &a.sprites[i];
    if (CompareNames(fileName, kBitmapArchiveNames[i]) == 0)
      return &a.bitmaps[i];
  }
  return nullptr;
}

// The name is appended directly to the folder text, which therefore has to end with a separator
// unless it is empty.
std::string FindLooseFile(const char* name) {
  // Names can come from map files (an object type's sprite name): a loose file is
  // only ever a plain name inside the data folder, never a path out of it.
  if (!name || !*name || std::strpbrk(name, "/\\") || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return std::string();
  const std::string& dir = Archives().dataDirectory;
  // The exact spelling is tried first and spares the walk through the folder.
  if (std::FILE* file = OpenRegularFile(dir + name)) {
    std::fclose(file);
    return dir + name;
  }
  // An empty folder text works as a prefix but not for opendir, hence the dot.
  DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
  if (!listing)
    return std::string();
  std::string found;
  while (dirent* item = readdir(listing)) {
    if (CompareNames(item->d_name, name) != 0)
      continue;
    // A folder with a matching name fails here and the walk goes on.
    if (std::FILE* file = OpenRegularFile(dir + item->d_name)) {
      std::fclose(file);
      found = dir + item->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

std::FILE* OpenLooseFile(const char* name) {
  const std::string path = FindLooseFile(name);
  return path.empty() ? nullptr : OpenRegularFile(path);
}

bool ReadBitmapListResource(const char* function, const char* name, std::vector<std::uint8_t>& data) {
  if (std::FILE* file = OpenLooseFile(name)) {
    struct stat info;
    fstat(fileno(file), &info);
    data.assign(std::size_t(info.st_size), 0);
    t_stdio_file_adapter adapter(file);
    const bool complete = adapter.Read(data.data(), data.size()) == data.size();
    // Closed before the throw below, so a short read does not leak the handle.
    std::fclose(file);
    if (!complete)
      throw TDamagedResource(function, name);
    return true;
  }
  return ReadArchiveResource(function, name, FindBitmapArchive, data);
}

bool ReadArchiveResource(const char* function, const char* name, t_lod_file* (*search)(const char*),
                         std::vector<std::uint8_t>& data) {
  // The search must also select the member, as FindSpriteArchive and FindBitmapArchive do.
  t_lod_file* lod = search(name);
  return lod && ReadMember(function, name, lod, data);
}

bool ReadSpriteListResource(const char* function, const char* name, std::vector<std::uint8_t>& data) {
  return ReadArchiveResource(function, name, FindSpriteArchive, data);
}

} // namespace ResourceManager

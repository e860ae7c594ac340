#pragma once
// The data directory, the four game archives and the two search lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/LodFile.h"

namespace ResourceManager {

// Which archive could not be opened: 1 for the first of its list, 0 for a later one.
using t_open_errors = int;

extern const char* const kSpriteArchiveNames[2];
extern const char* const kBitmapArchiveNames[2];

void SetDataDirectory(const char* path);
const std::string& GetDataDirectory();

bool OpenArchives(bool openSprites, bool openBitmaps, t_open_errors* errors);
void CloseArchives();

t_lod_file* FindSpriteArchive(const char* name);
t_lod_file* FindBitmapArchive(const char* name);
int ReadArchiveEntry(t_lod_file* archive, void* buffer, std::size_t n);

// The archive of that name of the four (for tests and tools), or null.
t_lod_file* GetArchive(const char* fileName);

// Opens the loose file of that name in the data directory for reading, or null. A
// name that differs from the file's only in letter case finds it too, as it would on
// the game's own platform.
std::FILE* OpenLooseFile(const char* name);
// The path of that loose file, or an empty text when there is none.
std::string FindLooseFile(const char* name);

// Reads a whole resource: the loose file first, else the member of the bitmap list.
// False when neither holds it; a short read raises TDamagedResource (function, name).
bool ReadBitmapListResource(const char* function, const char* name, std::vector<std::uint8_t>& data);
// Reads a whole member of the first archive that the search finds it in.
bool ReadArchiveResource(const char* function, const char* name, t_lod_file* (*search)(const char*),
                         std::vector<std::uint8_t>& data);
// Reads a whole member of the sprite list. False when no sprite archive holds it.
bool ReadSpriteListResource(const char* function, const char* name, std::vector<std::uint8_t>& data);

} // namespace ResourceManager

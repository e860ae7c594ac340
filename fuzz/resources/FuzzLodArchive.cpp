// The archive reader over any file: opening, searching every entry's name and reading
// every member in two parts.
#include <vector>

#include "FuzzTempFile.h"
#include "Libraries/ResourceManager/LodFile.h"

using namespace ResourceManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = FuzzTempPath(".lod");
  if (!WriteFuzzFile(path, data, size))
    return 0;
  t_lod_file lod;
  if (lod.open(path.c_str(), t_lod_file::kReadOnly) != 0)
    return 0;
  const std::vector<t_lod_entry> entries = lod.entries();
  std::vector<std::uint8_t> buffer;
  for (const t_lod_entry& entry : entries) {
    const std::string name = t_lod_file::entry_name(entry);
    if (!lod.select_entry(name.c_str()))
      continue;
    const t_lod_entry* current = lod.current_entry();
    buffer.resize(current->size);
    const std::size_t half = buffer.size() / 2;
    if (lod.read(buffer.data(), half) == 0)
      lod.read(buffer.data() + half, buffer.size() - half);
    lod.read(buffer.data(), 1); // past the end
  }
  lod.get_entry("zzzzzzzzzzzzzzz");
  lod.close();
  return 0;
}

/*
 * Reads LOD archives: open checks and loads the entry table, select_entry finds a member by name,
 * and read copies its bytes in sequence. Members may be stored plain or packed with zlib; a packed
 * one is expanded whole at its first read. One file handle and one current entry serve the whole
 * object, so selecting another member ends reading of the previous one. The two adapters at the
 * end offer files and members through the same Read call.
 */
#include "Libraries/ResourceManager/LodFile.h"

#include <sys/stat.h>

#include <cstring>

#include <zlib.h>

#include "Libraries/ResourceManager/ResourceName.h"

namespace ResourceManager {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Entry names are compared as zero-terminated texts of at most 15 characters.
int CompareWithEntry(const char* name, const t_lod_entry& entry) {
  // The 17th byte ends the text even when the name field has no zero in its 16 bytes.
  char entryName[17];
  std::memcpy(entryName, entry.name, 16);
  entryName[16] = 0;
  return CompareNames(name, entryName);
}

} // namespace

t_lod_file::~t_lod_file() {
  close();
}

std::string t_lod_file::entry_name(const t_lod_entry& entry) {
  return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

// Returns 0 on success and 1 on failure. The old archive is closed first, so after a failure the
// object is closed, not still on the previous file.
int t_lod_file::open(const char* path, unsigned flags) {
  close();
  std::FILE* file = std::fopen(path, (flags & kReadOnly) ? "rb" : "rb+");
  if (!file)
    return 1;

  struct stat info;
  std::uint8_t head[kLodHeaderSize];
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
      std::fread(head, 1, sizeof head, file) != sizeof head || std::memcmp(head, "LOD\0", 4) != 0) {
    std::fclose(file);
    return 1;
  }
  const std::uint64_t fileSize = static_cast<std::uint64_t>(info.st_size);
  t_lod_header header;
  std::memcpy(header.magic, head, 4);
  header.version = Le32(head + 4);
  header.count = Le32(head + 8);
  std::memcpy(header.reserved, head + 12, sizeof header.reserved);

  // The table and every member must lie inside the file; otherwise the archive is
  // damaged and refused as a whole, before anything is allocated from its figures.
  if (kLodHeaderSize + std::uint64_t(header.count) * kLodEntrySize > fileSize) {
    std::fclose(file);
    return 1;
  }
  std::vector<std::uint8_t> table(std::size_t(header.count) * kLodEntrySize);
  if (!table.empty() && std::fread(table.data(), 1, table.size(), file) != table.size()) {
    std::fclose(file);
    return 1;
  }
  std::vector<t_lod_entry> entries(header.count);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint8_t* p = table.data() + i * kLodEntrySize;
    t_lod_entry& e = entries[i];
    std::memcpy(e.name, p, 16);
    e.offset = Le32(p + 16);
    e.size = Le32(p + 20);
    e.type = Le32(p + 24);
    e.compressed_size = Le32(p + 28);
    // A compressed size of 0 marks a plain member, which takes up size bytes in the file.
    const std::uint64_t stored = e.compressed_size ? e.compressed_size : e.size;
    // The ratio bounds the claimed unpacked size, since expand_current allocates that much before
    // it unpacks anything.
    if (std::uint64_t(e.offset) + stored > fileSize ||
        (e.compressed_size && std::uint64_t(e.size) > std::uint64_t(e.compressed_size) * kMaxInflateRatio + 64)) {
      std::fclose(file);
      return 1;
    }
  }
  std::fseek(file, 0, SEEK_SET);

  // Members are set only now, when every check has passed, so the failure paths above have just
  // the local handle to close.
  m_file = file;
  m_path = path;
  m_header = header;
  m_entries = std::move(entries);
  m_open = true;
  return 0;
}

// Does nothing when already closed, so open and the destructor can call it freely.
void t_lod_file::close() {
  if (!m_open)
    return;
  m_entries.clear();
  std::fclose(m_file);
  m_file = nullptr;
  clear_current();
  m_found = -1;
  m_open = false;
}

void t_lod_file::clear_current() {
  m_current = -1;
  m_position = 0;
  m_expanded = false;
  m_broken = false;
  m_expandedData.clear();
  // clear alone would keep the memory of a large expanded member.
  m_expandedData.shrink_to_fit();
}

// A binary search, so the table has to be sorted in the order of CompareNames. The result goes to
// m_found, -1 when absent; the current entry is untouched.
void t_lod_file::find_index(const char* name) {
  m_found = -1;
  std::size_t first = 0;
  std::size_t last = m_entries.size();
  while (first != last) {
    const std::size_t mid = first + (last - first) / 2;
    const int order = CompareWithEntry(name, m_entries[mid]);
    if (order == 0) {
      m_found = static_cast<int>(mid);
      return;
    }
    // A range below five entries is scanned to the end. This also ends the loop: first moves to
    // mid and not past it, so a range of one entry would never shrink.
    if (last - first < 5) {
      for (std::size_t i = first; i < last; ++i) {
        if (CompareWithEntry(name, m_entries[i]) == 0) {
          m_found = static_cast<int>(i);
          return;
        }
      }
      return;
    }
    if (order < 0)
      last = mid;
    else
      first = mid;
  }
}

// The pointer leads into the entry table and is valid until the archive is closed or reopened.
const t_lod_entry* t_lod_file::get_entry(const char* name) {
  find_index(name);
  return m_found < 0 ? nullptr : &m_entries[std::size_t(m_found)];
}

const t_lod_entry* t_lod_file::current_entry() const {
  return m_current < 0 ? nullptr : &m_entries[std::size_t(m_current)];
}

bool t_lod_file::select_entry(const char* name) {
  const t_lod_entry* entry = m_open ? get_entry(name) : nullptr;
  // The old selection is dropped even when the name is not found. m_found and the table survive
  // this, so entry stays usable.
  clear_current();
  if (!entry)
    return false;
  // A failed seek still counts as found; the reads then return -1.
  if (std::fseek(m_file, long(entry->offset), SEEK_SET) != 0)
    m_broken = true;
  m_current = m_found;
  return true;
}

// The handle still belongs to the archive and must not be closed by the caller. It stands at the
// stored bytes, which are still packed for a compressed member.
std::FILE* t_lod_file::seek_to_entry(const char* name) {
  return select_entry(name) ? m_file : nullptr;
}

bool t_lod_file::expand_current() {
  const t_lod_entry& e = m_entries[std::size_t(m_current)];
  std::vector<std::uint8_t> packed(e.compressed_size);
  if (std::fseek(m_file, long(e.offset), SEEK_SET) != 0 ||
      std::fread(packed.data(), 1, packed.size(), m_file) != packed.size())
    return false;
  m_expandedData.resize(e.size);
  // Goes in as the room in the buffer and comes back as the length written; a member that unpacks
  // to fewer bytes than its entry claims is refused.
  uLongf length = e.size;
  // uncompress refuses an empty output buffer; give it one byte to look at.
  std::uint8_t none = 0;
  Bytef* out = m_expandedData.empty() ? &none : m_expandedData.data();
  if (uncompress(out, &length, packed.data(), uLong(packed.size())) != Z_OK || length != e.size)
    return false;
  m_expanded = true;
  return true;
}

int t_lod_file::read(void* buffer, std::size_t n) {
  if (!m_open || m_current < 0 || m_broken)
    return -1;
  const t_lod_entry& e = m_entries[std::size_t(m_current)];
  // All or nothing: with size 100 and position 90, asking for 11 bytes fails and the position
  // stays. The position never passes the size, so the subtraction cannot wrap.
  if (n > e.size - m_position)
    return -1;
  if (e.compressed_size) {
    if (!m_expanded && !expand_current()) {
      // Remembered until the next selection, so a damaged member is not unpacked again at each
      // read.
      m_broken = true;
      return -1;
    }
    // An empty member may have a null data pointer, which memcpy must not get even for 0 bytes.
    if (n)
      std::memcpy(buffer, m_expandedData.data() + m_position, n);
  } else {
    // Someone may have moved the shared file position (seek_to_entry hands it out).
    const long want = long(e.offset) + long(m_position);
    // Reads in sequence already stand at the right place and skip the seek.
    if (std::ftell(m_file) != want && std::fseek(m_file, want, SEEK_SET) != 0)
      return -1;
    if (std::fread(buffer, 1, n, m_file) != n)
      return -1;
  }
  // Moved only after success, so a failed read can be repeated from the same place.
  m_position += std::uint32_t(n);
  return 0;
}

std::size_t t_stdio_file_adapter::Read(void* buffer, std::size_t n) {
  return std::fread(buffer, 1, n, m_file);
}

std::size_t t_lod_file_adapter::Read(void* buffer, std::size_t n) {
  // Never a partial count: a request beyond the end of the member gives 0, unlike fread, which
  // returns what it got.
  return m_lod.read(buffer, n) == 0 ? n : 0;
}

} // namespace ResourceManager

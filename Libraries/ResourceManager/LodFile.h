#pragma once
// One game archive (.lod): a 92-byte header, a table of 32-byte entries sorted by
// name, and the members' data, stored as is or as zlib streams.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ResourceManager {

struct t_lod_header {
  char magic[4] = {'L', 'O', 'D', 0};
  std::uint32_t version = 500;
  std::uint32_t count = 0;
  std::uint8_t reserved[80] = {};
};
constexpr std::size_t kLodHeaderSize = 92;

struct t_lod_entry {
  char name[16] = {};
  std::uint32_t offset = 0;
  std::uint32_t size = 0;            // expanded size when compressed
  std::uint32_t type = 0;            // not interpreted
  std::uint32_t compressed_size = 0; // 0: stored as is
};
constexpr std::size_t kLodEntrySize = 32;

// zlib cannot expand by more than about 1032 to 1; an entry that claims more is
// damaged, and we must not allocate what it claims.
constexpr std::uint64_t kMaxInflateRatio = 1040;

class t_lod_file {
public:
  enum : unsigned { kReadOnly = 1 };

  t_lod_file() = default;
  ~t_lod_file();
  t_lod_file(const t_lod_file&) = delete;
  t_lod_file& operator=(const t_lod_file&) = delete;

  // 0 on success, 1 when the file cannot be opened or is not a sound archive (bad
  // magic, an entry table or a member that does not fit in the file).
  int open(const char* path, unsigned flags);
  void close();
  bool is_open() const { return m_open; }
  const std::string& path() const { return m_path; }
  std::FILE* handle() const { return m_file; }

  void find_index(const char* name);
  int found_index() const { return m_found; }
  const t_lod_entry* get_entry(const char* name);
  std::FILE* seek_to_entry(const char* name);
  bool select_entry(const char* name);

  // Reads n bytes of the current entry: 0 on success, -1 when the archive is not
  // open, has no current entry, the member has fewer than n bytes left, or the
  // member cannot be read or expanded. Nothing beyond the member is ever delivered.
  int read(void* buffer, std::size_t n);

  const t_lod_header& header() const { return m_header; }
  const std::vector<t_lod_entry>& entries() const { return m_entries; }
  int current_index() const { return m_current; }
  const t_lod_entry* current_entry() const;
  // The entry's name, at most 15 characters, even when it lacks its terminator.
  static std::string entry_name(const t_lod_entry& entry);

private:
  void clear_current();
  bool expand_current();

  bool m_open = false;
  std::string m_path;
  std::FILE* m_file = nullptr;
  t_lod_header m_header;
  std::vector<t_lod_entry> m_entries;
  int m_current = -1;
  std::uint32_t m_position = 0; // read position within the current member
  bool m_expanded = false;
  bool m_broken = false;        // the current member failed to read or expand
  std::vector<std::uint8_t> m_expandedData;
  int m_found = -1;
};

// The library's abstract sequential file.
class TAbstractFile {
public:
  virtual ~TAbstractFile() = default;
  virtual std::size_t Read(void* buffer, std::size_t n) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t n) = 0;
};

class t_stdio_file_adapter : public TAbstractFile {
public:
  explicit t_stdio_file_adapter(std::FILE* file) : m_file(file) {}
  std::size_t Read(void* buffer, std::size_t n) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
private:
  std::FILE* m_file;
};

// Reads the current entry of an archive: n on success, 0 on failure.
class t_lod_file_adapter : public TAbstractFile {
public:
  explicit t_lod_file_adapter(t_lod_file& lod) : m_lod(lod) {}
  std::size_t Read(void* buffer, std::size_t n) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
private:
  t_lod_file& m_lod;
};

} // namespace ResourceManager

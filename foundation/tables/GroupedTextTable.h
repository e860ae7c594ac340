#pragma once
// A user-interface text table: the texts of a text resource in groups, one group
// per dialog, page or menu. The resource's rows 0 and 1 are headers, group 1
// starts at row 2 and every later group follows one header row. Each group keeps
// its texts back to back in one block, in row order.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "foundation/Uncopyable.h"

// Length of a row in the table (each 0x85 byte becomes "..."), without the NUL.
std::size_t EllipsisExpandedLength(const char* row);
// Copies a row, writing each 0x85 byte as "...", and ends the copy with a NUL.
void CopyExpandingEllipses(char* destination, const char* row);

class TGroupedTextTable : TUncopyable {
public:
  // Number of texts of each group, in file order.
  explicit TGroupedTextTable(std::span<const unsigned short> groupSizes);

  std::size_t GroupCount() const { return m_groups.size(); }
  std::size_t SlotCount() const { return m_slotCount; }
  // Rows the resource must hold: headers and texts up to the last text.
  std::size_t RowCount() const { return m_rowCount; }

  // group counts from 1. Out-of-range slots raise TRuntimeError.
  std::size_t GroupSize(unsigned group) const;
  std::size_t FirstRow(unsigned group) const;
  std::size_t RowOf(unsigned group, unsigned index) const;

  bool IsLoaded() const { return m_loaded; }
  // The slot's text; "" before the table is loaded.
  const char* Text(unsigned group, unsigned index) const;

  // Fills every group from the rows of the resource. A resource shorter than
  // RowCount() is refused like a missing one (TRuntimeError, empty message) and
  // the table keeps what it had; no memory raises TAllocationFailure.
  void Load(std::span<const char* const> rows);
  void Clear();

private:
  struct TGroup {
    std::size_t firstRow = 0;
    std::size_t size = 0;
    std::unique_ptr<char[]> block;
    std::vector<const char*> slots;
  };
  const TGroup& GroupAt(unsigned group) const;

  std::vector<TGroup> m_groups;
  std::size_t m_slotCount = 0;
  std::size_t m_rowCount = 0;
  bool m_loaded = false;
};

/*
 * Lays out the rows of a text resource as numbered groups and serves each text by group and index.
 * The constructor fixes where each group's rows lie, and Load later copies those rows into one
 * block per group. Text hands out pointers into these blocks, which end with the next successful
 * Load or with Clear. TTextRef asks its table anew on each call, so it follows a reload.
 */
#include "foundation/tables/GroupedTextTable.h"

#include <cstring>
#include <new>

#include "foundation/RuntimeError.h"
#include "foundation/tables/TextRef.h"

namespace {
constexpr unsigned char Ellipsis = 0x85;
constexpr std::size_t LeadingHeaderRows = 2;
}

// Must count exactly what CopyExpandingEllipses writes, because Load sizes its blocks with it.
std::size_t EllipsisExpandedLength(const char* row) {
  std::size_t length = 0;
  for (const char* p = row; *p; ++p)
    length += static_cast<unsigned char>(*p) == Ellipsis ? 3 : 1;
  return length;
}

// The destination needs EllipsisExpandedLength(row) + 1 bytes: an "a" followed by 0x85 takes 4
// characters and the NUL.
void CopyExpandingEllipses(char* destination, const char* row) {
  for (const char* p = row; *p; ++p) {
    if (static_cast<unsigned char>(*p) == Ellipsis) {
      std::memcpy(destination, "...", 3);
      destination += 3;
    } else {
      *destination++ = *p;
    }
  }
  *destination = '\0';
}

TGroupedTextTable::TGroupedTextTable(std::span<const unsigned short> groupSizes) {
  m_groups.resize(groupSizes.size());
  // Sizes {3, 2} put group 1 at rows 2-4, skip header row 5, start group 2 at row 6 and give 8
  // rows and 5 slots.
  std::size_t row = LeadingHeaderRows;
  for (std::size_t g = 0; g < groupSizes.size(); ++g) {
    if (g > 0)
      ++row;  // the group's header row
    m_groups[g].firstRow = row;
    m_groups[g].size = groupSizes[g];
    row += groupSizes[g];
    m_slotCount += groupSizes[g];
  }
  m_rowCount = row;
}

const TGroupedTextTable::TGroup& TGroupedTextTable::GroupAt(unsigned group) const {
  // Group 0 must be refused before the subtraction below, which would wrap around.
  if (group < 1 || group > m_groups.size())
    throw TRuntimeError("Text group out of range.");
  return m_groups[group - 1];
}

std::size_t TGroupedTextTable::GroupSize(unsigned group) const {
  return GroupAt(group).size;
}

std::size_t TGroupedTextTable::FirstRow(unsigned group) const {
  return GroupAt(group).firstRow;
}

std::size_t TGroupedTextTable::RowOf(unsigned group, unsigned index) const {
  const TGroup& g = GroupAt(group);
  if (index >= g.size)
    throw TRuntimeError("Text index out of range.");
  return g.firstRow + index;
}

const char* TGroupedTextTable::Text(unsigned group, unsigned index) const {
  const TGroup& g = GroupAt(group);
  if (index >= g.size)
    throw TRuntimeError("Text index out of range.");
  // While unloaded the slots are empty and must not be indexed, yet the range checks above still
  // apply.
  return m_loaded ? g.slots[index] : "";
}

void TGroupedTextTable::Load(std::span<const char* const> rows) {
  // The layout does not guard against a short resource: without this check the
  // last groups would be read past the end of the rows.
  if (rows.size() < m_rowCount)
    throw TRuntimeError();

  // Build everything aside first, so that a failure leaves the old texts intact.
  std::vector<TGroup> filled(m_groups.size());
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    const TGroup& layout = m_groups[g];
    TGroup& group = filled[g];
    group.firstRow = layout.firstRow;
    group.size = layout.size;

    std::size_t blockSize = 0;
    for (std::size_t i = 0; i < layout.size; ++i) {
      const char* row = rows[layout.firstRow + i];
      // A null row counts as an empty text and still takes one byte for its NUL.
      blockSize += (row ? EllipsisExpandedLength(row) : 0) + 1;
    }
    // The block is sized for this load's rows: a second load with longer texts
    // must not write into the block of the first.
    group.block.reset(new (std::nothrow) char[blockSize]);
    // A group without texts asks for zero bytes and still gets a non-null pointer.
    if (!group.block)
      throw TAllocationFailure();
    try {
      group.slots.resize(layout.size);
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }

    char* p = group.block.get();
    for (std::size_t i = 0; i < layout.size; ++i) {
      const char* row = rows[layout.firstRow + i];
      group.slots[i] = p;
      CopyExpandingEllipses(p, row ? row : "");
      p += std::strlen(p) + 1;
    }
  }
  // The old blocks now belong to the local vector and are freed on return.
  m_groups.swap(filled);
  m_loaded = true;
}

// Keeps firstRow and size, so the table can be loaded again.
void TGroupedTextTable::Clear() {
  for (TGroup& group : m_groups) {
    group.slots.clear();
    group.block.reset();
  }
  m_loaded = false;
}

const char* TTextRef::c_str() const {
  return m_table().Text(m_group, m_index);
}

unsigned TTextRef::Row() const {
  return static_cast<unsigned>(m_table().RowOf(m_group, m_index));
}

#pragma once
// The map editor's user-interface texts: "ZEditr.txt", 810 texts in 78 groups
// (group 1 the shared texts, then one group per dialog, page or menu).
// Texts are cited by row ("text row n"), by group and entry ("text group G,
// entry E") or as shared text E (group 1, entry E); the constants below name a
// slot each way, checked at compile time.
#include <array>
#include <cstddef>
#include <span>

#include "foundation/tables/GroupedTextTable.h"
#include "foundation/tables/TextRef.h"

inline constexpr std::array<unsigned short, 78> EditorTextGroupSizes = {
  248, 7, 3, 5, 4, 1, 4, 28, 9, 5, 2, 8, 2, 3, 2, 2, 3, 3, 16, 3,
  3, 8, 14, 19, 5, 5, 7, 31, 8, 13, 9, 25, 8, 7, 5, 11, 3, 1, 13, 3,
  6, 3, 7, 36, 26, 7, 2, 1, 2, 16, 1, 2, 2, 1, 1, 3, 1, 1, 1, 1,
  4, 1, 2, 2, 6, 8, 10, 10, 9, 14, 5, 4, 4, 15, 9, 2, 12, 17,
};

// Rows of "ZEditr.txt": 2 leading headers, 77 group headers and the 810 texts.
inline constexpr unsigned EditorTextRowCount = 889;

// The process-wide table; its slots read "" until LoadEditorTextTable.
TGroupedTextTable& EditorTextTable();

// Acquires "ZEditr.txt" and fills the table. A missing or short resource raises
// TRuntimeError (empty message); no memory raises TAllocationFailure.
void LoadEditorTextTable();
// Fills the table from rows already at hand (the rows of the resource).
void LoadEditorTextTable(std::span<const char* const> rows);

// The slot filled from a row; a header row or a row past the end raises TRuntimeError.
TTextRef EditorTextRow(unsigned row);

namespace EditorText {

namespace Detail {
inline const TGroupedTextTable& Table() { return EditorTextTable(); }

struct TSlot {
  unsigned group;  // from 1
  unsigned index;
  bool valid;
};

constexpr TSlot SlotOfRow(unsigned row) {
  unsigned first = 2;
  for (unsigned g = 0; g < EditorTextGroupSizes.size(); ++g) {
    if (g > 0) {
      if (row == first)
        return {0, 0, false};  // header row
      ++first;
    }
    if (row < first)
      return {0, 0, false};
    if (row < first + EditorTextGroupSizes[g])
      return {g + 1, row - first, true};
    first += EditorTextGroupSizes[g];
  }
  return {0, 0, false};
}
}  // namespace Detail

// Text group G (from 1), entry E (from 0).
template <unsigned G, unsigned E>
inline constexpr TTextRef Entry = [] {
  static_assert(G >= 1 && G <= EditorTextGroupSizes.size(), "no such text group");
  static_assert(E < EditorTextGroupSizes[G - 1], "no such entry in the text group");
  return TTextRef(&Detail::Table, G, E);
}();

// Shared text E: group 1, entry E (row E + 2).
template <unsigned E>
inline constexpr TTextRef Shared = Entry<1, E>;

// Text row R of "ZEditr.txt".
template <unsigned R>
inline constexpr TTextRef Row = [] {
  constexpr Detail::TSlot slot = Detail::SlotOfRow(R);
  static_assert(slot.valid, "the row is a header row or past the end of the table");
  return TTextRef(&Detail::Table, slot.group, slot.index);
}();

// The format of a player's label: the player number (1-8) and the colour name.
inline constexpr TTextRef PlayerLabelFormat = Shared<28>;

}  // namespace EditorText

#pragma once
// TTextRef: a named handle on one slot of a grouped text table. It is a constant
// bound before the table is loaded and reads the slot's current text.
#include <string_view>

class TGroupedTextTable;

class TTextRef {
public:
  using TTableGetter = const TGroupedTextTable& (*)();

  // group counts from 1 (group 1 is the shared texts), index from 0.
  constexpr TTextRef(TTableGetter table, unsigned group, unsigned index)
    : m_table(table), m_group(group), m_index(index) {}

  // The slot's text; "" until the table is loaded. Valid until the table is
  // loaded again or the process ends.
  const char* c_str() const;
  operator const char*() const { return c_str(); }
  std::string_view view() const { return c_str(); }

  constexpr unsigned Group() const { return m_group; }
  constexpr unsigned Index() const { return m_index; }
  // Row of the table's resource that fills the slot.
  unsigned Row() const;

  const TGroupedTextTable& Table() const { return m_table(); }

private:
  TTableGetter m_table;
  unsigned m_group;
  unsigned m_index;
};

/*
 * Splits text once, in the constructor, and from then on only hands out pointers to
 * zero-terminated strings, which stay valid no longer than the object that made them.
 */
#pragma once
// Text resources as lines, and tab-separated table resources as rows of cells. Both
// keep a private copy of the text and point into it.
#include <cstddef>
#include <vector>

#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

class TTextResource : public resource {
public:
  TTextResource(const char* name, const void* text, std::size_t size);
  std::size_t GetSize() const override;

  std::size_t GetLineCount() const { return m_lines.size(); }
  // There is no range check: line must be below GetLineCount().
  const char* operator[](std::size_t line) const { return m_lines[line]; }
  const std::vector<const char*>& GetLines() const { return m_lines; }

private:
  std::vector<char> m_text;
  std::vector<const char*> m_lines;
};

// Rows may differ in length, so check a column index against the row's size(); even a blank line
// gives a row with one empty cell.
class TSpreadsheetResource : public resource {
public:
  using TRow = std::vector<const char*>;

  TSpreadsheetResource(const char* name, const void* text, std::size_t size);
  std::size_t GetSize() const override;

  std::size_t GetRowCount() const { return m_rows.size(); }
  const TRow& operator[](std::size_t row) const { return m_rows[row]; }
  const std::vector<TRow>& GetRows() const { return m_rows; }
  std::size_t GetTextLength() const { return m_length; }

private:
  std::vector<char> m_text;
  // Size of the source text, one less than m_text.size() because of the added zero.
  std::size_t m_length;
  std::vector<TRow> m_rows;
};

TTextResource* GetText(const char* name);
TSpreadsheetResource* GetSpreadsheet(const char* name);
TTextResource* AcquireText(const char* name);
TSpreadsheetResource* AcquireSpreadsheet(const char* name);

} // namespace ResourceManager

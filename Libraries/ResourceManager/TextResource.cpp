/*
 * Turns named text resources into arrays of zero-terminated strings, one per line or one per
 * tab-separated cell. The loaders read the bytes into a temporary vector and hand them to a
 * constructor, which copies them and cuts the copy up in place: separators and closing quotes
 * become zeros, and runs of quotes shrink. The stored pointers lead into that copy, so it must not
 * be resized afterwards.
 */
#include "Libraries/ResourceManager/TextResource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Libraries/ResourceManager/Acquire.h"
#include "Libraries/ResourceManager/Archives.h"

namespace ResourceManager {

namespace {

constexpr char kCR = 13;
constexpr char kTab = 9;
constexpr char kQuote = '"';

// The copy gets a zero after the text, so that every line or cell ends inside it.
std::vector<char> CopyText(const void* text, std::size_t size) {
  std::vector<char> copy(size + 1, 0);
  // An empty vector's data() may be null, which memcpy must not be given.
  if (size)
    std::memcpy(copy.data(), text, size);
  return copy;
}

// Reduces every run of two or more quotes to one, in place.
void SqueezeQuotes(char* text) {
  // Writing never overtakes reading, since out moves no further than in, and the string keeps its
  // start: a""b becomes a"b.
  char* out = text;
  for (const char* in = text; *in;) {
    *out++ = *in;
    if (*in == kQuote)
      while (*in == kQuote)
        ++in;
    else
      ++in;
  }
  *out = 0;
}

// The carriage return that ends a line starting at pos, or the end of the text when a
// line end was skipped (a carriage return without its line feed).
std::size_t FindLineEnd(const std::vector<char>& text, std::size_t length, std::size_t pos) {
  while (pos < length && text[pos] != kCR)
    ++pos;
  return pos;
}

} // namespace

TTextResource::TTextResource(const char* name, const void* text, std::size_t size)
    : resource(name, kTypeText), m_text(CopyText(text, size)) {
  // Each carriage return makes one line, so text after the last one gives none: a, CR, LF, b
  // yields only a. The added zero keeps end() - 1 valid even for empty text.
  const std::size_t count = std::size_t(std::count(m_text.begin(), m_text.end() - 1, kCR));
  m_lines.reserve(count);
  std::size_t pos = 0;
  for (std::size_t line = 0; line < count; ++line) {
    const std::size_t start = pos;
    const bool quoted = m_text[start] == kQuote;
    const std::size_t textStart = quoted ? start + 1 : start;
    const std::size_t cr = FindLineEnd(m_text, size, start);
    std::size_t end = cr;
    // Trailing tabs go first so that the cut below meets the closing quote: "ab" followed by two
    // tabs ends as ab.
    while (end > start && m_text[end - 1] == kTab)
      --end;
    // A quoted line's closing quote is cut; a line that is a quote alone stays empty.
    if (quoted)
      end = end > textStart ? end - 1 : textStart;
    m_text[end] = 0;
    // The zero has to be written before this, as SqueezeQuotes runs until it meets one and would
    // otherwise go on into the next line.
    SqueezeQuotes(&m_text[textStart]);
    m_lines.push_back(&m_text[textStart]);
    // The cap matters when the carriage return is the last byte: with size 3 and cr 2, pos becomes
    // 3, not 4.
    pos = std::min(cr + 2, size);
  }
}

std::size_t TTextResource::GetSize() const {
  return sizeof *this + m_lines.capacity() * sizeof(const char*);
}

TSpreadsheetResource::TSpreadsheetResource(const char* name, const void* text, std::size_t size)
    : resource(name, kTypeText), m_text(CopyText(text, size)), m_length(size) {
  const std::size_t count = std::size_t(std::count(m_text.begin(), m_text.end() - 1, kCR));
  m_rows.reserve(count);
  std::size_t pos = 0;
  for (std::size_t row = 0; row < count; ++row) {
    const std::size_t cr = FindLineEnd(m_text, size, pos);
    TRow cells;
    cells.reserve(std::size_t(std::count(m_text.begin() + std::ptrdiff_t(pos), m_text.begin() + std::ptrdiff_t(cr), kTab)) + 1);
    for (;;) {
      const std::size_t start = pos;
      const bool quoted = m_text[start] == kQuote && start < cr;
      const std::size_t textStart = quoted ? start + 1 : start;
      std::size_t end = start;
      // Only a tab or the line end stops a cell, so a tab between quotes splits it too.
      while (end < cr && m_text[end] != kTab)
        ++end;
      const bool last = end >= cr;
      std::size_t textEnd = end;
      if (quoted)
        textEnd = textEnd > textStart ? textEnd - 1 : textStart;
      m_text[end] = 0;
      m_text[textEnd] = 0;
      SqueezeQuotes(&m_text[textStart]);
      cells.push_back(&m_text[textStart]);
      if (last)
        break;
      // After a tab just before the line end, pos equals cr and one more pass runs: a, tab, CR
      // gives two cells, the second empty.
      pos = end + 1;
    }
    m_rows.push_back(std::move(cells));
    pos = std::min(cr + 2, size);
  }
}

std::size_t TSpreadsheetResource::GetSize() const {
  std::size_t total = sizeof *this + m_length;
  for (const TRow& row : m_rows)
    total += sizeof row + row.capacity() * sizeof(const char*);
  return total;
}

TTextResource* GetText(const char* name) {
  std::vector<std::uint8_t> data;
  if (!ReadBitmapListResource("GetText", name, data)) {
    ReportMissingResource("GetText", kTypeText, name);
    return nullptr;
  }
  return new TTextResource(name, data.data(), data.size());
}

TSpreadsheetResource* GetSpreadsheet(const char* name) {
  std::vector<std::uint8_t> data;
  if (!ReadBitmapListResource("GetSpreadsheet", name, data)) {
    ReportMissingResource("GetSpreadsheet", kTypeText, name);
    return nullptr;
  }
  // The constructor copies the bytes, so data may go away on return.
  return new TSpreadsheetResource(name, data.data(), data.size());
}

TTextResource* AcquireText(const char* name) {
  return Acquire<TTextResource>(name, GetText);
}

TSpreadsheetResource* AcquireSpreadsheet(const char* name) {
  return Acquire<TSpreadsheetResource>(name, GetSpreadsheet);
}

} // namespace ResourceManager

/*
 * Writes and reads the map's text export line by line. On export a value is flattened to one line,
 * so that the reader can count on one label line and one value line. On import the label is
 * checked first, then the value line is read and its tabs become line breaks again. Writer and
 * reader both build the label with LabelLine, so they cannot drift apart.
 */
#include "model/ObjectText.h"

#include <algorithm>

#include "foundation/tables/EditorTextTable.h"
#include "model/GameObject.h"

std::string LabelLine(const char* label) { return std::string(label) + ":"; }

void WriteLabelLine(std::ostream& out, const TTextRef& label) { out << LabelLine(label.c_str()) << '\n'; }

namespace {
// Each line break (CR LF, LF or CR) as the given character.
std::string WithLineBreaksAs(const std::string& value, char lineBreak) {
  std::string line;
  line.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      line += lineBreak;
      // Skips the LF of a CR LF pair, which would otherwise count as a second break.
      if (i + 1 < value.size() && value[i + 1] == '\n')
        ++i;
    } else if (value[i] == '\n') {
      line += lineBreak;
    } else {
      line += value[i];
    }
  }
  return line;
}
}  // namespace

void WriteTextLine(std::ostream& out, const std::string& value) { out << WithLineBreaksAs(value, '\t') << '\n'; }

bool ReadTextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line))
    return false;
  // getline stops at the LF, so the CR of a CR LF file is still here and would make each label
  // comparison fail.
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

bool ReadLabelLine(std::istream& in, const char* label) {
  std::string line;
  // The line is consumed even when it does not match, so a caller cannot try another label on it.
  return ReadTextLine(in, line) && line == LabelLine(label);
}

bool ReadLabelLine(std::istream& in, const TTextRef& label) { return ReadLabelLine(in, label.c_str()); }

std::string LineBreaksFromTabs(const std::string& value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value)
    result += c == '\t' ? '\n' : c;
  return result;
}

std::string LineBreaksFromTabs(const std::string& value, const std::string& stored) {
  std::string result = LineBreaksFromTabs(value);
  // Stored "a", CR LF, "b" is exported with one tab and comes back with one LF. The stored text
  // with its breaks as LF is equal to that, so the CR LF form is returned.
  return result == WithLineBreaksAs(stored, '\n') ? stored : result;
}

std::string SpacesFromTabs(std::string value) {
  std::replace(value.begin(), value.end(), '\t', ' ');
  return value;
}

bool IsBlank(const std::string& value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  });
}

std::string CutText(const std::string& value, std::size_t n) {
  // Past this return n is below the size, so value[n] exists. Cutting "ab", CR LF, "cd" to 3 would
  // end between CR and LF; n drops to 2 and the result is "ab".
  if (value.size() <= n)
    return value;
  // A line break is not split in half.
  if (n > 0 && value[n - 1] == '\r' && value[n] == '\n')
    --n;
  return value.substr(0, n);
}

void ExportMessageText(std::ostream& out, const std::string& message) {
  WriteLabelLine(out, EditorText::Row<147>);
  WriteTextLine(out, message);
}

std::string ImportMessageText(std::istream& in, const std::string& stored, std::size_t maxLength) {
  std::string line;
  if (!ReadLabelLine(in, EditorText::Row<147>) || !ReadTextLine(in, line))
    throw TGameObject::TImportTextFailure();
  // Cut after the tabs have become line breaks, so that the stored message keeps to
  // the limit that the file's reader applies.
  line = LineBreaksFromTabs(line, stored);
  return maxLength > 0 ? CutText(line, maxLength) : line;
}

/*
 * Reads, writes and checks the rumour and timed event records of the map, in binary form and as
 * labelled text blocks. The binary readers and writers must go through the fields in the same
 * order, with some fields and limits depending on the format. In the text form each value takes
 * one line under its label, so line breaks travel as tabs and are turned back on import.
 */
#include "model/MapRecords.h"

#include <algorithm>
#include <string>

#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"
#include "model/MapHeader.h"

namespace {

constexpr std::size_t TextLimit = 300;

// At the end of the stream this gives an empty line, which then fails the label or blank check of
// the caller.
std::string ReadLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  return line;
}

void ExpectLabel(std::istream& in, const char* label) {
  if (ReadLine(in) != std::string(label) + ":")
    throw TGameMap::TImportTextFailure();
}

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// An empty string counts as blank too. The unsigned char parameter keeps bytes above 127 from
// reaching isspace as negative values.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

void ReadRumorRecord(TRawIStream& in, TRumor& rumor) {
  in >> rumor.name >> rumor.text;
  if (rumor.text.size() > TextLimit)
    rumor.text.resize(TextLimit);
}

void WriteRumorRecord(TRawOStream& out, const TRumor& rumor) { out << rumor.name << rumor.text; }

void ReadTimedEventRecord(TRawIStream& in, TTimedEvent& event, int v) {
  in >> event.name >> event.message;
  if (v <= 14 && event.message.size() > TextLimit)
    event.message.resize(TextLimit);
  for (int& amount : event.resources.amounts)
    in >> amount;
  in >> event.players;
  // Older records have no such byte, so nothing may be read here and the event applies to human
  // players.
  if (v >= 28)
    in >> event.appliesToHuman;
  else
    event.appliesToHuman = true;
  in >> event.appliesToComputer;
  // The days take 16 bits in the record but are ints in the event, so they are read through
  // shorts.
  short day, repeat;
  in >> day >> repeat;
  event.firstDay = day;
  event.repeatInterval = repeat;
  unsigned char reserved[16];
  in >> reserved;
}

void WriteTimedEventRecord(TRawOStream& out, const TTimedEvent& event, int f) {
  out << event.name << event.message;
  for (int amount : event.resources.amounts)
    out << amount;
  out << event.players;
  if (f == 2)
    out << event.appliesToHuman;
  out << event.appliesToComputer << static_cast<short>(event.firstDay) << static_cast<short>(event.repeatInterval);
  const unsigned char reserved[16] = {};
  out << reserved;
}

void ValidateTimedEventRecord(const TTimedEvent& event) {
  // The writer narrows both values to short. Without this check 40000 would be stored as -25536.
  for (int days : {event.firstDay, event.repeatInterval})
    if (days < -32768 || days > 32767)
      throw TMapValueNotSaveable("The timed event \"" + event.name + "\" cannot be saved.");
}

void ExportRumorText(std::ostream& out, const TRumor& rumor) {
  out << EditorText::Row<146>.c_str() << ":\n" << rumor.name << '\n'
      << EditorText::Row<148>.c_str() << ":\n" << Replaced(rumor.text, '\n', '\t') << '\n';
}

void ImportRumorText(std::istream& in, TRumor& rumor) {
  ExpectLabel(in, EditorText::Row<146>);
  const std::string name = Replaced(ReadLine(in), '\t', ' ');
  ExpectLabel(in, EditorText::Row<148>);
  std::string text = Replaced(ReadLine(in), '\t', '\n');
  if (text.size() > TextLimit)
    text.resize(TextLimit);
  // Both values are checked before Assign, so a failed import leaves the rumour as it was.
  if (IsBlank(name) || IsBlank(text))
    throw TGameMap::TImportTextFailure();
  rumor.Assign(name, text);
}

void ExportTimedEventText(std::ostream& out, const TTimedEvent& event, int) {
  out << EditorText::Row<146>.c_str() << ":\n" << event.name << '\n'
      << EditorText::Row<147>.c_str() << ":\n" << Replaced(event.message, '\n', '\t') << '\n';
}

void ImportTimedEventText(std::istream& in, TTimedEvent& event, int f) {
  ExpectLabel(in, EditorText::Row<146>);
  const std::string name = Replaced(ReadLine(in), '\t', ' ');
  if (IsBlank(name))
    throw TGameMap::TImportTextFailure();
  event.name = name;
  ExpectLabel(in, EditorText::Row<147>);
  std::string message = ReadLine(in);
  // Cutting before the tabs are replaced gives the same length as after, because Replaced swaps
  // one character for one.
  if (f == 0 && message.size() > TextLimit)
    message.resize(TextLimit);
  event.message = Replaced(message, '\t', '\n');
}

std::vector<int> QuestArtifactsOnMap(const TGameMap&) { return {}; }
int HeroOwnPortrait(const THero&) { return -1; }
std::string HeroOwnName(const THero&) { return {}; }

/*
 * Moves rumours, timed events and resource amounts between their structs and two outside forms:
 * the binary records of the map file and the labelled lines of the text export. The binary records
 * carry no field tags, so a reader must take its fields in exactly the order the writer puts them
 * out. Writers go by the format index, readers by the format code. A timed event is tested for
 * loss before its first byte goes out, and imported text is converted and tested before it is
 * stored.
 */
#include "model/MapEvents.h"

#include <algorithm>
#include <bitset>

#include "foundation/tables/EditorTextTable.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"

void RefuseFormatLoss(const std::string& owner, const std::string& lost, int formatIndex) {
  if (!lost.empty())
    throw TFormatLossFailure("Map format " + std::to_string(formatIndex) + " cannot store " + lost + " of " +
                             owner + ".");
}

bool TResourceAmounts::IsZero() const {
  return std::all_of(amounts.begin(), amounts.end(), [](int a) { return a == 0; });
}

void WriteResourceAmounts(TRawOStream& out, const TResourceAmounts& amounts) {
  for (int a : amounts.amounts)
    out << a;
}

void ReadResourceAmounts(TRawIStream& in, TResourceAmounts& amounts) {
  for (int& a : amounts.amounts)
    in >> a;
}

// Rumours ------------------------------------------------------------------------------

void WriteRumor(TRawOStream& out, const TRumor& rumor) { out << rumor.name << rumor.text; }

void ReadRumor(TRawIStream& in, TRumor& rumor) {
  std::string name, text;
  in >> name >> text;
  rumor.Assign(name, CutText(text, MaxMessageLength));
}

void TRumor::ExportText(std::ostream& out) const {
  WriteLabelLine(out, EditorText::Row<146>);
  WriteTextLine(out, name);
  WriteLabelLine(out, EditorText::Row<148>);
  WriteTextLine(out, text);
}

void TRumor::ImportText(std::istream& in) {
  std::string newName, newText;
  if (!ReadLabelLine(in, EditorText::Row<146>) || !ReadTextLine(in, newName))
    throw TImportTextFailure();
  newName = SpacesFromTabs(newName);
  if (!ReadLabelLine(in, EditorText::Row<148>) || !ReadTextLine(in, newText))
    throw TImportTextFailure();
  // LineBreaksFromTabs is handed the old text, so Assign has to come after this call.
  newText = CutText(LineBreaksFromTabs(newText, text), MaxMessageLength);
  if (IsBlank(newName) || IsBlank(newText))
    throw TImportTextFailure();
  Assign(newName, newText);
}

// Timed events ---------------------------------------------------------------------------

void TTimedEvent::SetPlayer(int player, bool on) {
  // Bit p stands for player p: with players at 0xff, clearing player 2 leaves 0xfb.
  std::bitset<8> set(players);
  set.set(static_cast<std::size_t>(player), on);  // out of range for a player above 7
  players = static_cast<std::uint8_t>(set.to_ulong());
}

bool TTimedEvent::IsPlayerSet(int player) const {
  return std::bitset<8>(players).test(static_cast<std::size_t>(player));
}

// A day of 40000 becomes 32767; without the clamp, the cast to short in Write would turn it into
// -25536.
void TTimedEvent::SetFirstDay(int day) { firstDay = std::clamp(day, -32768, 32767); }
void TTimedEvent::SetRepeatInterval(int days) { repeatInterval = std::clamp(days, -32768, 32767); }

std::string TTimedEvent::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  loss.Add(formatIndex == 0 && message.size() > MaxMessageLength, "a message longer than 300 characters");
  // Write puts this flag out only in format 2 and Read assumes true where it is absent, so only
  // false can be lost.
  loss.Add(formatIndex < 2 && !appliesToHuman, "an event that leaves out human players");
  return loss.Text();
}

void TTimedEvent::Write(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss("the timed event \"" + name + "\"", DescribeFormatLoss(formatIndex), formatIndex);
  out << name << message;
  WriteResourceAmounts(out, resources);
  out << static_cast<unsigned char>(players);
  if (formatIndex == 2)
    out << static_cast<unsigned char>(appliesToHuman ? 1 : 0);
  out << static_cast<unsigned char>(appliesToComputer ? 1 : 0) << static_cast<short>(firstDay)
      << static_cast<short>(repeatInterval);
  const unsigned char reserved[16] = {};
  out << reserved;
}

void TTimedEvent::Read(TRawIStream& in, int formatCode) {
  in >> name >> message;
  if (formatCode <= 14)
    message = CutText(message, MaxMessageLength);
  ReadResourceAmounts(in, resources);
  // One byte variable serves the player mask and both flags in turn, so the order of these reads
  // is the layout of the record.
  unsigned char b;
  in >> b;
  players = b;
  appliesToHuman = true;
  if (formatCode >= 28) {
    in >> b;
    appliesToHuman = b != 0;
  }
  in >> b;
  appliesToComputer = b != 0;
  short day, interval;
  in >> day >> interval;
  firstDay = day;
  repeatInterval = interval;
  // The reserved bytes are read so that the next record starts at its own first byte.
  unsigned char reserved[16];
  in >> reserved;
}

void TTimedEvent::ExportText(std::ostream& out, int) const {
  WriteLabelLine(out, EditorText::Row<146>);
  WriteTextLine(out, name);
  WriteLabelLine(out, EditorText::Row<147>);
  WriteTextLine(out, message);
}

void TTimedEvent::ImportText(std::istream& in, int formatIndex) {
  std::string line;
  if (!ReadLabelLine(in, EditorText::Row<146>) || !ReadTextLine(in, line))
    throw TImportTextFailure();
  line = SpacesFromTabs(line);
  if (IsBlank(line))
    throw TImportTextFailure();
  name = line;
  if (!ReadLabelLine(in, EditorText::Row<147>) || !ReadTextLine(in, line))
    throw TImportTextFailure();
  line = LineBreaksFromTabs(line, message);
  // Only format 0 limits the length, as in DescribeFormatLoss. Unlike a rumour's text, the message
  // may be blank.
  message = formatIndex == 0 ? CutText(line, MaxMessageLength) : line;
}

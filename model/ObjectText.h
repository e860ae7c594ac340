#pragma once
// The line forms of the map's text export: a label line is a text of the editor text
// table followed by ":", a value stands on one line with its line breaks as tabs.
#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "foundation/tables/TextRef.h"

// Messages of the oldest format and rumours hold at most this many characters.
constexpr std::size_t MaxMessageLength = 300;

std::string LabelLine(const char* label);
void WriteLabelLine(std::ostream& out, const TTextRef& label);
// Writes the value on one line, each line break (CR LF, LF or CR) turned into a tab.
void WriteTextLine(std::ostream& out, const std::string& value);

// One line without its end (a trailing CR is dropped too); false at the end of the text.
bool ReadTextLine(std::istream& in, std::string& line);
// Reads a line and compares it with the label line; false on a mismatch or at the end.
bool ReadLabelLine(std::istream& in, const char* label);
bool ReadLabelLine(std::istream& in, const TTextRef& label);

// Each tab back to a line break, a single line feed as the map keeps them (CR LF
// is only the form of the edit boxes).
std::string LineBreaksFromTabs(const std::string& value);
// The same for a text that replaces `stored`; when the line gives the stored text
// up to the form of its line breaks, the stored text stays: a file from another
// tool may break lines with CR LF or CR, which the export writes as tabs too.
std::string LineBreaksFromTabs(const std::string& value, const std::string& stored);
std::string SpacesFromTabs(std::string value);
// True for a text that is empty or only white space.
bool IsBlank(const std::string& value);
// The first n characters of a text.
std::string CutText(const std::string& value, std::size_t n);

// Message of treasures, monsters, signs and quest locations: label row 147 then the
// message line. Import throws TGameObject::TImportTextFailure on a wrong label or a
// missing line; the result has its tabs turned into line breaks and is cut to
// maxLength characters (0: no limit); `stored` is the message it replaces.
void ExportMessageText(std::ostream& out, const std::string& message);
std::string ImportMessageText(std::istream& in, const std::string& stored, std::size_t maxLength);

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"
#include "tools/gamedata/EditorTexts.h"

namespace {

// Every row of "ZEditr.txt" that its callers complete printf-style, with the
// arguments they pass: 'd' an int, 's' a string.
const std::map<unsigned, std::string_view> PrintfRows = {
  {4, "s"},       // about box: product version
  {8, "s"},       // object editor caption: display name
  {30, "ds"},     // player label: number 1-8, colour name
  {43, "ds"},     // too many objects: limit, class name
  {46, "d"},      // too many heroes for a player: 8
  {48, "d"},      // grail too close to the edge: 9
  {53, "dd"},     // map format: found code, expected code
  {79, "sddd"},   // location: name, x, y, level
  {80, "ss"},     // hero: name, class name
  {89, "s"},      // losing the visiting hero: reason
  {93, "d"},      // team label: team number
  {99, "s"},      // validation: player label
  {100, "s"},     // town label
  {101, "s"},     // monolith name
  {102, "ss"},    // monolith name twice
  {103, "ss"},
  {107, "ss"},    // object label, artifact name
  {111, "s"},     // artifact name
  {112, "ss"},    // artifact name, hero label
  {113, "dssds"}, // amount, creature name, side label, sum, creature name
  {114, "sss"},   // hall name, fort name, town label
  {115, "sss"},
  {116, "s"},     // town label
  {117, "s"},
  {119, "ss"},    // hero label, player label
  {120, "ss"},    // town label, player label
  {121, "ss"},
  {123, "s"},     // side label
  {125, "s"},
  {126, "s"},     // artifact name
  {127, "s"},     // town label
  {128, "ss"},    // town label, team label
  {129, "s"},
  {130, "ss"},    // town label, player label
  {131, "s"},
  {132, "s"},     // hero label
  {133, "ss"},    // hero label, team label
  {134, "s"},
  {135, "ss"},    // hero label, player label
  {136, "s"},
  {139, "s"},     // import refused: path
  {140, "s"},     // import done: path
  {149, "s"},     // text export: held hero's type name
  {151, "ds"},    // event list item: first day, name
  {156, "s"},     // unreachable: object label
  {209, "d"},     // dwelling level name: level
  {210, "s"},     // dwelling alignment name: town type name
  {216, "s"},     // no quest: object label
  {219, "d"},     // quest: experience level
  {220, "sd"},    // quest: skill name, level
  {221, "s"},     // quest: skill and level
  {223, "s"},     // quest: hero location entry
  {224, "s"},     // quest: monster location entry
  {226, "s"},     // quest: artifact name
  {227, "s"},     // quest: count and creature
  {228, "s"},     // quest: amount and resource
  {235, "d"},     // reward: experience
  {236, "d"},     // reward: spell points
  {237, "d"},     // reward: morale
  {238, "d"},     // reward: luck
  {239, "s"},     // reward: spell name
  {240, "ss"},    // tent colour twice
  {241, "ss"},
  {242, "ss"},
  {245, "dd"},    // heroes allowed, heroes needed
  {261, "d"},     // army: stack number
  {265, "ds"},    // garrison owner: number, colour name
  {277, "d"},     // event: player number
  {332, "d"},     // timed event: player number
  {357, "ds"},    // flaggable owner: number, colour name
  {369, "s"},     // hero default sex: sex name
  {382, "d"},     // secondary skills: row number
  {432, "ds"},    // teams: player number, colour name
  {571, "s"},     // quest: hero description
  {572, "s"},     // quest: player label
  {574, "d"},     // shrine: spell level
  {591, "s"},     // town alignment: colour name
  {728, "d"},     // hero defaults: player number
};

// Formats a row with sample values of the kinds given, in order.
template <typename... Args>
std::string FormatWith(const char* format, std::string_view kinds, const Args&... args) {
  if (kinds.empty())
    return FormatCString(format, args...);
  if constexpr (sizeof...(Args) < 6) {
    if (kinds.front() == 'd')
      return FormatWith(format, kinds.substr(1), args..., 7);
    return FormatWith(format, kinds.substr(1), args..., "Name");
  } else {
    ADD_FAILURE() << "too many arguments";
    return {};
  }
}

std::size_t CountConversions(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%')
      continue;
    if (i + 1 < text.size() && text[i + 1] == '%')
      ++i;
    else
      ++count;
  }
  return count;
}

TEST(DemoEditorTexts, PrintfRowsFormatWithTheArgumentsTheirCallersPass) {
  for (const auto& [row, kinds] : PrintfRows) {
    const char* text = gamedata::EditorTextRows[row];
    EXPECT_EQ(CountConversions(text), kinds.size()) << "row " << row << ": " << text;
    EXPECT_NO_THROW(FormatWith(text, kinds)) << "row " << row << ": " << text;
    // Each argument is used: one fewer is refused.
    if (!kinds.empty()) {
      EXPECT_THROW(FormatWith(text, kinds.substr(0, kinds.size() - 1)), TFormatCStringError)
          << "row " << row << ": " << text;
    }
  }
}

TEST(DemoEditorTexts, OnlyPrintfRowsHoldConversions) {
  for (unsigned row = 0; row < gamedata::EditorTextRowCount; ++row) {
    if (!PrintfRows.contains(row)) {
      EXPECT_EQ(CountConversions(gamedata::EditorTextRows[row]), 0u)
          << "row " << row << ": " << gamedata::EditorTextRows[row];
    }
  }
}

TEST(DemoEditorTexts, SampleRowsComplete) {
  EXPECT_EQ(FormatCString(gamedata::EditorTextRows[30], 3, "Teal"), "Player 3 (Teal)");
  EXPECT_EQ(FormatCString(gamedata::EditorTextRows[53], 7, 28),
            "The map file has format 7, but this editor reads format 28.");
}

}  // namespace

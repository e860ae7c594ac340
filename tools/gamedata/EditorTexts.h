#pragma once
// The demo "ZEditr.txt" of the editor's user-interface texts.
#include <cstddef>
#include <string>

namespace gamedata {

// The nine town type names: "towntype.txt" lists them, and the editor's town type boxes
// must name them alike.
#define QV_DEMO_TOWN_TYPE_NAMES \
  "Thornhold", "Emberfall", "Saltmere", "Gloamwood", "Ironcrag", "Duskmarsh", "Cinderveil", "Frostreach", "Brightwater"

inline constexpr std::size_t EditorTextRowCount = 889;

// Row n of the file, header rows included.
extern const char* const EditorTextRows[EditorTextRowCount];

// The whole file: every row followed by CR LF.
std::string EditorTextFile();

}  // namespace gamedata

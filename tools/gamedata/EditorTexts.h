#pragma once
// The demo "ZEditr.txt" of the editor's user-interface texts.
#include <cstddef>
#include <string>

namespace gamedata {

inline constexpr std::size_t EditorTextRowCount = 889;

// Row n of the file, header rows included.
extern const char* const EditorTextRows[EditorTextRowCount];

// The whole file: every row followed by CR LF.
std::string EditorTextFile();

}  // namespace gamedata

#pragma once
// The demo "editrcmd.txt": status-bar prompt and tool tip of every command of the
// map editor, one row each (prompt, a tab, tool tip).
#include <cstddef>
#include <string>

namespace gamedata {

inline constexpr std::size_t EditorCommandRowCount = 114;

// Row n of the file; rows 0 and 1 are headers.
extern const char* const EditorCommandRows[EditorCommandRowCount];

// The whole file: every row followed by CR LF.
std::string EditorCommandFile();

}  // namespace gamedata

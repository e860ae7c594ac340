#pragma once
// The demo "SeerHut.txt": default messages of quest guards and seer's huts.
#include <string>
#include <vector>

namespace gamedata {

// Rows of the table: two headers, then five rows per quest kind 1-9 whose first three
// hold messages 0-2 (seer's huts in column 1, quest guards in column 4).
std::vector<std::vector<std::string>> QuestMessageRows();

}  // namespace gamedata

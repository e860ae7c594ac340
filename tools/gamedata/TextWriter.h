#pragma once
// Text and tab-separated table members: lines end in carriage return and line feed.
#include <string>
#include <vector>

namespace gamedata {

std::string JoinLines(const std::vector<std::string>& lines);
std::string JoinRows(const std::vector<std::vector<std::string>>& rows);

} // namespace gamedata

#pragma once
// The demo text tables of the campaign editor: "ZCmpEdtr.txt", "CmpEdCmd.txt",
// "camptext.txt", "CmpMovie.txt", "ZCmpMus.txt" and "crtraits.txt".
#include <cstddef>
#include <string>
#include <vector>

namespace gamedata {

inline constexpr std::size_t CampaignEditorTextRowCount = 163;

// Row n of "ZCmpEdtr.txt", header rows included.
extern const char* const CampaignEditorTextRows[CampaignEditorTextRowCount];

// The lines of each file (without line ends).
std::vector<std::string> CampaignTypeTextLines();
std::vector<std::string> CampaignMovieLines();
std::vector<std::string> CampaignMusicLines();
// Rows of cells of the tab-separated tables.
std::vector<std::vector<std::string>> CampaignCommandRows();
std::vector<std::vector<std::string>> CampaignCreatureRows();

} // namespace gamedata

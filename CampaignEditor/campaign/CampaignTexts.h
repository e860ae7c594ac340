#pragma once
// coldrin's text tables, read once at start-up: its user-interface texts
// "ZCmpEdtr.txt" (148 texts in 14 groups), the campaign type and region names
// "camptext.txt", the campaign movie and music lists "CmpMovie.txt" and
// "ZCmpMus.txt", its creature table "crtraits.txt" and the seven resource names.
// Each loader has a parser over lines in memory, which is what tests feed.
#include <array>
#include <span>
#include <string>

#include "foundation/tables/GroupedTextTable.h"
#include "foundation/tables/TableText.h"
#include "foundation/tables/TextRef.h"

// UI text table -------------------------------------------------------------------

inline constexpr std::array<unsigned short, 14> CampaignTextGroupSizes = {
  50, 9, 3, 23, 3, 5, 11, 12, 3, 12, 3, 10, 2, 2,
};
// 2 leading headers, 13 group headers and the 148 texts.
inline constexpr unsigned CampaignTextRowCount = 163;

// The process-wide table; its slots read "" until it is loaded.
TGroupedTextTable& CampaignEditorTextTable();
// Acquires "ZCmpEdtr.txt" and binds every text. Missing or short: TRuntimeError
// with an empty text; no memory: TAllocationFailure.
void LoadCampaignEditorTextTable();
void LoadCampaignEditorTextTable(std::span<const char* const> rows);

namespace CampaignText {

namespace Detail {
inline const TGroupedTextTable& Table() { return CampaignEditorTextTable(); }
}

// Group G, text K, both counted from 1.
template <unsigned G, unsigned K>
inline constexpr TTextRef Text = [] {
  static_assert(G >= 1 && G <= CampaignTextGroupSizes.size(), "no such text group");
  static_assert(K >= 1 && K <= CampaignTextGroupSizes[G - 1], "no such text in the group");
  return TTextRef(&Detail::Table, G, K - 1);
}();

inline constexpr TTextRef ApplicationTitle = Text<1, 1>;
inline constexpr TTextRef PlayerLabelFormat = Text<1, 11>;
inline constexpr TTextRef RandomTownName = Text<1, 12>;
inline constexpr TTextRef MapFileInvalid = Text<1, 13>;
inline constexpr TTextRef MapNotPlayable = Text<1, 14>;
inline constexpr TTextRef MapVersionNotAllowed = Text<1, 15>;
inline constexpr TTextRef MapVersionOneBelowLimit = Text<1, 16>;
inline constexpr TTextRef CampaignVersionNotSupported = Text<1, 17>;
inline constexpr TTextRef CampaignCannotBeLoaded = Text<1, 18>;
inline constexpr TTextRef ExportCampaignName = Text<1, 46>;
inline constexpr TTextRef ExportCampaignDescription = Text<1, 47>;
inline constexpr TTextRef ExportScenarioText = Text<1, 48>;
inline constexpr TTextRef ExportPrologue = Text<1, 49>;
inline constexpr TTextRef ExportEpilogue = Text<1, 50>;

}  // namespace CampaignText

// Campaign type and region names ---------------------------------------------------

// Line 0 a heading, lines 1-20 the type names, then per type: any number of empty
// lines, a heading and one region name per slot. False (names unchanged) when the
// lines run out before the layout is complete.
bool ParseCampaignTypeTexts(const TTextLines& lines);
// "camptext.txt"; false when the resource is missing or short.
bool LoadCampaignTypeTexts();

// Movies and music ------------------------------------------------------------------

constexpr int CampaignMovieCount = 101;
constexpr int CampaignMusicCount = 49;
constexpr int NewCampaignMusic = 34;

struct TCampaignListEntry {
  const char* resourceName;  // built in: the movie's preview picture, the music's name
  std::string name;          // from the list file
};
extern std::array<TCampaignListEntry, CampaignMovieCount> CampaignMovies;
extern std::array<TCampaignListEntry, CampaignMusicCount> CampaignMusic;

// Entries offered to a campaign of an edition (0-2): 57 or 101 movies, 48 or 49 pieces.
int OfferedMovieCount(int editionIndex);
int OfferedMusicCount(int editionIndex);
inline bool IsValidCampaignMovie(int movie) { return movie >= 0 && movie < CampaignMovieCount; }
inline bool IsValidCampaignMusic(int music) { return music >= 0 && music < CampaignMusicCount; }

// One name per line from line 0; false (names unchanged) when short.
bool ParseCampaignMovieList(const TTextLines& lines);
bool ParseCampaignMusicList(const TTextLines& lines);
// "CmpMovie.txt" and "ZCmpMus.txt"; false when missing or short.
bool LoadCampaignMovieList();
bool LoadCampaignMusicList();
void ResetCampaignLists();

// Creatures and resources ---------------------------------------------------------

// The game's creature table (CreatureTraits) read from coldrin's own "crtraits.txt";
// false when missing or short.
bool LoadCampaignCreatureTraits();

constexpr int CampaignResourceCount = 7;
extern std::array<std::string, CampaignResourceCount> CampaignResourceTypeNames;
// Lines 0-6; TRuntimeError (empty text) when short.
void ParseCampaignResourceTypeNames(const TTextLines& lines);
// "restypes.txt"; TRuntimeError (empty text) when missing or short.
void LoadCampaignResourceTypeNames();

/*
 * Turns text resources into the tables that the editor reads its names from. The loaders that
 * return bool or fill the resource names first acquire lines, then hand them to a parser that
 * checks the length before it changes a shared table, so short input leaves the previous names in
 * place. Campaign types, movies, music and creatures report failure by returning false, while the
 * interface texts and resource names throw TRuntimeError. Movie and music entries have their
 * resource names from static initialisation on and gain display names only when their list is
 * parsed.
 */
#include "CampaignEditor/campaign/CampaignTexts.h"

#include <fmt/format.h>

#include "CampaignEditor/campaign/CampaignTypes.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"

// The table is built on the first call, so code that runs during static initialisation can already
// refer to it.
TGroupedTextTable& CampaignEditorTextTable() {
  static TGroupedTextTable table(CampaignTextGroupSizes);
  return table;
}

void LoadCampaignEditorTextTable(std::span<const char* const> rows) {
  CampaignEditorTextTable().Load(rows);
}

void LoadCampaignEditorTextTable() {
  // The resource library has shown its missing-resource box already.
  ResourceManager::TResourcePtr<ResourceManager::TTextResource> text(ResourceManager::AcquireText("ZCmpEdtr.txt"));
  if (!text)
    throw TRuntimeError();
  LoadCampaignEditorTextTable(text->GetLines());
}

// Campaign type texts ---------------------------------------------------------------

bool ParseCampaignTypeTexts(const TTextLines& lines) {
  // Everything is gathered first: a short file leaves the old names in place.
  std::array<std::string, CampaignTypeCount + 1> typeNames;
  std::array<std::vector<std::string>, CampaignTypeCount + 1> regionNames;
  std::size_t line = 1;
  for (int type = 1; type <= CampaignTypeCount; ++type, ++line) {
    if (line >= lines.size())
      return false;
    typeNames[type] = lines[line];
  }
  // Blank lines are skipped only before a heading, so an empty line among the region names counts
  // as a name. If the skip reaches the end, the heading step moves past it and the length check
  // below still fails.
  for (int type = 1; type <= CampaignTypeCount; ++type) {
    while (line < lines.size() && lines[line].empty())
      ++line;
    ++line;  // the type's heading
    const int slots = GetCampaignSlotCount(type);
    if (line + static_cast<std::size_t>(slots) > lines.size())
      return false;
    for (int slot = 0; slot < slots; ++slot)
      regionNames[type].push_back(lines[line++]);
  }
  // Nothing is stored before this point. The setters cannot raise a range error here, because
  // types and slots run within the same slot counts that they check against.
  for (int type = 1; type <= CampaignTypeCount; ++type) {
    SetCampaignTypeName(type, typeNames[type]);
    for (int slot = 0; slot < GetCampaignSlotCount(type); ++slot)
      SetCampaignRegionName(type, slot, regionNames[type][slot]);
  }
  return true;
}

bool LoadCampaignTypeTexts() {
  TTextLines lines;
  return AcquireTextLines("camptext.txt", lines) && ParseCampaignTypeTexts(lines);
}

// Movies and music --------------------------------------------------------------------

namespace {

// The static array exists once per N, and the entries keep pointers into its strings. The two
// lists differ in size (101 and 49); a second list of equal size would overwrite the names of the
// first. Index 7 gives "CMV007.pcx" and "CAMPMUS07".
template <std::size_t N>
std::array<TCampaignListEntry, N> MakeList(const char* format) {
  // The resource names are fixed strings that live as long as the program.
  static std::array<std::string, N> names;
  std::array<TCampaignListEntry, N> list;
  for (std::size_t i = 0; i < N; ++i) {
    names[i] = fmt::format(fmt::runtime(format), i);
    list[i].resourceName = names[i].c_str();
  }
  return list;
}

template <std::size_t N>
bool ParseList(const TTextLines& lines, std::array<TCampaignListEntry, N>& list) {
  // Extra lines are ignored; fewer than N change nothing.
  if (lines.size() < N)
    return false;
  for (std::size_t i = 0; i < N; ++i)
    list[i].name = lines[i];
  return true;
}

}  // namespace

std::array<TCampaignListEntry, CampaignMovieCount> CampaignMovies = MakeList<CampaignMovieCount>("CMV{:03}.pcx");
std::array<TCampaignListEntry, CampaignMusicCount> CampaignMusic = MakeList<CampaignMusicCount>("CAMPMUS{:02}");

// Editions below 2 get a prefix of the same list, here the indices 0 to 56, so a stored index
// means the same movie in every edition.
int OfferedMovieCount(int editionIndex) { return editionIndex >= 2 ? CampaignMovieCount : 57; }
int OfferedMusicCount(int editionIndex) { return editionIndex >= 2 ? CampaignMusicCount : 48; }

bool ParseCampaignMovieList(const TTextLines& lines) { return ParseList(lines, CampaignMovies); }
bool ParseCampaignMusicList(const TTextLines& lines) { return ParseList(lines, CampaignMusic); }

bool LoadCampaignMovieList() {
  TTextLines lines;
  return AcquireTextLines("CmpMovie.txt", lines) && ParseCampaignMovieList(lines);
}

bool LoadCampaignMusicList() {
  TTextLines lines;
  return AcquireTextLines("ZCmpMus.txt", lines) && ParseCampaignMusicList(lines);
}

// Clears only the display names; the built-in resource names stay, so the lists can be parsed
// again.
void ResetCampaignLists() {
  for (TCampaignListEntry& entry : CampaignMovies)
    entry.name.clear();
  for (TCampaignListEntry& entry : CampaignMusic)
    entry.name.clear();
}

// Creatures and resources -----------------------------------------------------------

bool LoadCampaignCreatureTraits() {
  TTableRows rows;
  return AcquireTableRows("crtraits.txt", rows) && ParseCreatureTraits(rows);
}

std::array<std::string, CampaignResourceCount> CampaignResourceTypeNames;

void ParseCampaignResourceTypeNames(const TTextLines& lines) {
  // Checked before the first assignment, so the seven names are replaced together or not at all.
  if (lines.size() < CampaignResourceTypeNames.size())
    throw TRuntimeError();
  for (std::size_t i = 0; i < CampaignResourceTypeNames.size(); ++i)
    CampaignResourceTypeNames[i] = lines[i];
}

void LoadCampaignResourceTypeNames() { ParseCampaignResourceTypeNames(RequiredTextLines("restypes.txt")); }

// coldrin's own tables over any text: the input is read as a text resource and handed
// to the user-interface texts, the campaign type and region names, the movie and music
// lists and the resource names. A list either loads or is refused; a refused list
// keeps the names it had. Then a campaign of each type, a map in every slot and the
// last music offered, takes its own text export again unchanged (unless a region name
// or label holds a line break, which the export cannot carry), and one of them is
// written and read back to the same bytes.
// Seeds: QV_WRITE_SEEDS=folder fuzz_campaign_tables writes the demo tables there.
// Longer runs reach further with the tables' own words and numbers: -dict=campaign_tables.dict
// (next to this file) -use_value_profile=1, and -max_len=3000 keeps them quick.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/CampaignTypes.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "tests/campaign/CampaignFileTestSupport.h"
#include "tools/gamedata/CampaignEditorTexts.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/GameTableData.h"

namespace {

constexpr int Edition = 2;

// A campaign of each type with a map in every slot and the last music offered, made
// once: the names are looked up as the campaign is exported.
const TCampaign& CampaignOfType(int type) {
  static const std::vector<TCampaign> campaigns = [] {
    std::vector<TCampaign> made;
    for (int t = 1; t <= CampaignTypeCount; ++t) {
      TCampaign campaign(t);
      campaign.SetName("Tables");
      campaign.SetMusic(OfferedMusicCount(Edition) - 1);
      for (int slot = 0; slot < campaign.GetSlotCount(); ++slot)
        campaign.SetScenarioMap(slot, std::make_shared<TGzDeflatedScenarioMap>(
                                          "slot" + std::to_string(slot) + ".ztm",
                                          MapFileBytes(DemoMapHeader("Slot " + std::to_string(slot)),
                                                       MapFormatLimit(Edition), Edition),
                                          Edition, false));
      made.push_back(campaign);
    }
    return made;
  }();
  return campaigns.at(static_cast<std::size_t>(type - 1));
}

struct TNames {
  std::vector<std::string> types;
  std::vector<std::string> movies;
  std::vector<std::string> music;
  std::array<std::string, CampaignResourceCount> resources;

  static TNames Now() {
    TNames n;
    for (int type = 1; type <= CampaignTypeCount; ++type) {
      const TCampaignTypeInfo& info = GetCampaignTypeInfo(type);
      n.types.push_back(info.name);
      for (const TCampaignRegionInfo& region : info.regions)
        n.types.push_back(region.name);
    }
    for (const TCampaignListEntry& entry : CampaignMovies)
      n.movies.push_back(entry.name);
    for (const TCampaignListEntry& entry : CampaignMusic)
      n.music.push_back(entry.name);
    n.resources = CampaignResourceTypeNames;
    return n;
  }
};

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string Export(const TCampaign& campaign) {
  std::ostringstream out;
  campaign.ExportTexts(out);
  return out.str();
}

// The campaign's own export imports into a copy and leaves it as it was.
void ExportAndImport(int type) {
  const TCampaign& campaign = CampaignOfType(type);
  for (int slot = 0; slot < campaign.GetSlotCount(); ++slot)
    if (HasLineBreak(campaign.GetRegionName(slot)))
      return;
  for (const TTextRef& label : {CampaignText::ExportCampaignName, CampaignText::ExportCampaignDescription,
                                CampaignText::ExportScenarioText})
    if (HasLineBreak(label.c_str()))
      return;
  const std::string text = Export(campaign);
  TCampaign copy = campaign;
  std::istringstream in(text);
  try {
    copy.ImportTexts(in);
  } catch (const TCampaign::TImportTextFailure&) {
    __builtin_trap();
  }
  if (Export(copy) != text)
    __builtin_trap();
}

void WriteAndRead(int type) {
  const TCampaign& campaign = CampaignOfType(type);
  const std::vector<char> saved = WriteCampaignBytes(campaign, Edition);
  auto [back, backEdition] = ReadCampaignBytes(saved);
  if (backEdition != Edition || back.GetType() != type || WriteCampaignBytes(back, backEdition) != saved ||
      Export(back) != Export(campaign))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("QV_WRITE_SEEDS");
  if (!folder)
    return 0;
  gamedata::TDataSet data;
  gamedata::AddGameTables(data);
  gamedata::AddCampaignEditorTexts(data);
  for (const char* name : {"ZCmpEdtr.txt", "camptext.txt", "CmpMovie.txt", "ZCmpMus.txt", "restypes.txt"}) {
    const gamedata::TBytes* bytes = data.Bitmaps().Find(name);
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The demo names, so that a refused list has names to keep.
  static const TTextLines demoTypes = gamedata::CampaignTypeTextLines();
  static const TTextLines demoMovies = gamedata::CampaignMovieLines();
  static const TTextLines demoMusic = gamedata::CampaignMusicLines();
  static const TTextLines demoResources(gamedata::ResourceTypeNameList.begin(),
                                        gamedata::ResourceTypeNameList.end());
  if (!ParseCampaignTypeTexts(demoTypes) || !ParseCampaignMovieList(demoMovies) ||
      !ParseCampaignMusicList(demoMusic))
    std::abort();
  ParseCampaignResourceTypeNames(demoResources);
  ResourceManager::TTextResource resource("fuzz.txt", data, size);
  const TTextLines lines(resource.GetLines().begin(), resource.GetLines().end());

  // The user-interface texts give the export's labels.
  LoadCampaignEditorTextTable(gamedata::CampaignEditorTextRows);
  try {
    LoadCampaignEditorTextTable(resource.GetLines());
  } catch (const TRuntimeError&) {
  }

  const TNames before = TNames::Now();
  if (!ParseCampaignTypeTexts(lines) && TNames::Now().types != before.types)
    __builtin_trap();
  if (!ParseCampaignMovieList(lines) && TNames::Now().movies != before.movies)
    __builtin_trap();
  if (!ParseCampaignMusicList(lines) && TNames::Now().music != before.music)
    __builtin_trap();
  try {
    ParseCampaignResourceTypeNames(lines);
  } catch (const TRuntimeError&) {
    if (CampaignResourceTypeNames != before.resources)
      __builtin_trap();
  }

  for (int type = 1; type <= CampaignTypeCount; ++type)
    ExportAndImport(type);
  // Writing is slow and reads no name: one type a run.
  WriteAndRead(1 + static_cast<int>(size % CampaignTypeCount));
  return 0;
}

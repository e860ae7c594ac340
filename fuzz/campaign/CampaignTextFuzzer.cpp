// The campaign's text import over any text. The first byte picks the campaign, one of
// the campaign reader's seeds, the rest is the text. The import either takes the text
// or fails with the campaign's import failure, and it works on a copy the way the
// document does: the campaign the copy came from writes the same bytes afterwards. A
// campaign that took a text saves, reads back to the same file, and takes its own
// export again unchanged.
// Seeds: QV_WRITE_SEEDS=folder fuzz_campaign_text writes each campaign's export there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "tests/campaign/CampaignFileTestSupport.h"
#include "tools/gamedata/CampaignEditorTexts.h"

namespace {

// Each edition with prologues, epilogues and texts, a campaign with a starting hero, and
// two holding texts with line breaks of every form, tabs and lengths past the limits.
const char* const CampaignNames[] = {"edition0.ztc",      "edition1.ztc",       "edition2.ztc",
                                     "starting_hero.ztc", "texts_edition0.ztc", "texts_edition2.ztc"};
constexpr std::size_t CampaignCount = std::size(CampaignNames);

struct TFuzzCampaign {
  TCampaign campaign;
  int edition;
  std::vector<char> bytes;
};

std::vector<TFuzzCampaign> LoadCampaigns() {
  // The demo texts, so that labels and region names differ.
  LoadCampaignEditorTextTable(gamedata::CampaignEditorTextRows);
  ParseCampaignTypeTexts(gamedata::CampaignTypeTextLines());
  std::vector<TFuzzCampaign> campaigns;
  for (const char* name : CampaignNames) {
    std::ifstream file(std::string(QV_CAMPAIGN_SEEDS "/") + name, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    auto [campaign, edition] = ReadCampaignBytes(std::move(bytes));
    std::vector<char> written = WriteCampaignBytes(campaign, edition);
    campaigns.push_back({std::move(campaign), edition, std::move(written)});
  }
  return campaigns;
}

const std::vector<TFuzzCampaign>& Campaigns() {
  static const std::vector<TFuzzCampaign> campaigns = LoadCampaigns();
  return campaigns;
}

std::string Export(const TCampaign& campaign) {
  std::ostringstream out;
  campaign.ExportTexts(out);
  return out.str();
}

void Import(TCampaign& campaign, const std::string& text) {
  std::istringstream in(text);
  campaign.ImportTexts(in);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("QV_WRITE_SEEDS")) {
    for (std::size_t i = 0; i < CampaignCount; ++i) {
      std::ofstream out(std::string(folder) + "/" + CampaignNames[i] + ".txt", std::ios::binary);
      out << static_cast<char>(i) << Export(Campaigns()[i].campaign);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const TFuzzCampaign& chosen = Campaigns()[data[0] % CampaignCount];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TCampaign copy = chosen.campaign;
  bool taken = true;
  try {
    Import(copy, text);
  } catch (const TCampaign::TImportTextFailure&) {
    taken = false;
  }
  if (WriteCampaignBytes(chosen.campaign, chosen.edition) != chosen.bytes)
    __builtin_trap();
  if (!taken)
    return 0;
  const std::vector<char> saved = WriteCampaignBytes(copy, chosen.edition);
  auto [back, backEdition] = ReadCampaignBytes(saved);
  if (backEdition != chosen.edition || WriteCampaignBytes(back, backEdition) != saved)
    __builtin_trap();
  TCampaign again = copy;
  Import(again, Export(copy));
  if (WriteCampaignBytes(again, chosen.edition) != saved)
    __builtin_trap();
  return 0;
}

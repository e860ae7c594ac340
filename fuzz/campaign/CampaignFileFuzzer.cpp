// Feeds any bytes to the campaign reader: it must load them or fail with its load
// failure. What loads is written and read back, which must give the same campaign file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "tests/campaign/CampaignFileTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto [campaign, edition] = ReadCampaignBytes(std::vector<char>(data, data + size));
    std::ostringstream texts;
    campaign.ExportTexts(texts);
    // What was read must survive a save: the writer refuses nothing the reader took.
    const std::vector<char> saved = WriteCampaignBytes(campaign, edition);
    auto [again, againEdition] = ReadCampaignBytes(saved);
    if (againEdition != edition || WriteCampaignBytes(again, againEdition) != saved)
      std::abort();
  } catch (const TCampaignDocLoadFailure&) {
  }
  return 0;
}

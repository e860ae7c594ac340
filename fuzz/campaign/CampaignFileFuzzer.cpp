// Feeds any bytes to the campaign reader: it must load them or fail with its load
// failure. What loads is written and read back, which must give the same campaign file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "platform/core/SharedFile.h"

namespace {

std::vector<char> Write(const TCampaign& campaign, int edition) {
  CSharedFile file;
  WriteCampaign(campaign, edition, &file);
  return file.Detach();
}

std::pair<TCampaign, int> Read(std::vector<char> bytes) {
  CSharedFile file;
  file.SetHandle(std::move(bytes));
  return ReadCampaign(&file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto [campaign, edition] = Read(std::vector<char>(data, data + size));
    std::ostringstream texts;
    campaign.ExportTexts(texts);
    // What was read must survive a save: the writer refuses nothing the reader took.
    const std::vector<char> saved = Write(campaign, edition);
    auto [again, againEdition] = Read(saved);
    if (againEdition != edition || Write(again, againEdition) != saved)
      std::abort();
  } catch (const TCampaignDocLoadFailure&) {
  }
  return 0;
}

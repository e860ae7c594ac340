/*
 * Builds the table of campaign types once, on first use, from the slot counts and two formulas for
 * picture names and positions. Later calls change only the names of types and regions, which start
 * empty. Access to the table's entries by index goes through one range check that throws, whereas
 * the slot count query answers 0 for an unknown type.
 */
#include "CampaignEditor/campaign/CampaignTypes.h"

#include <fmt/format.h>

#include "foundation/RuntimeError.h"

namespace {

// Indexed by type, so entry 0 is a filler. The largest count, 12 for type 19, equals
// MaxCampaignSlots and fills the grid of three by four.
constexpr std::array<int, CampaignTypeCount + 1> SlotCounts = {
  0, 3, 4, 3, 7, 4, 3, 3, 4, 4, 4, 4, 3, 8, 4, 5, 4, 4, 4, 12, 4,
};

// Region pictures are about 120 pixels square; slots sit on a grid of three columns
// and up to four rows, shifted a little per type so that no two types look alike.
TCampaignRegionInfo MakeRegion(int type, int slot) {
  TCampaignRegionInfo region;
  const int column = slot % 3;
  const int row = slot / 3;
  // Type 4, slot 5 is column 2, row 1: x = 12 + 292 + 39 % 17 = 309 and y = 16 + 140 + 62 % 23 =
  // 172. At most x is 320 and y 458, so a picture of 120 pixels stays inside the 456 by 600 map.
  region.x = 12 + column * 146 + (type * 7 + row * 11) % 17;
  region.y = 16 + row * 140 + (type * 13 + column * 5) % 23;
  // The suffix order must match the offsets used by AvailablePicture, SelectedPicture and
  // EmptyPicture. Type 4, slot 5, group 1, colour 2 goes to index 10 as "C04R5C2_se.pcx"; the
  // hexadecimal slot keeps slots 10 and 11 to one character.
  static constexpr const char* Suffixes[3] = {"en", "se", "co"};
  for (int group = 0; group < 3; ++group)
    for (int colour = 0; colour < RegionPicturesPerGroup; ++colour)
      region.pictures[group * RegionPicturesPerGroup + colour] =
          fmt::format("C{:02}R{:X}C{}_{}.pcx", type, slot, colour, Suffixes[group]);
  return region;
}

std::array<TCampaignTypeInfo, CampaignTypeCount + 1> MakeTable() {
  std::array<TCampaignTypeInfo, CampaignTypeCount + 1> table;
  for (int type = 1; type <= CampaignTypeCount; ++type) {
    TCampaignTypeInfo& info = table[type];
    info.backgroundPicture = fmt::format("CAMP{:02}_bg.pcx", type);
    info.slotCount = SlotCounts[type];
    for (int slot = 0; slot < info.slotCount; ++slot)
      info.regions.push_back(MakeRegion(type, slot));
  }
  return table;
}

std::array<TCampaignTypeInfo, CampaignTypeCount + 1>& Table() {
  static std::array<TCampaignTypeInfo, CampaignTypeCount + 1> table = MakeTable();
  return table;
}

TCampaignTypeInfo& TypeForWriting(int type) {
  // Type 0 passes and yields the entry without slots, for which SetCampaignRegionName then refuses
  // any slot.
  if (type < 0 || type > CampaignTypeCount)
    throw TRuntimeError("Campaign type out of range.");
  return Table()[type];
}

}  // namespace

const TCampaignTypeInfo& GetCampaignTypeInfo(int type) { return TypeForWriting(type); }

int GetCampaignSlotCount(int type) { return IsValidCampaignType(type) ? SlotCounts[type] : 0; }

void SetCampaignTypeName(int type, const std::string& name) { TypeForWriting(type).name = name; }

void SetCampaignRegionName(int type, int slot, const std::string& name) {
  TCampaignTypeInfo& info = TypeForWriting(type);
  if (slot < 0 || slot >= info.slotCount)
    throw TRuntimeError("Campaign slot out of range.");
  info.regions[slot].name = name;
}

void ResetCampaignTypeTexts() {
  for (TCampaignTypeInfo& info : Table()) {
    info.name.clear();
    for (TCampaignRegionInfo& region : info.regions)
      region.name.clear();
  }
}

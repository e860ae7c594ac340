#pragma once
// The campaign type table: for each of the 20 campaign types its name, the region
// map's background picture, and one region per scenario slot. Names come from
// "camptext.txt" at start-up; the pictures and positions are built in.
#include <array>
#include <string>
#include <vector>

constexpr int CampaignTypeCount = 20;  // types 1..20; entry 0 is empty
constexpr int MaxCampaignSlots = 12;
constexpr int CampaignPlayerCount = 8;
constexpr int RegionPicturesPerGroup = 8;  // one per region colour

// Region map size in pixels.
constexpr int RegionMapWidth = 456;
constexpr int RegionMapHeight = 600;

struct TCampaignRegionInfo {
  std::string name;  // from camptext.txt
  int x = 0;         // top-left corner of the region's pictures on the region map
  int y = 0;
  // Available ("_en"), selected ("_se") and empty ("_co") pictures, eight each in
  // player colour order.
  std::array<std::string, 3 * RegionPicturesPerGroup> pictures;

  const std::string& AvailablePicture(int colour) const { return pictures.at(colour); }
  const std::string& SelectedPicture(int colour) const { return pictures.at(RegionPicturesPerGroup + colour); }
  const std::string& EmptyPicture(int colour) const { return pictures.at(2 * RegionPicturesPerGroup + colour); }
};

struct TCampaignTypeInfo {
  std::string name;               // from camptext.txt
  std::string backgroundPicture;  // ends in "_bg.pcx"
  int slotCount = 0;
  std::vector<TCampaignRegionInfo> regions;  // one per slot
};

inline bool IsValidCampaignType(int type) { return type >= 1 && type <= CampaignTypeCount; }

// Entry 0 (empty) to 20. Another index raises TRuntimeError.
const TCampaignTypeInfo& GetCampaignTypeInfo(int type);
// Slot count of a type 1..20; 0 for any other number.
int GetCampaignSlotCount(int type);

// Sets the names of the types and regions (the start-up loader and tests).
void SetCampaignTypeName(int type, const std::string& name);
void SetCampaignRegionName(int type, int slot, const std::string& name);
// Every name back to empty.
void ResetCampaignTypeTexts();

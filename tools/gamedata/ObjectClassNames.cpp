#include "tools/gamedata/ObjectClassNames.h"

namespace gamedata {

// Obstacle classes 114-161 are plain scenery; 165-189, 190 and 191-205 repeat the
// names of the older classes they stand in for.
const std::array<const char*, ObjectClassNameCount> ObjectClassNames = {
  // 0-9
  "Nothing", "Placeholder Rune", "Sunken Altar", "Tollgate", "Arena of Trials", "Relic",
  "Sealed Coffer", "Bazaar of Oddities", "Ferry Landing", "Colour Barrier",
  // 10-19
  "Colour Pavilion", "Buoy", "Campfire Ruins", "Cartographer's Hut", "Swan Pond", "Oracle Stone",
  "Treasure Vault", "Dwelling", "Old Dwelling", "Lost Dwelling",
  // 20-29
  "Great Dwelling", "Drowned Hull", "Faerie Ring", "Fenced Field", "Ruined Keep", "Griffin Roost",
  "Event", "Portal Mouth", "Flotsam", "Fountain of Fortune",
  // 30-39
  "Spring of Vigour", "Garden of Insight", "Herb Garden", "Gatehouse", "Hero", "Hill Fort",
  "Buried Hoard", "Portal Rim", "Lantern Hut", "Pearl Bed",
  // 40-49
  "Old Signpost", "Library Tower", "Beacon Tower", "Gate Stone Entrance", "Gate Stone Exit",
  "Twin Gate Stone", "Magic Plateau", "Star Well", "Scrying Pool", "Mana Font",
  // 50-59
  "Dry Well", "Training Yard", "Siren Rock", "Mine", "Monster", "Moonlit Garden", "Desert Haven",
  "Obelisk", "Red Tower", "Signpost",
  // 60-69
  "Watchtower Ruins", "Hermit's Cave", "Prison", "Sand Tomb", "Rally Point", "Random Relic",
  "Random Lesser Relic", "Random Greater Relic", "Random Major Relic", "Random Ancient Relic",
  // 70-79
  "Random Hero", "Random Monster", "Random Monster I", "Random Monster II", "Random Monster III",
  "Random Monster IV", "Random Resource", "Random Town", "Refugee Camp", "Resource",
  // 80-89
  "Sanctuary", "Scholar", "Sea Chest", "Seer's Hut", "Crypt", "Wrecked Galley", "Castaway",
  "Lighthouse", "Shrine of the First Circle", "Shrine of the Second Circle",
  // 90-99
  "Shrine of the Third Circle", "Floating Message", "Sirens' Isle", "Spell Scroll", "Stables",
  "Tavern", "Temple", "Den of Thieves", "Town", "Trading Post",
  // 100-109
  "Learning Stone", "Treasure Chest", "Tree of Wisdom", "Tunnel Mouth", "University", "Wagon",
  "War Camp", "Warriors' Tomb", "Water Wheel", "Spring Source",
  // 110-119
  "Well", "Maelstrom", "Windmill", "Hag's Hut", "Boulder", "Thicket", "Crag", "Stump",
  "Dead Tree", "Pine Grove",
  // 120-129
  "Oak Stand", "Hillock", "Mound", "Crater", "Lava Pool", "Ice Block", "Dune", "Cactus", "Reeds",
  "Mushrooms",
  // 130-139
  "Ruins", "Stalagmite", "Rock Spire", "Kelp Bed", "Reef", "Bones", "Skull Pile", "Fallen Log",
  "Lake", "Pond",
  // 140-149
  "Geyser", "Tar Pit", "Brambles", "River Mouth", "Snowdrift", "Ice Spire", "Glacier", "Mire",
  "Sinkhole", "Cliff",
  // 150-159
  "Ridge", "Ravine", "Ash Heap", "Obsidian Shard", "Coral", "Sandbar", "Shoal", "Palm", "Willow",
  "Birch",
  // 160-169
  "Fir", "Hedge", "Random Monster V", "Random Monster VI", "Random Monster VII", "Boulder",
  "Thicket", "Crag", "Stump", "Dead Tree",
  // 170-179
  "Pine Grove", "Oak Stand", "Hillock", "Mound", "Crater", "Lava Pool", "Ice Block", "Dune",
  "Cactus", "Reeds",
  // 180-189
  "Mushrooms", "Ruins", "Stalagmite", "Rock Spire", "Kelp Bed", "Reef", "Bones", "Skull Pile",
  "Fallen Log", "Lake",
  // 190-199
  "River Mouth", "Ice Spire", "Glacier", "Mire", "Sinkhole", "Cliff", "Ridge", "Ravine", "Ash Heap",
  "Obsidian Shard",
  // 200-209
  "Coral", "Sandbar", "Shoal", "Palm", "Willow", "Birch", "Frozen Lake", "Crystal Cluster",
  "Hot Spring", "Ancient Stump",
  // 210-219
  "Sea Stack", "Ash Cloud", "Colour Gate", "Hidden Cache", "Hero Placeholder", "Quest Gate",
  "Random Dwelling", "Random Dwelling by Level", "Random Dwelling by Town", "Gatehouse",
  // 220-229
  "Abandoned Mine", "Trading Post", "Borderland Keep", "Drowned Hull", "Sky Ship Dock",
  "Whispering Stones", "Freelancers' Guild", "Hero's Cairn", "Observatory", "Beastmaster's Lodge",
  // 230-231
  "Magic Plateau", "Ferry Tower",
};

}  // namespace gamedata

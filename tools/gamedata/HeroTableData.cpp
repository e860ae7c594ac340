// The demo hero tables. The heroes' classes, sexes and armies follow the built-in hero
// table, so that names, pronouns and starting troops agree with it.
#include "tools/gamedata/HeroTableData.h"

#include <vector>

#include "model/HeroTables.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/GameTableData.h"
#include "tools/gamedata/ObjectCatalogueData.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

// Builds the demo hero tables as text and adds them, with the hero sprites, to the data set.
// AddHeroTables drives the work: it writes the skill, class and hero tables, then the hero
// catalogue and its sprites, then the biographies. Each hero row is derived from the hero's index
// and its HeroTraits entry, and creature and town words come from the game table code, so troop
// names match the creature table. The order of the class names matters, because pairs of classes
// map to towns.
const std::array<const char*, 18> HeroClassNameList = {
  "Pathwarden", "Grovecaller", "Flamesworn", "Ashseer", "Icebreaker", "Rimeweaver",
  "Nightblade", "Shadowscribe", "Tidecaptain", "Brinemystic", "Slagmaster", "Cinderwitch",
  "Windrider", "Stormcantor", "Thornknight", "Briarsage", "Gemguard", "Crystalist",
};

const std::array<const char*, 28> SecondarySkillNameList = {
  "Scouting", "Leadership", "Fortune", "Marksmanship", "Tactics", "Seafaring", "Pathcraft",
  "Parley", "Alchemy", "Warding", "Insight", "Geomancy", "Zephyr Lore", "Tide Lore",
  "Ember Lore", "Stone Lore", "Scholarship", "Field Surgery", "Stewardship", "Siegecraft",
  "Spellweaving", "Resilience", "Onslaught", "Bulwark", "Beast Lore", "Grave Lore",
  "Artifice", "Husbandry",
};

namespace {

// HeroName combines these into 13 x 12 = 156 different pairs, so the hero index must stay below
// 156.
const char* const NameStarts[13] = {"Al", "Bren", "Cor", "Dav", "El", "Fen", "Gar",
                                    "Hal", "Is", "Jor", "Kel", "Lun", "Mor"};
const char* const NameEnds[12] = {"ric", "wyn", "dane", "eth", "ara", "ion",
                                  "mira", "os", "una", "vell", "dor", "isa"};

std::string Num(int v) { return std::to_string(v); }

void AddText(TDataSet& data, const char* name, const std::string& text) {
  data.Bitmaps().Add(name, ToBytes(text), true, 2);
}

}  // namespace

// The start changes with each hero and the ending after every 13: hero 20 takes start 7 and ending
// 1, "Halwyn".
std::string HeroName(int h) { return std::string(NameStarts[h % 13]) + NameEnds[h / 13]; }

std::string HeroBiography(int h) {
  const THeroTraits& t = HeroTraits[std::size_t(h)];
  const char* pronoun = t.sex ? "She" : "He";
  // Two consecutive classes share a town: class 9, "Brinemystic", belongs to town 4, whose word is
  // "Brine".
  const int town = t.heroClass / 2;
  return HeroName(h) + " grew up among the " + TownWords[std::size_t(town % 9)] + " folk. " + pronoun +
         " became a " + HeroClassNameList[std::size_t(t.heroClass % 18)] + " after a long winter.";
}

std::string SecondarySkillTraitsFile() {
  std::vector<std::vector<std::string>> rows = {{"Skill", "Novice", "Adept", "Master"},
                                                {"(what each level of a skill gives)"}};
  for (const char* skill : SecondarySkillNameList)
    rows.push_back({skill, std::string("Novice ") + skill + ": a little help.",
                    std::string("Adept ") + skill + ": real help.",
                    std::string("Master ") + skill + ": great help."});
  return JoinRows(rows);
}

std::string HeroClassTraitsFile() {
  std::vector<std::vector<std::string>> rows = {{"Class", "Aggression", "Attack", "Defence", "Power", "Knowledge"},
                                                {"(starting skills, then level-up and skill chances)"}};
  for (int k = 0; k < 18; ++k) {
    // Even classes are fighters and odd ones casters; this flag also picks the row of starting
    // skills, as index 0 or 1.
    const bool magic = k % 2 == 1;
    std::vector<std::string> row = {HeroClassNameList[std::size_t(k)], magic ? "0.8" : "1.25"};
    const int primary[2][4] = {{2, 2, 1, 1}, {0, 1, 2, 2}};
    for (int i = 0; i < 4; ++i)
      row.push_back(Num(primary[magic][i]));
    // Fighters run 35, 30, 25, 20 and casters 15, 20, 25, 30, so each favours its own half of the
    // four skills.
    for (int i = 0; i < 4; ++i)
      row.push_back(Num(magic ? 15 + 5 * i : 35 - 5 * i));  // low-level chances
    for (int i = 0; i < 4; ++i)
      row.push_back(Num(25));  // high-level chances
    // The values stay within 1-9, so no class has a zero chance for a skill. Class 1 and skill 2
    // give 1 + 17 % 9 = 9.
    for (int s = 0; s < 28; ++s)
      row.push_back(Num(1 + (s * 7 + k * 3) % 9));
    // The class's own town, by the same halving as in HeroBiography, gets 9 and the others 2.
    for (int t = 0; t < 9; ++t)
      row.push_back(Num(t == k / 2 ? 9 : 2));
    rows.push_back(row);
  }
  return JoinRows(rows);
}

std::string HeroTraitsFile() {
  std::vector<std::vector<std::string>> rows = {
      {"Name", "Low", "High", "Troop", "Low", "High", "Troop", "Low", "High", "Troop"},
      {"(the three starting troops)"}};
  for (int h = 0; h < HeroCount; ++h) {
    const THeroTraits& t = HeroTraits[std::size_t(h)];
    std::vector<std::string> row = {HeroName(h)};
    for (int i = 0; i < 3; ++i) {
      // Later troops are smaller, with bases 10, 5 and 3. Hero 4 adds 1, giving 11-23, 6-13 and
      // 4-9; high always exceeds low.
      const int low = 10 / (i + 1) + h % 3, high = low * 2 + 1;
      row.insert(row.end(), {Num(low), Num(high), CreaturePlural(t.creatures[std::size_t(i)])});
    }
    rows.push_back(row);
  }
  return JoinRows(rows);
}

void AddHeroTables(TDataSet& data) {
  AddText(data, "sstraits.txt", SecondarySkillTraitsFile());
  AddText(data, "hctraits.txt", HeroClassTraitsFile());
  AddText(data, "hotraits.txt", HeroTraitsFile());
  // One catalogue feeds both the text file and the sprites, which keeps the two in step.
  const std::vector<TCatalogueEntry> heroes = HeroCatalogue();
  AddText(data, "heroes.txt", CatalogueFile(heroes));
  for (const TCatalogueEntry& e : heroes)
    AddObjectSprite(data, e);
  // Line h belongs to hero h, so the loop must follow the same order as HeroTraitsFile.
  std::vector<std::string> bios;
  for (int h = 0; h < HeroCount; ++h)
    bios.push_back(HeroBiography(h));
  AddText(data, "HeroBios.txt", JoinLines(bios));
}

}  // namespace gamedata

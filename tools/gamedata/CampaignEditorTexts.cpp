// The demo text tables of the campaign editor. Every text is invented for the demo
// data; rows starting with "#" are headings that the editor skips.
#include "tools/gamedata/CampaignEditorTexts.h"

#include <fmt/format.h>

#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

// A text is found by its row number, which is also its line number in the finished file, so a row
// added or removed in the middle renumbers every row after it. Text K of a group sits K rows below
// the group's heading: "Kind of bonus:" is text 2 of group 4, whose heading is row 66, so it is
// row 68. One row more than the bound does not compile, while one fewer leaves a null pointer at
// the end, which AddCampaignEditorTexts cannot append. \x85 and \xA9 are single Windows-1252
// bytes, not UTF-8.
const char* const CampaignEditorTextRows[CampaignEditorTextRowCount] = {
  // 0-1: headings
  "# Quorvane Campaign Editor - user interface texts",
  "# Group 1: shared texts",
  // 2-51: group 1 (text K is row K + 1)
  "Quorvane Campaign Editor",                                        // 1 application title
  "Made for the campaign makers of Quorvane.",                       // 2 about box
  "Version %s",                                                      // 3 about box: product version
  "Quorvane Campaigns",                                              // 4 document filter name
  "Quorvane Campaign",                                               // 5 file type name
  "The campaign editor needs a display with at least 16 bits per pixel.", // 6
  "Reserved",                                                        // 7 no user
  "Copyright \xA9 the Quorvane Campaign Editor team",                // 8 about box
  "OK",                                                              // 9
  "About the Campaign Editor",                                       // 10 about caption
  "Player %d (%s)",                                                  // 11 player label: number, colour
  "Random Town",                                                     // 12 random town type
  "The file %s is not a valid map file.",                            // 13
  "The map %s cannot be played and cannot be part of a campaign.",   // 14
  "The map %s was made for another edition of the game.",            // 15
  "The map %s was made with a test version of the map format.",      // 16
  "The campaign file has version %d, but this editor reads version %d.", // 17
  "The campaign file could not be loaded.",                          // 18
  "The file %s already exists. Replace it?",                         // 19
  "Scenario Properties\x85",                                         // 20 context menu item
  "Any hero",                                                        // 21 hero choice -3
  "Main town hero",                                                  // 22 hero choice -2
  "or",                                                              // 23 joining word of resource choices
  "Random hero",                                                     // 24 starting hero -1
  "(No map)",                                                        // 25
  "Pawn",                                                            // 26-30 scenario choice values
  "Knight",
  "Rook",
  "Queen",
  "King",
  "Quorvane Maps (*.ztm)\n.ztm",                                     // 31 map file filter
  "Prologue",                                                        // 32
  "Show a prologue",                                                 // 33
  "Epilogue",                                                        // 34
  "Show an epilogue",                                                // 35
  "Scenario Properties",                                             // 36 sheet caption
  "%s spell",                                                        // 37 spell bonus
  "%s for %s",                                                       // 38 thing and hero
  "%s built",                                                        // 39 building bonus
  "%d %s",                                                           // 40 resource: amount, name
  "Cancel",                                                          // 41
  "Help",                                                            // 42
  "Campaign Texts (*.txt)\n.txt",                                    // 43 text file filter
  "The texts in %s do not belong to this campaign.",                 // 44
  "The texts in %s have been imported.",                             // 45
  "Campaign name",                                                   // 46 export labels
  "Campaign description",                                            // 47
  "Scenario text",                                                   // 48
  "Prologue",                                                        // 49
  "Epilogue",                                                        // 50
  // 52: group 2, campaign properties dialog
  "# Group 2: campaign properties",
  "Campaign Properties",                                             // 1 caption
  "Campaign type:",                                                  // 2
  "Name:",                                                           // 3
  "Description:",                                                    // 4
  "Allow difficulty choice",                                         // 5 option flag
  "Music:",                                                          // 6
  "Edition",                                                         // 7 group box
  "Second edition",                                                  // 8
  "Third edition",                                                   // 9
  // 62: group 3, crossover-scenario entry dialog
  "# Group 3: crossover scenario entry",
  "Crossover Scenario",                                              // 1 caption
  "Scenario:",                                                       // 2
  "Player:",                                                         // 3
  // 66: group 4, starting bonus dialogs
  "# Group 4: starting bonus",
  "Starting Bonus",                                                  // 1 caption
  "Kind of bonus:",                                                  // 2
  "Spell",                                                           // 3-10 kinds
  "Creatures",
  "Building",
  "Artifact",
  "Spell scroll",
  "Primary skills",
  "Secondary skill",
  "Resources",
  "Hero:",                                                           // 11
  "Artifact:",                                                       // 12
  "Creature:",                                                       // 13
  "Amount:",                                                         // 14
  "Building:",                                                       // 15
  "Spell:",                                                          // 16
  "Attack:",                                                         // 17
  "Defence:",                                                        // 18
  "Power:",                                                          // 19
  "Knowledge:",                                                      // 20
  "Skill:",                                                          // 21
  "Level:",                                                          // 22
  "Resource:",                                                       // 23
  // 90: group 5, starting-hero entry dialog
  "# Group 5: starting hero entry",
  "Starting Hero",                                                   // 1 caption
  "Hero:",                                                           // 2
  "Player:",                                                         // 3
  // 94: group 6, new-campaign dialog
  "# Group 6: new campaign",
  "New Campaign",                                                    // 1 caption
  "Campaign type:",                                                  // 2
  "Edition",                                                         // 3 group box
  "Second edition",                                                  // 4
  "Third edition",                                                   // 5
  // 100: group 7, crossover page
  "# Group 7: crossover page",
  "Crossover",                                                       // 1 page title
  "The hero keeps",                                                  // 2 group box
  "Experience",                                                      // 3-7 carry-over flags
  "Primary skills",
  "Secondary skills",
  "Spells",
  "Artifacts",
  "Creatures that cross over:",                                      // 8
  "Check all",                                                       // 9
  "Uncheck all",                                                     // 10
  "Artifacts that cross over:",                                      // 11
  // 112: group 8, scenario general page
  "# Group 8: scenario general page",
  "General",                                                         // 1 page title
  "Region:",                                                         // 2
  "Map title:",                                                      // 3
  "Map file:",                                                       // 4
  "Scenario map",                                                    // 5 group box
  "Choose Map\x85",                                                  // 6
  "Replace Map\x85",                                                 // 7
  "Save Map As\x85",                                                 // 8
  "Remove Map",                                                      // 9
  "Region colour:",                                                  // 10
  "Scenario choice:",                                                // 11
  "Required scenarios:",                                             // 12
  // 125: group 9, prologue and epilogue pages
  "# Group 9: prologue and epilogue pages",
  "Movie:",                                                          // 1
  "Music:",                                                          // 2
  "Text:",                                                           // 3
  // 129: group 10, starting options page and option dialogs
  "# Group 10: starting options",
  "Starting Options",                                                // 1 page title
  "The player starts with:",                                         // 2
  "A choice of bonuses",                                             // 3
  "A hero from an earlier scenario",                                 // 4
  "A choice of starting heroes",                                     // 5
  "Player:",                                                         // 6
  "Bonuses:",                                                        // 7
  "Add\x85",                                                         // 8
  "Edit\x85",                                                        // 9
  "Remove",                                                          // 10
  "Earlier scenarios:",                                              // 11
  "Heroes:",                                                         // 12
  // 142: group 11, main menu bar
  "# Group 11: menu bar",
  "&File",
  "&Campaign",
  "&Help",
  // 146: group 12, first menu
  "# Group 12: file menu",
  "&New\tCtrl+N",
  "&Open\x85\tCtrl+O",
  "&Save\tCtrl+S",
  "Save &As\x85",
  "&Export Texts\x85",
  "&Import Texts\x85",
  "&Reload Scenario Maps\tCtrl+R",
  "Ex&tract Scenario Maps\tCtrl+E",
  "Recent File",
  "E&xit",
  // 157: group 13, second menu
  "# Group 13: campaign menu",
  "Campaign &Properties\x85\tCtrl+Enter",
  "&Scenario Properties\x85",
  // 160: group 14, help menu
  "# Group 14: help menu",
  "&Help Topics",
  "&About Campaign Editor\x85",
};

namespace {

// Invented names: place words and a few region words combined per slot.
const char* const TypeNames[20] = {
  "The Ember Marches", "Saltwind Rising", "The Hollow Crown", "Seven Bells of Varn",
  "Glass Orchard", "The Drowned Keep", "Thornwake", "Lanterns of Osk",
  "The Copper Vow", "Frostmere Accord", "Ashen Pilgrims", "The Quiet Tide",
  "Eight Banners", "Mirewood Oath", "The Sundered Road", "Gloamfield",
  "Harrow and Hearth", "The Last Ferry", "Twelve Thrones of Quorvane", "Starfall Vale",
};
// CampaignTypeTextLines indexes this list modulo a literal 12, so the number of words and that
// literal must change together; with fewer words the index would run past the end. Twelve is also
// the largest value in SlotCounts, which is why no word comes up twice within one campaign type.
const char* const RegionWords[] = {
  "Northreach", "Greyfen", "Cinder Pass", "Oldwater", "Brightmoor", "Sablecliff",
  "Rookhollow", "Windmere", "Duskford", "Ironvale", "Mossgate", "Highcairn",
};
// Entry n is the number of region lines for TypeNames[n], so both tables must keep the same order
// and length. The sum is 91. AddCampaignPictures does not read this table; it takes its slot
// counts from GetCampaignTypeInfo, so a change here leaves the region pictures as they are.
constexpr int SlotCounts[20] = {3, 4, 3, 7, 4, 3, 3, 4, 4, 4, 4, 3, 8, 4, 5, 4, 4, 4, 12, 4};

}  // namespace

std::vector<std::string> CampaignTypeTextLines() {
  std::vector<std::string> lines{"# Campaign types"};
  for (const char* name : TypeNames)
    lines.push_back(name);
  for (int type = 0; type < 20; ++type) {
    // An empty line before every type's heading, two before every fifth.
    lines.push_back("");
    if (type % 5 == 4)
      lines.push_back("");
    lines.push_back(fmt::format("# Regions of {}", TypeNames[type]));
    // Adding the type shifts the starting word, so neighbouring types open with different names:
    // type 0 begins "Northreach Heights", "Greyfen Coast", and type 1 begins "Greyfen Heights",
    // "Cinder Pass Coast". For type 18, slot 11, (11 + 18) % 12 is 5 and the slot is odd, which
    // gives "Sablecliff Coast". Names are unique within a type but not across types: type 2 opens
    // with "Cinder Pass Heights", the third region of type 0.
    for (int slot = 0; slot < SlotCounts[type]; ++slot)
      lines.push_back(RegionWords[(slot + type) % 12] + std::string(slot % 2 ? " Coast" : " Heights"));
  }
  return lines;
}

// Gives 101 distinct movie names with no heading line, so movie n is simply line n, counted from
// 0. A heading put in front would move every name by one.
std::vector<std::string> CampaignMovieLines() {
  static const char* const Subjects[] = {"Dawn", "Siege", "Harbour", "Council", "March", "Storm", "Ruins"};
  std::vector<std::string> lines;
  // The remainder picks the subject and the quotient numbers the round, which keeps the names
  // distinct: 0 gives "Dawn 1", 7 gives "Dawn 2", and the last, 100, gives "Harbour 15" because
  // 100 is 14 * 7 + 2. The literal 7 is the length of Subjects and must follow it.
  for (int i = 0; i < 101; ++i)
    lines.push_back(fmt::format("{} {}", Subjects[i % 7], i / 7 + 1));
  return lines;
}

// Works like CampaignMovieLines and also has no heading, so track n is line n, counted from 0.
std::vector<std::string> CampaignMusicLines() {
  static const char* const Moods[] = {"Overture", "Lament", "Gallop", "Hymn", "Nocturne", "Reel", "March"};
  std::vector<std::string> lines;
  // 49 is seven full rounds of the seven moods, so each mood is used exactly seven times. The list
  // runs from "Overture No. 1" at 0 to "March No. 7" at 48, where 48 % 7 is 6 and 48 / 7 + 1 is 7.
  for (int i = 0; i < 49; ++i)
    lines.push_back(fmt::format("{} No. {}", Moods[i % 7], i / 7 + 1));
  return lines;
}

// Returns 24 rows, numbered from 0 with both header rows counted; the numbers beside the entries
// are these positions, so a new command belongs at the end unless the readers of later rows change
// too. The first cell is the prompt and the second the tool tip. Rows such as "Ready" or the
// window commands have one cell only, so code that walks the result must check a row's size before
// it takes the second cell.
std::vector<std::vector<std::string>> CampaignCommandRows() {
  return {
    {"# Command prompts and tool tips"},
    {"Prompt", "Tool tip"},
    {"Ready"},                                                          // 2 idle
    {"Start a new campaign", "New"},                                    // 3
    {"Open an existing campaign", "Open"},                              // 4
    {"Save the campaign", "Save"},                                      // 5
    {"Save the campaign under a new name", "Save As"},                  // 6
    {"Show the program's version", "About"},                            // 7
    {"Quit the campaign editor", "Exit"},                               // 8
    {"List the help topics", "Help Topics"},                            // 9
    {"Show help for the current task", "Help"},                         // 10
    {"Open this campaign"},                                             // 11 recent files
    {"Change the window's size"},                                       // 12
    {"Move the window"},                                                // 13
    {"Reduce the window to an icon"},                                   // 14
    {"Enlarge the window to full size"},                                // 15
    {"Close the window"},                                               // 16
    {"Restore the window to its normal size"},                          // 17
    {"Read every scenario map again from the current folder", "Reload Maps"}, // 18
    {"Write every scenario map into the current folder", "Extract Maps"},     // 19
    {"Edit the campaign's name, description and music", "Campaign Properties"}, // 20
    {"Edit the selected scenario", "Scenario Properties"},              // 21
    {"Write the campaign's texts to a text file", "Export Texts"},      // 22
    {"Read the campaign's texts from a text file", "Import Texts"},     // 23
  };
}

// Starts with every row filled as a heading, then overwrites row 1 with the column titles and the
// block rows with creatures. What remains untouched becomes the separators, so no code places them
// one by one. A creature's row is therefore not its number plus a constant; it has to be worked
// out through its block.
std::vector<std::vector<std::string>> CampaignCreatureRows() {
  // The creature table's layout: twelve blocks of creatures between heading rows.
  struct TBlock {
    // Creature number of the block's first entry, how many creatures follow on from it, and the
    // table row of that first entry.
    int firstCreature, count, firstRow;
  };
  // The blocks cover creatures 0 to 149 without gap or overlap, and each leaves three heading rows
  // before the next: the first fills rows 2 to 15 and the second starts at 19. Creature 115 lies
  // in the block {112, 6, 138}, so its row is 138 + 3 = 141. When a block grows, the first
  // creature and first row of all later blocks must move with it.
  static constexpr TBlock Blocks[] = {
    {0, 14, 2},    {14, 14, 19},  {28, 14, 36}, {42, 14, 53},   {56, 14, 70},   {70, 14, 87},
    {84, 14, 104}, {98, 14, 121}, {112, 6, 138}, {118, 14, 147}, {132, 13, 164}, {145, 5, 180},
  };
  static const char* const Kinds[] = {"Wisp", "Warden", "Stag", "Golem", "Drake", "Serpent", "Sprite"};
  static const char* const Kins[] = {"Ash", "Reed", "Stone", "Frost", "Gale", "Moon", "Thorn", "Brine", "Ember", "Dusk"};
  // 185 rows are just enough: the last block starts at row 180 and holds five creatures, so it
  // ends at row 184. Rows are later stored by index without a bounds check, so a longer layout
  // needs a larger number here first.
  std::vector<std::vector<std::string>> rows(185, std::vector<std::string>{"# Creatures"});
  // There are 24 titles, the same number of cells that each creature row gets below: two names, 21
  // numbers and the ability text. The empty titles hold the places of the columns that follow
  // "Values", so "Ability" stays above the last cell.
  rows[1] = {"Singular", "Plural", "Cost", "Value", "Attack", "Defence", "Damage", "Damage", "Health",
             "Speed", "Growth", "Horde", "Flags", "Values", "", "", "", "", "", "", "", "", "", "Ability"};
  for (const TBlock& block : Blocks) {
    for (int i = 0; i < block.count; ++i) {
      const int c = block.firstCreature + i;
      // The last digit picks the kin and the tens pick the kind: creature 115 gives Kins[5] and
      // Kinds[11 % 7], which is "Moon Drake". The pattern repeats after 70 creatures, so creature
      // 45 has the same name; a lookup by name would not be unique.
      const std::string singular = fmt::format("{} {}", Kins[c % 10], Kinds[(c / 10) % 7]);
      std::vector<std::string> row{singular, singular + "s"};
      // The remainder plus one keeps every number between 1 and 50, so no cell is zero or
      // negative. For creature 115 the first number is 805 % 50 + 1 = 6 and the next is 9. The
      // values depend only on the creature and the column, so repeated runs give the same table.
      for (int k = 0; k < 21; ++k)
        row.push_back(std::to_string((c * 7 + k * 3) % 50 + 1));
      // An empty cell is still added for the creatures that do not fly, so that each row keeps its
      // 24 cells.
      row.push_back(c % 3 == 0 ? "Flies." : "");
      rows[static_cast<std::size_t>(block.firstRow + i)] = row;
    }
  }
  return rows;
}

// Adds the six text members to the bitmap archive in memory; nothing reaches the disk until
// TDataSet::Write runs, so this call has to come before it. The four list and table functions hand
// back plain lines or cells, which are joined here, while the interface texts are joined by the
// loop itself.
void AddCampaignEditorTexts(TDataSet& data) {
  std::string ui;
  for (const char* row : CampaignEditorTextRows) {
    ui += row;
    // Each row gets its line end, the last one included, so row n stays line n. The two file
    // filter rows hold a bare \n of their own, so rows must be told apart by the full \r\n:
    // counting \n alone would put everything after row 32 one line too far down.
    ui += "\r\n";
  }
  // This must stay a reference. It names the archive held inside the data set, and members added
  // to a copy would be lost when the function returns.
  TLodWriter& bitmaps = data.Bitmaps();
  bitmaps.Add("ZCmpEdtr.txt", ToBytes(ui), true, 2);
  bitmaps.Add("CmpEdCmd.txt", ToBytes(JoinRows(CampaignCommandRows())), true, 2);
  bitmaps.Add("camptext.txt", ToBytes(JoinLines(CampaignTypeTextLines())), true, 2);
  bitmaps.Add("CmpMovie.txt", ToBytes(JoinLines(CampaignMovieLines())), true, 2);
  bitmaps.Add("ZCmpMus.txt", ToBytes(JoinLines(CampaignMusicLines())), true, 2);
  bitmaps.Add("crtraits.txt", ToBytes(JoinRows(CampaignCreatureRows())), true, 2);
}

}  // namespace gamedata

// The demo "ZEditr.txt": every user-interface text of the map editor, one row each.
// Rows are in file order; the rows starting with "#" are the header rows that the
// editor skips (two at the top, one before every group after the first).
// Bytes are Windows-1252: \x85 is the ellipsis, \xA9 the copyright sign.
#include "tools/gamedata/EditorTexts.h"

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/DataAreas.h"

namespace gamedata {

// Holds the map editor's texts in row order and turns them into the demo text file that goes into
// the data set. A text is known only by its position: "Resources" stands at rows 19, 162 and 251,
// and these are separate entries. Inserting or dropping a row therefore shifts every later one,
// and a lost comma does the same by joining two neighbouring literals. The town type macro must
// expand to nine comma-separated names with no trailing comma, filling rows 418-426 and 704-712.
// EditorTextFile joins the rows in this order, and AddEditorTexts stores the result as one entry.
const char* const EditorTextRows[EditorTextRowCount] = {
  // 0-1: headers
  "# Quorvane Map Editor - user interface texts",
  "# Group 1: shared texts",
  // 2-249: group 1, shared texts (shared text E is row E + 2)
  "Quorvane Map Editor",                                   // 2 application title
  "Copyright \xA9 the Quorvane Map Editor team",           // 3 about box
  "Version %s",                                            // 4 about box: product version
  "Quorvane Maps",                                         // 5 document filter name
  "Quorvane Map",                                          // 6 file type name
  "Map Specifications",                                    // 7 map specifications sheet
  "%s Properties",                                         // 8 object editor caption
  "Timed Event",                                           // 9 timed and town event sheets
  "(None)",                                                // 10 empty list item
  "Random",                                                // 11 random choice
  "(Default)",                                             // 12 default name
  "Backpack",                                              // 13
  "Experience",                                            // 14 treasure contents categories
  "Spell Points",                                          // 15
  "Morale",                                                // 16
  "Luck",                                                  // 17
  "Reserved",                                              // 18
  "Resources",                                             // 19
  "Reserved",                                              // 20
  "Primary Skills",                                        // 21
  "Reserved",                                              // 22
  "Artifacts",                                             // 23
  "Reserved",                                              // 24
  "Spells",                                                // 25
  "Reserved",                                              // 26
  "Creatures",                                             // 27
  "Reserved",                                              // 28
  "Secondary Skills",                                      // 29
  "Player %d (%s)",                                        // 30 player label: number, colour
  "Neutral",                                               // 31 no owner
  "Never",                                                 // 32 event repeat choices
  "Every day",                                             // 33
  "Every 2 days",                                          // 34
  "Every 3 days",                                          // 35
  "Every 4 days",                                          // 36
  "Every 5 days",                                          // 37
  "Every 6 days",                                          // 38
  "Every week",                                            // 39
  "Every 2 weeks",                                         // 40
  "Every 3 weeks",                                         // 41
  "Every 4 weeks",                                         // 42
  "A map can hold at most %d objects of the kind %s.",    // 43 limit, class name
  "No hero of this class is available.",                   // 44
  "A hero needs an owner. Choose a player first.",         // 45
  "A player can have at most %d heroes on the map.",       // 46
  "The grail has already been placed on this map.",        // 47
  "The grail must stay at least %d tiles away from the edge.", // 48
  "There is no room for this object here.",               // 49
  "Reserved",                                              // 50
  "Made for the map makers of Quorvane.",                  // 51 about box
  "The map editor needs a display with at least 16 bits per pixel.", // 52
  "The map file has format %d, but this editor reads format %d.",    // 53 found, expected
  "The map file could not be loaded.",                     // 54
  "2 days",                                                // 55 time limits
  "3 days",                                                // 56
  "4 days",                                                // 57
  "5 days",                                                // 58
  "6 days",                                                // 59
  "7 days",                                                // 60
  "2 weeks",                                               // 61
  "3 weeks",                                               // 62
  "4 weeks",                                               // 63
  "5 weeks",                                               // 64
  "6 weeks",                                               // 65
  "7 weeks",                                               // 66
  "8 weeks",                                               // 67
  "3 months",                                              // 68
  "4 months",                                              // 69
  "5 months",                                              // 70
  "6 months",                                              // 71
  "7 months",                                              // 72
  "8 months",                                              // 73
  "9 months",                                              // 74
  "10 months",                                             // 75
  "11 months",                                             // 76
  "12 months",                                             // 77
  "Any town",                                              // 78
  "%s at (%d, %d, %d)",                                    // 79 location: name, x, y, level
  "%s the %s",                                             // 80 hero: name, class
  "Random monster",                                        // 81
  "Random monsters",                                       // 82
  "Warrior",                                               // 83 computer behaviours
  "Builder",                                               // 84
  "Explorer",                                              // 85
  "Please Confirm",                                        // 86 question caption
  "A town without an owner cannot keep a visiting hero.",  // 87
  "The new owner cannot take another hero.",               // 88
  "%s The visiting hero will be removed. Continue?",       // 89 reason
  "No hero class is available for this owner.",            // 90
  "No player can be played",                               // 91
  "Random Town",                                           // 92 random town type
  "Team %d",                                               // 93 team number
  "The map has no players.",                               // 94 validation
  "The map has no towns.",                                 // 95
  "The map has no name.",                                  // 96
  "The map has no description.",                           // 97
  "The grail is placed, but there is no obelisk on the map.", // 98
  "%s owns flagged objects but no town or hero.",          // 99 player
  "%s has a shipyard but no water next to it.",            // 100 town
  "The two-way monolith %s has no partner.",               // 101 monolith
  "The monolith entrance %s has no exit %s.",              // 102 name, name
  "The monolith exit %s has no entrance %s.",              // 103 name, name
  "The map has a subterranean gate but only one level.",   // 104
  "More subterranean gates lead down than up.",            // 105
  "More subterranean gates lead up than down.",            // 106
  "%s asks for %s, which cannot be obtained.",             // 107 object, artifact
  "The map has only one player and no victory condition.", // 108
  "The map has only one player, who also wins the normal way.", // 109
  "No problems were found.",                               // 110
  "The artifact %s cannot be obtained on this map.",       // 111
  "%s is already carried by %s.",                          // 112 artifact, hero
  "The goal of %d %s is already met by %s, who has %d %s.", // 113 amount, creature, side, sum, creature
  "%s and %s are already built in %s.",                    // 114 hall, fort, town
  "%s or %s cannot be built in %s.",                       // 115 hall, fort, town
  "The grail structure is already built in %s.",           // 116 town
  "The grail structure cannot be built in %s.",            // 117 town
  "No town can build the grail structure.",                // 118
  "The hero to defeat, %s, belongs to %s, who can be human.", // 119 hero, player
  "The town to capture, %s, already belongs to %s, and computer players may win by it too.", // 120 town, player
  "The town to capture, %s, already belongs to %s.",       // 121 town, player
  "There are no creature dwellings to flag.",              // 122
  "%s already owns every creature dwelling.",              // 123 side
  "There are no mines to flag.",                           // 124
  "%s already owns every mine.",                           // 125 side
  "The artifact to transport, %s, cannot be obtained.",    // 126
  "The town to keep, %s, has no owner.",                   // 127 town
  "The town to keep, %s, belongs to %s, which has no human player.", // 128 town, team
  "Several human teams could lose by the town %s.",        // 129 town
  "The town to keep, %s, belongs to %s, who cannot be human.", // 130 town, player
  "Several human players could lose by the town %s.",      // 131 town
  "The hero to keep, %s, has no owner.",                   // 132 hero
  "The hero to keep, %s, belongs to %s, which has no human player.", // 133 hero, team
  "Several human teams could lose by the hero %s.",        // 134 hero
  "The hero to keep, %s, belongs to %s, who cannot be human.", // 135 hero, player
  "Several human players could lose by the hero %s.",      // 136 hero
  "An autosaved map was found. Do you want to open it?",   // 137
  "Text Files\n.txt",                                      // 138 text file filter
  "The texts in %s do not fit this map.",                  // 139 path
  "The texts were imported from %s.",                      // 140 path
  "Map Name",                                              // 141 text export headings
  "Map Description",                                       // 142
  "Rumours",                                               // 143
  "Timed Events",                                          // 144
  "Objects",                                               // 145
  "Name",                                                  // 146 text export labels
  "Message",                                               // 147
  "Text",                                                  // 148
  "Visiting %s",                                           // 149 hero type name
  "End of Texts",                                          // 150
  "Day %d: %s",                                            // 151 event: day, name
  "No matching object was found.",                         // 152
  "Standard",                                              // 153 tool bars
  "Tools",                                                 // 154
  "The map has only one whirlpool; whirlpools work in pairs.", // 155
  "%s cannot be reached.",                                 // 156 object
  "OK",                                                    // 157
  "Cancel",                                                // 158
  "Help",                                                  // 159
  "General",                                               // 160 page titles
  "Contents",                                              // 161
  "Resources",                                             // 162
  "Buildings",                                             // 163
  "Creatures",                                             // 164
  "Secondary Skills",                                      // 165
  "Loss Condition",                                        // 166
  "Players",                                               // 167
  "Rumours",                                               // 168
  "Teams",                                                 // 169
  "Timed Events",                                          // 170
  "Victory Condition",                                     // 171
  "Treasure",                                              // 172
  "Garrison",                                              // 173
  "Spells",                                                // 174
  "Guardians",                                             // 175
  "Artifacts",                                             // 176
  "About Quorvane Map Editor",                             // 177 dialog captions
  "Artifact",                                              // 178
  "Creature Stack",                                        // 179
  "Rumour",                                                // 180
  "Secondary Skill",                                       // 181
  "Find",                                                  // 182
  "Map Validation",                                        // 183
  "New Map",                                               // 184
  "Options",                                               // 185
  "Select Artifact",                                       // 186
  "Select Hero Class",                                     // 187
  "Select Spell",                                          // 188
  "Customise",                                             // 189
  "Brush",                                                 // 190 tool palettes
  "Terrain",                                               // 191
  "Rivers",                                                // 192
  "Roads",                                                 // 193
  "Radius:",                                               // 194 grail
  "Stand still",                                           // 195 patrol radius 0-10
  "1 tile",                                                // 196
  "2 tiles",                                               // 197
  "3 tiles",                                               // 198
  "4 tiles",                                               // 199
  "5 tiles",                                               // 200
  "6 tiles",                                               // 201
  "7 tiles",                                               // 202
  "8 tiles",                                               // 203
  "9 tiles",                                               // 204
  "10 tiles",                                              // 205
  "Results of the map check:",                             // 206 validation heading, also over the all-clear line
  "This object has no properties to edit.",                // 207
  "Without the underground level everything on it is lost. Continue?", // 208
  "Level %d",                                              // 209 dwelling level
  "Same as %s",                                            // 210 town type name
  "Biography",                                             // 211
  "Random Map",                                            // 212
  "Generating the map\x85",                                // 213
  "The random map could not be generated.",                // 214
  "Heroes",                                                // 215
  "%s has no quest.",                                      // 216 object
  "This object needs the second edition or newer.",        // 217
  "No quest",                                              // 218 quest descriptions
  "Reach experience level %d.",                            // 219 level
  "%s %d",                                                 // 220 skill, level
  "Reach %s.",                                             // 221 skill level
  "Reach these primary skill levels:",                     // 222
  "Defeat %s.",                                            // 223 location
  "Defeat %s.",                                            // 224 location
  "Bring these:",                                          // 225
  "Bring %s.",                                             // 226 artifact
  "Bring %s.",                                             // 227 creatures
  "Bring %s.",                                             // 228 resources
  "First Visit",                                           // 229 quest message tabs
  "Next Visits",                                           // 230
  "Completed",                                             // 231
  "and",                                                   // 232
  "(underground)",                                         // 233
  "No reward",                                             // 234 reward descriptions
  "%d experience",                                         // 235
  "%d spell points",                                       // 236
  "+%d morale",                                            // 237
  "+%d luck",                                              // 238
  "Spell: %s",                                             // 239
  "The %s tent has no %s border guard or gate.",           // 240 colour, colour
  "The %s border guard has no %s tent.",                   // 241 colour, colour
  "The %s border gate has no %s tent.",                    // 242 colour, colour
  "The map has a Portal Rim but no Portal Mouth.",         // 243
  "The map has a Portal Mouth but no Portal Rim.",         // 244
  "Only %d heroes can be hired, but the map needs %d.",    // 245 allowed, needed
  "No artifact is left for the players to find.",          // 246
  "This object needs the third edition.",                  // 247
  "Reserved",                                              // 248
  "Hero Names and Biographies",                            // 249
  // 250-257: group 2, abandoned mine
  "# Group 2: abandoned mine",
  "Resources",
  "Mercury",
  "Ore",
  "Sulfur",
  "Crystal",
  "Gems",
  "Gold",
  // 258-261: group 3, army
  "# Group 3: army",
  "Creature",
  "Count",
  "Stack %d:",                                             // 261 stack number
  // 262-267: group 4, garrison
  "# Group 4: garrison",
  "Owner",
  "No owner",
  "Player %d (%s)",                                        // 265 number, colour
  "Army",
  "Units can be removed",
  // 268-272: group 5, artifact and spell scroll
  "# Group 5: artifact and spell scroll",
  "Name:",
  "Message:",
  "The message is shown when a hero picks the artifact up.",
  "Spell:",
  // 273-274: group 6, black box and event
  "# Group 6: black box and event",
  "Message:",
  // 275-279: group 7, event
  "# Group 7: event",
  "Players",
  "Player %d",                                             // 277 player number
  "Computer players can trigger it",
  "Remove after the first visit",
  // 280-308: group 8, treasure contents
  "# Group 8: treasure contents",
  "Category:",
  "Add",
  "Edit",
  "Remove",
  "Remove All",
  "Artifacts",
  "Creature",
  "Count",
  "Experience:",
  "Luck",
  "0",
  "+1",
  "+2",
  "+3",
  "-1",
  "-2",
  "-3",
  "Spell points:",
  "Give",
  "Take away",
  "Morale",
  "Attack:",
  "Defence:",
  "Power:",
  "Knowledge:",
  "Skill",
  "Level",
  "Spells",
  // 309-318: group 9, resource quantities
  "# Group 9: resource quantities",
  "Wood:",
  "Mercury:",
  "Ore:",
  "Sulfur:",
  "Crystal:",
  "Gems:",
  "Gold:",
  "Give",
  "Take",
  // 319-324: group 10, secondary skill editor
  "# Group 10: secondary skill",
  "Skill:",
  "Level",
  "Basic",
  "Advanced",
  "Expert",
  // 325-327: group 11, creature stack
  "# Group 11: creature stack",
  "Creature:",
  "Count:",
  // 328-336: group 12, timed event
  "# Group 12: timed event",
  "Name:",
  "Message:",
  "Players",
  "Player %d",                                             // 332 player number
  "Computer players",
  "First day:",
  "Repeat:",
  "Human players",
  // 337-339: group 13, town event buildings
  "# Group 13: town event buildings",
  "Buildings:",
  "Granted",
  // 340-343: group 14, town event creatures
  "# Group 14: town event creatures",
  "Dwelling",
  "Creatures",
  "The creatures join the town's dwellings on the day of the event.",
  // 344-346: group 15, artifact editor
  "# Group 15: artifact",
  "Position:",
  "Artifact:",
  // 347-349: group 16, rumour editor
  "# Group 16: rumour",
  "Name:",
  "Text:",
  // 350-353: group 17, find
  "# Group 17: find",
  "Find objects of the kind:",
  "Find Next",
  "Find Previous",
  // 354-357: group 18, flaggable object
  "# Group 18: flaggable object",
  "Owner",
  "No owner",
  "Player %d (%s)",                                        // 357 number, colour
  // 358-374: group 19, hero general pages
  "# Group 19: hero",
  "Class:",
  "Owner:",
  "Hero:",
  "Name:",
  "Experience:",
  "Portrait:",
  "Patrol:",
  "Custom name",
  "Custom portrait",
  "Sex",
  "Default (%s)",                                          // 369 sex name
  "female",
  "male",
  "Male",
  "Female",
  "Custom experience",
  // 375-378: group 20, hero creatures
  "# Group 20: hero creatures",
  "Formation",
  "Spread",
  "Grouped",
  // 379-382: group 21, secondary skills
  "# Group 21: secondary skills",
  "Skill",
  "Level",
  "%d.",                                                   // 382 row number
  // 383-391: group 22, artifacts
  "# Group 22: artifacts",
  "Spell book",
  "Artifacts:",
  "Artifact",
  "Position",
  "Add\x85",
  "Edit\x85",
  "Remove",
  "Remove All",
  // 392-406: group 23, map specifications general
  "# Group 23: map specifications, general",
  "Difficulty",
  "Easy",
  "Normal",
  "Hard",
  "Expert",
  "Impossible",
  "Two levels",
  "Name:",
  "Description:",
  "Limit the hero level",
  "Format",
  "First Edition",
  "Second Edition",
  "Third Edition",
  // 407-426: group 24, map specifications players
  "# Group 24: map specifications, players",
  "Player:",
  "Generate a hero at the main town",
  "Who can play",
  "Human",
  "Computer",
  "Behaviour:",
  "Has a main town",
  "Town types",
  "Custom",
  "Any",
  QV_DEMO_TOWN_TYPE_NAMES,
  // 427-432: group 25, teams
  "# Group 25: map specifications, teams",
  "Teams",
  "Number of teams",
  "Team of each player",
  "Team:",
  "Player %d (%s)",                                        // 432 number, colour
  // 433-438: group 26, rumours
  "# Group 26: map specifications, rumours",
  "Rumours:",
  "Add\x85",
  "Edit\x85",
  "Remove",
  "Remove All",
  // 439-446: group 27, timed events
  "# Group 27: map specifications, timed events",
  "Events:",
  "Add\x85",
  "Edit\x85",
  "Remove",
  "Remove All",
  "Up",
  "Down",
  // 447-478: group 28, victory condition
  "# Group 28: map specifications, victory condition",
  "Victory condition:",
  "Defeat all enemies",
  "Acquire an artifact",
  "Accumulate creatures",
  "Accumulate resources",
  "Upgrade a town",
  "Build the grail structure",
  "Defeat a hero",
  "Capture a town",
  "Defeat a monster",
  "Flag all creature dwellings",
  "Flag all mines",
  "Transport an artifact",
  "The normal victory is possible too",
  "Applies to computer players",
  "Artifact:",
  "Creature:",
  "Amount:",
  "Resource:",
  "Town:",
  "Hall",
  "Village hall",
  "Town hall",
  "City hall",
  "Fort",
  "Fort",
  "Citadel",
  "Castle",
  "Hero:",
  "Monster:",
  "Destination town:",
  // 479-487: group 29, loss condition
  "# Group 29: map specifications, loss condition",
  "Loss condition:",
  "Lose all towns and heroes",
  "Lose a town",
  "Lose a hero",
  "Time runs out",
  "Town:",
  "Hero:",
  "Time limit:",
  // 488-501: group 30, monster general
  "# Group 30: monster",
  "Name:",
  "Count",
  "Random",
  "Given:",
  "The count never grows",
  "Disposition",
  "Compliant",
  "Friendly",
  "Aggressive",
  "Hostile",
  "Savage",
  "Never flees",
  "Message:",
  // 502-511: group 31, monster treasure
  "# Group 31: monster treasure",
  "Treasure",
  "Wood:",
  "Mercury:",
  "Ore:",
  "Sulfur:",
  "Crystal:",
  "Gems:",
  "Gold:",
  "Artifact:",
  // 512-537: group 32, new map
  "# Group 32: new map",
  "Map size",
  "Small (36 x 36)",
  "Medium (72 x 72)",
  "Large (108 x 108)",
  "Extra large (144 x 144)",
  "Two levels",
  "Format",
  "First Edition",
  "Second Edition",
  "Random map",
  "Players",
  "Human:",
  "Computer:",
  "Teams",
  "Water",
  "Random",
  "None",
  "Normal",
  "Islands",
  "Monsters",
  "Random",
  "Weak",
  "Normal",
  "Strong",
  "Third Edition",
  // 538-546: group 33, options
  "# Group 33: options",
  "Terrain",
  "Plain",
  "Varied",
  "Apply to the current map now",
  "Autosave",
  "Save a copy of the map automatically",
  "Every",
  "minutes",
  // 547-554: group 34, resource general
  "# Group 34: resource",
  "Name:",
  "Amount",
  "Random",
  "Given:",
  "A random amount is chosen when the game starts.",
  "Message:",
  "The message is shown when a hero picks up the resource.",
  // 555-560: group 35, scholar
  "# Group 35: scholar",
  "Teaches",
  "Random",
  "Primary skill",
  "Secondary skill",
  "Spell",
  // 561-572: group 36, quest location and seer's hut
  "# Group 36: quest location and seer's hut",
  "Quest",
  "Edit Quest\x85",
  "Deadline",
  "Months:",
  "Weeks:",
  "Days:",
  "Custom messages",
  "Reward",
  "Edit Reward\x85",
  "Be %s.",                                                // 571 hero description
  "Belong to %s.",                                         // 572 player label
  // 573-576: group 37, shrine
  "# Group 37: shrine",
  "Level %d spell",                                        // 574 spell level
  "Random spell",
  "This spell:",
  // 577-578: group 38, sign
  "# Group 38: sign",
  "Message:",
  // 579-592: group 39, town general
  "# Group 39: town",
  "Town type:",
  "Owner:",
  "Name:",
  "Custom name",
  "Visiting hero",
  "Name:",
  "Class:",
  "Create",
  "Edit\x85",
  "Remove",
  "Alignment:",
  "Same as %s",                                            // 591 colour name
  "Random",
  // 593-596: group 40, town garrison
  "# Group 40: town garrison",
  "Formation",
  "Spread",
  "Grouped",
  // 597-603: group 41, town buildings
  "# Group 41: town buildings",
  "Has a fort",
  "Buildings:",
  "Allowed",
  "Built",
  "Build All",
  "Clear All",
  // 604-607: group 42, town spells
  "# Group 42: town spells",
  "Spell level:",
  "Required spells",
  "Allowed spells",
  // 608-615: group 43, town timed events
  "# Group 43: town timed events",
  "Events:",
  "Add\x85",
  "Edit\x85",
  "Delete",
  "Delete All",
  "Up",
  "Down",
  // 616-652: group 44, quest editor
  "# Group 44: quest editor",
  "Quest",
  "Kind of quest",
  "No quest",
  "Reach an experience level",
  "Reach primary skill levels",
  "Defeat a hero",
  "Defeat a monster",
  "Bring artifacts",
  "Bring creatures",
  "Bring resources",
  "Level:",
  "Attack:",
  "Defence:",
  "Power:",
  "Knowledge:",
  "Hero:",
  "Monster:",
  "Artifacts:",
  "Add\x85",
  "Edit\x85",
  "Remove",
  "Remove All",
  "Creature",
  "Count",
  "Wood:",
  "Mercury:",
  "Ore:",
  "Sulfur:",
  "Crystal:",
  "Gems:",
  "Gold:",
  "Be a specific hero",
  "Belong to a specific player",
  "Class:",
  "Hero:",
  "Player:",
  // 653-679: group 45, reward editor
  "# Group 45: reward editor",
  "Reward",
  "Kind of reward",
  "No reward",
  "Experience",
  "Spell points",
  "Morale",
  "Luck",
  "Resource",
  "Primary skill",
  "Secondary skill",
  "Artifact",
  "Spell",
  "Creatures",
  "Experience:",
  "Spell points:",
  "Morale",
  "Luck",
  "Resource:",
  "Amount:",
  "Skill:",
  "Increase:",
  "Skill:",
  "Level:",
  "Artifact:",
  "Spell:",
  "Creature:",
  // 680-687: group 46, hero placeholder
  "# Group 46: hero placeholder",
  "Owner:",
  "Hero",
  "By power rating",
  "A specific hero",
  "Power rating:",
  "Class:",
  "Hero:",
  // 688-690: group 47, hero biography
  "# Group 47: hero biography",
  "Biography",
  "Custom biography",
  // 691-692: group 48, artifacts page
  "# Group 48: map specifications, artifacts",
  "Artifacts that can appear:",
  // 693-695: group 49, available heroes
  "# Group 49: map specifications, heroes",
  "Heroes that can be hired:",
  "Edit\x85",
  // 696-712: group 50, random dwellings
  "# Group 50: random dwelling",
  "Owner:",
  "Level",
  "Minimum:",
  "Maximum:",
  "Alignment",
  "Chosen from the list",
  "Same as a town",
  QV_DEMO_TOWN_TYPE_NAMES,
  // 713-714: group 51, witch hut
  "# Group 51: witch hut",
  "Skills that can be learned:",
  // 715-717: group 52, hero primary skills
  "# Group 52: hero primary skills",
  "Primary Skills",
  "Custom primary skills",
  // 718-720: group 53, hero spells
  "# Group 53: hero spells",
  "Spells",
  "Custom spells",
  // 721-722: group 54
  "# Group 54: hero defaults, artifacts",
  "Artifacts",
  // 723-724: group 55
  "# Group 55: hero defaults, biography",
  "Biography",
  // 725-728: group 56
  "# Group 56: hero defaults, general",
  "General",
  "Players",
  "Player %d",                                             // 728 player number
  // 729-730: group 57
  "# Group 57: hero defaults, primary skills",
  "Primary Skills",
  // 731-732: group 58
  "# Group 58: hero defaults, secondary skills",
  "Secondary Skills",
  // 733-734: group 59
  "# Group 59: hero defaults",
  "Hero Defaults",
  // 735-736: group 60
  "# Group 60: hero defaults, spells",
  "Spells",
  // 737-741: group 61, primary skills
  "# Group 61: primary skills",
  "Attack:",
  "Defence:",
  "Power:",
  "Knowledge:",
  // 742-743: group 62, spells
  "# Group 62: spells",
  "Spells:",
  // 744-746: group 63
  "# Group 63: map specifications, secondary skills",
  "Secondary Skills",
  "Skills that can appear:",
  // 747-749: group 64
  "# Group 64: map specifications, spells",
  "Spells",
  "Spells that can appear:",
  // 750-756: group 65, menu bar
  "# Group 65: menu bar",
  "&File",
  "&Edit",
  "&View",
  "&Tools",
  "&Player",
  "&Help",
  // 757-765: group 66, File menu
  "# Group 66: File menu",
  "&New\x85\tCtrl+N",
  "&Open\x85\tCtrl+O",
  "&Save\tCtrl+S",
  "Save &As\x85",
  "&Export Texts\x85",
  "&Import Texts\x85",
  "Recent File",
  "E&xit",
  // 766-776: group 67, Edit menu
  "# Group 67: Edit menu",
  "&Undo\tCtrl+Z",
  "&Redo\tCtrl+Y",
  "Cu&t\tCtrl+X",
  "&Copy\tCtrl+C",
  "&Paste\tCtrl+V",
  "&Delete\tDel",
  "&Find\x85\tCtrl+F",
  "Find &Next\tF3",
  "Find Pre&vious\tCtrl+F3",
  "Propert&ies\x85\tEnter",
  // 777-787: group 68, View menu
  "# Group 68: View menu",
  "Zoom &Out",
  "Zoom &In",
  "&Underground\tCtrl+U",
  "&Grid\tCtrl+G",
  "&Passability\tCtrl+P",
  "&Animation\tCtrl+A",
  "Colour &Cycling\tCtrl+T",
  "&Standard Toolbar",
  "&Tools Toolbar",
  "Status &Bar",
  // 788-797: group 69, Tools menu
  "# Group 69: Tools menu",
  "&Terrain",
  "&Rivers",
  "R&oads",
  "&Erase",
  "O&bjects",
  "Map &Specifications\x85",
  "&Validate Map\tShift+V",
  "O&ptions\x85",
  "Obst&acles",
  // 798-812: group 70, terrain submenu
  "# Group 70: Tools, terrain",
  "Brush 1 x 1",
  "Brush 2 x 2",
  "Brush 4 x 4",
  "Fill an Area",
  "Dirt",
  "Sand",
  "Grass",
  "Snow",
  "Swamp",
  "Rough",
  "Subterranean",
  "Lava",
  "Water",
  "Rock",
  // 813-818: group 71, river submenu
  "# Group 71: Tools, rivers",
  "Clear River",
  "Icy River",
  "Muddy River",
  "Lava River",
  "Erase Rivers",
  // 819-823: group 72, road submenu
  "# Group 72: Tools, roads",
  "Dirt Road",
  "Gravel Road",
  "Cobblestone Road",
  "Erase Roads",
  // 824-828: group 73, erase submenu
  "# Group 73: Tools, erase",
  "Brush 1 x 1",
  "Brush 2 x 2",
  "Brush 4 x 4",
  "Erase an Area",
  // 829-844: group 74, objects submenu
  "# Group 74: Tools, objects",
  "Dirt Objects",
  "Sand Objects",
  "Grass Objects",
  "Snow Objects",
  "Swamp Objects",
  "Rough Objects",
  "Subterranean Objects",
  "Lava Objects",
  "Water Objects",
  "All-Terrain Objects",
  "Towns and Heroes",
  "Monsters",
  "Treasures",
  "Dwellings and Mines",
  "Places to Visit",
  // 845-854: group 75, Player menu
  "# Group 75: Player menu",
  "&Neutral\tCtrl+0",
  "Player &1\tCtrl+1",
  "Player &2\tCtrl+2",
  "Player &3\tCtrl+3",
  "Player &4\tCtrl+4",
  "Player &5\tCtrl+5",
  "Player &6\tCtrl+6",
  "Player &7\tCtrl+7",
  "Player &8\tCtrl+8",
  // 855-857: group 76, Help menu
  "# Group 76: Help menu",
  "&Help Topics",
  "&About Quorvane Map Editor\x85",
  // 858-870: group 77, map editing window context menu
  "# Group 77: map context menu",
  "&What's This?",
  "&Undo",
  "&Redo",
  "Cu&t",
  "&Copy",
  "&Paste",
  "&Delete",
  "&Find\x85",
  "Find &Next\tF3",
  "Find Pre&vious\tCtrl+F3",
  "Propert&ies\x85",
  "Fill with &Obstacles",
  // 871-888: group 78, obstacles submenu
  "# Group 78: Tools, obstacles",
  "Mark 1 x 1",
  "Mark 2 x 2",
  "Mark 4 x 4",
  "Mark an Area",
  "Mark with Border 1 x 1",
  "Mark with Border 2 x 2",
  "Mark with Border 4 x 4",
  "Mark an Area with Border",
  "Unmark 1 x 1",
  "Unmark 2 x 2",
  "Unmark 4 x 4",
  "Unmark an Area",
  "Unmark with Border 1 x 1",
  "Unmark with Border 2 x 2",
  "Unmark with Border 4 x 4",
  "Unmark an Area with Border",
  "Fill with &Obstacles\tShift+O",
};

// Builds the file anew on each call by walking the table once and ending each row with CR LF.
// Header rows are written like the others, so a row's index in the table is also its zero-based
// place among the CR LF-ended records. Shared text 28, for example, is row 30, "Player %d (%s)",
// and comes after exactly thirty records. Nothing is written before the first row, and no count or
// index is stored, so a reader can find a text only by counting records.
std::string EditorTextFile() {
  // Starts empty and grows by appending, so the finished length is the sum of the row lengths plus
  // two bytes per row. Row 10, "(None)", for example, adds 6 characters and 2 for the line end, 8
  // bytes in all. No state is kept between calls, so repeated calls give equal strings.
  std::string file;
  // Runs over the declared size of the array, not up to a sentinel, so each of the
  // EditorTextRowCount elements must be a real string. If the constant were larger than the number
  // of initialisers, the table would still compile, but the spare elements at its end would be
  // null pointers, which must not be appended to a std::string. If it were smaller, the compiler
  // would reject the table. Change the constant together with the rows. Visiting the elements in
  // index order is what keeps the record numbers equal to the row numbers.
  for (const char* row : EditorTextRows) {
    // Copies the row up to its terminating null, byte for byte. Placeholders such as %d and %s go
    // into the file unfilled, so their number, order and types belong to the text: row 113 expects
    // amount, creature, side, sum and creature, in that order. Tabs in menu rows stay in place
    // between caption and shortcut. The \x85 and \xA9 escapes each give one byte, with no
    // conversion to UTF-8. A hex escape takes in every hex digit that follows it, so a letter from
    // a to f right after \x85 would need a separate literal.
    file += row;
    // The line end is spelled out as two characters because appending to a std::string translates
    // nothing, so the bytes are the same on every platform. The pair has to be kept whole: row
    // 138, "Text Files\n.txt", holds a bare line feed inside its text, and only the carriage
    // return tells a row's end from that inner break. Splitting on line feeds alone would cut row
    // 138 in two and move every later row down by one. The last row gets the pair too, so the file
    // ends with CR LF and splitting on it leaves an empty piece after the final row.
    file += "\r\n";
  }
  // The string is returned by value, so the caller owns it and can change it without touching the
  // table.
  return file;
}

// Adds the text file to the given data set and changes nothing else in it directly. The content
// comes from the constant table alone and does not depend on what the set already holds, so this
// step needs no other entry to be added before it. The data set is taken by reference because the
// entry is added to the caller's own object.
void AddEditorTexts(TDataSet& data) {
  // The text is stored through Bitmaps(), whereas the editor's flag and town pictures go through
  // Sprites(), so a lookup has to start from the same side of the data set. The whole file is
  // built in memory first, then passed through ToBytes and handed over under this name; no file is
  // opened here. Both temporaries live until the end of the full statement, so they are still
  // valid throughout the Add call. The entry name is a literal of its own, not derived from the
  // table, so renaming the entry means changing it here and wherever it is looked up.
  data.Bitmaps().Add("ZEditr.txt", ToBytes(EditorTextFile()), true, 2);
}

}  // namespace gamedata

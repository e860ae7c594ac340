// The demo "editrcmd.txt". Rows are in file order; the numbers in the comments are
// the rows the map editor reads for each command.
#include "tools/gamedata/EditorCommandTexts.h"

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/DataAreas.h"

namespace gamedata {

// The position of a row is its only key, so new commands belong at the end: a row put in above
// "Paste" would move it from 15 to 16 and shift all that follow. The text cannot serve as a key,
// because rows 46 and 77 both have the tool tip "Brush 1 x 1". A tab divides prompt from tool tip;
// rows without one, such as 2, 11 and 18 to 23, have a prompt only. Row 70 alone holds a %s. Fewer
// rows than the bound would leave null pointers at the end, which EditorCommandFile cannot append.
const char* const EditorCommandRows[EditorCommandRowCount] = {
  "Quorvane Map Editor command texts",                                        // 0
  "Prompt\tTool tip",                                                         // 1
  "Ready",                                                                    // 2 idle prompt
  "Create a new map\tNew Map",                                                // 3
  "Open an existing map\tOpen Map",                                           // 4
  "Save the map\tSave Map",                                                   // 5
  "Save the map under a new name\tSave As",                                   // 6
  "Show the program's version and copyright\tAbout",                          // 7
  "Quit the map editor; you are asked to save changes\tExit",                 // 8
  "List the help topics\tHelp Topics",                                        // 9
  "Show help for the current task\tHelp",                                     // 10
  "Open this map",                                                            // 11 recent files
  "Copy the selected object to the clipboard\tCopy",                          // 12
  "Cut the selected object to the clipboard\tCut",                            // 13
  "Find an object of the chosen type\tFind",                                  // 14
  "Paste the object from the clipboard\tPaste",                               // 15
  "Undo the last change\tUndo",                                               // 16
  "Redo the change that was undone\tRedo",                                    // 17
  "Change the window size",                                                   // 18
  "Change the window position",                                               // 19
  "Reduce the window to an icon",                                             // 20
  "Enlarge the window to full size",                                          // 21
  "Close the map editor",                                                     // 22
  "Restore the window to normal size",                                        // 23
  "Switch between the surface and the underground\tUnderground",              // 24
  "Show which tiles can be walked on\tPassability",                           // 25
  "Paint terrain\tTerrain Tool",                                              // 26
  "Draw rivers\tRiver Tool",                                                  // 27
  "Draw roads\tRoad Tool",                                                    // 28
  "Erase objects, rivers and roads\tErase Tool",                              // 29
  "Place objects found on dirt\tDirt Objects",                                // 30
  "Place objects found on sand\tSand Objects",                                // 31
  "Place objects found on grass\tGrass Objects",                              // 32
  "Place objects found on snow\tSnow Objects",                                // 33
  "Place objects found in swamps\tSwamp Objects",                             // 34
  "Place objects found on rough ground\tRough Objects",                       // 35
  "Place objects found underground\tSubterranean Objects",                    // 36
  "Place objects found on lava\tLava Objects",                                // 37
  "Place objects found on water\tWater Objects",                              // 38
  "Place towns and heroes\tTowns and Heroes",                                 // 39
  "Place monsters\tMonsters",                                                 // 40
  "Place artifacts, resources and other treasures\tTreasures",                // 41
  "Place creature dwellings and mines\tDwellings and Mines",                  // 42
  "Place the other places heroes visit\tPlaces to Visit",                     // 43
  "Animate the objects on the map\tAnimation",                                // 44
  "Edit the map's name, players, conditions and events\tMap Specifications", // 45
  "Paint one tile at a time\tBrush 1 x 1",                                    // 46
  "Paint two by two tiles\tBrush 2 x 2",                                      // 47
  "Paint four by four tiles\tBrush 4 x 4",                                    // 48
  "Paint a rectangle dragged with the mouse\tFill an Area",                   // 49
  "Paint dirt\tDirt",                                                         // 50
  "Paint sand\tSand",                                                         // 51
  "Paint grass\tGrass",                                                       // 52
  "Paint snow\tSnow",                                                         // 53
  "Paint swamp\tSwamp",                                                       // 54
  "Paint rough ground\tRough",                                                // 55
  "Paint subterranean ground\tSubterranean",                                  // 56
  "Paint lava\tLava",                                                         // 57
  "Paint water\tWater",                                                       // 58
  "Draw a clear river\tClear River",                                          // 59
  "Draw an icy river\tIcy River",                                             // 60
  "Draw a muddy river\tMuddy River",                                          // 61
  "Draw a lava river\tLava River",                                            // 62
  "Draw a gravel road\tGravel Road",                                          // 63
  "Draw a cobblestone road\tCobblestone Road",                                // 64
  "Erase one tile at a time\tErase 1 x 1",                                    // 65
  "Erase two by two tiles\tErase 2 x 2",                                      // 66
  "Erase four by four tiles\tErase 4 x 4",                                    // 67
  "Erase a rectangle dragged with the mouse\tErase an Area",                  // 68
  "New objects belong to no player\tNeutral",                                 // 69
  "New objects belong to the %s player\tOwner",                               // 70 player pattern
  "Draw a dirt road\tDirt Road",                                              // 71
  "Paint rock\tRock",                                                         // 72
  "Delete the selected object\tDelete",                                       // 73
  "Edit the selected object's properties\tProperties",                        // 74
  "Show the tile grid\tGrid",                                                 // 75
  "Place objects found on every terrain\tAll-Terrain Objects",                // 76
  "Use a brush of one tile\tBrush 1 x 1",                                     // 77
  "Use a brush of two by two tiles\tBrush 2 x 2",                             // 78
  "Use a brush of four by four tiles\tBrush 4 x 4",                           // 79
  "Work on a rectangle dragged with the mouse\tArea",                         // 80
  "Check the map for problems\tValidate Map",                                 // 81
  "Cycle the colours of water and lava\tColour Cycling",                      // 82
  "Change the autosave interval and other options\tOptions",                  // 83
  "Write every text of the map to a text file\tExport Texts",                 // 84
  "Replace the map's texts from a text file\tImport Texts",                   // 85
  "Show help for the selected object\tWhat's This?",                          // 86
  "Find the next object of the chosen type\tFind Next",                       // 87
  "Find the previous object of the chosen type\tFind Previous",               // 88
  "Show the map larger\tZoom In",                                             // 89
  "Show more of the map\tZoom Out",                                           // 90
  "Show or hide the standard tool bar\tStandard Toolbar",                     // 91
  "Show or hide the status bar\tStatus Bar",                                  // 92
  "Show or hide the tools tool bar\tTools Toolbar",                           // 93
  "Mark areas to fill with obstacles\tObstacle Tool",                         // 94
  "Mark one tile\tMark 1 x 1",                                                // 95
  "Mark two by two tiles\tMark 2 x 2",                                        // 96
  "Mark four by four tiles\tMark 4 x 4",                                      // 97
  "Mark a rectangle dragged with the mouse\tMark an Area",                    // 98
  "Mark one tile as a border\tBorder 1 x 1",                                  // 99
  "Mark two by two tiles as a border\tBorder 2 x 2",                          // 100
  "Mark four by four tiles as a border\tBorder 4 x 4",                        // 101
  "Mark a dragged rectangle as a border\tBorder Area",                        // 102
  "Unmark one tile\tUnmark 1 x 1",                                            // 103
  "Unmark two by two tiles\tUnmark 2 x 2",                                    // 104
  "Unmark four by four tiles\tUnmark 4 x 4",                                  // 105
  "Unmark a rectangle dragged with the mouse\tUnmark an Area",                // 106
  "Unmark one border tile\tUnmark Border 1 x 1",                              // 107
  "Unmark two by two border tiles\tUnmark Border 2 x 2",                      // 108
  "Unmark four by four border tiles\tUnmark Border 4 x 4",                    // 109
  "Unmark a dragged rectangle of border\tUnmark Border Area",                  // 110
  "Fill the marked areas with random obstacles\tFill with Obstacles",         // 111
  "Erase rivers\tErase Rivers",                                               // 112
  "Erase roads\tErase Roads",                                                 // 113
};

// Builds the whole file as one string, in array order and without numbering or reordering
// anything, so that line n of the result is row n of the table. The first row has 33 characters
// and the second 15, each followed by a two-byte line end, so "Ready", row 2, starts at byte 35 +
// 17 = 52. The string is built anew on each call and nothing is kept between calls, so repeated
// calls give equal results.
std::string EditorCommandFile() {
  std::string file;
  for (const char* row : EditorCommandRows) {
    // The text is copied as it stands: tabs stay as column separators, and the %s of row 70 goes
    // into the file unfilled, for whoever reads the row to replace. Appending a C string stops at
    // its first zero byte, so a row must not contain one, and the pointer itself must not be null.
    file += row;
    // The line end follows every row, the last one included, so the file has exactly as many line
    // ends as the table has rows. Code that splits the text at \r\n therefore gets one empty piece
    // after the final row. An empty row would still produce its line end and so keep the numbers
    // of the rows below it, which makes an empty string a workable way to retire a command. No row
    // may contain a line break of its own, as that would push the later ones down.
    file += "\r\n";
  }
  return file;
}

// Puts the command texts into the data set's bitmap archive. AddMapEditorTables calls this as its
// third step, but the function reads nothing that the other areas add, so it depends only on the
// data set having been constructed. It must run before TDataSet::Write, which saves just what has
// been added by then.
void AddEditorCommandTexts(TDataSet& data) {
  // Bitmaps gives a reference to the writer inside the data set, so the member is added there and
  // not to a copy; it raises TRuntimeError if that archive's name was not set up by the
  // constructor. ToBytes copies the characters one to one, with no change of encoding or line
  // ends, and adds no zero byte at the end. The last two arguments are the same as for the
  // campaign editor's text members, so the two sets of tables are added in the same way.
  data.Bitmaps().Add("editrcmd.txt", ToBytes(EditorCommandFile()), true, 2);
}

}  // namespace gamedata

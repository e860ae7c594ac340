#pragma once
// The demo game tables read at start-up: object class names, artifacts and their slots,
// creatures, player colours, spells, skill levels, direction names, primary skills and
// resource types. Names and numbers are invented; the shapes are the game's.
#include <array>
#include <string>

namespace gamedata {

// Town type 0-8 words that name each town's creatures (and their dwellings).
extern const std::array<const char*, 9> TownWords;
extern const std::array<const char*, 8> PlayerColorNameList;
extern const std::array<const char*, 8> ResourceTypeNameList;
extern const std::array<const char*, 9> DirectionNameList;

// Creature 0-149: the names of its row in "crtrait0.txt". Town creatures are named
// after their town and level as the built-in creature table places them.
std::string CreatureSingular(int creature);
std::string CreaturePlural(int creature);
// Artifact 0-143 and spell 0-80 names.
std::string ArtifactName(int artifact);
std::string SpellName(int spell);
// The worth column of a creature row (column 13): grows with the level.
int CreatureWorth(int creature);

// The members' texts, as the data set writes them.
std::string ObjectClassNamesFile();   // "objnames.txt"
std::string ArtifactTraitsFile();     // "artraits.txt"
std::string ArtifactSlotsFile();      // "artslots.txt"
std::string CreatureTraitsFile();     // "crtrait0.txt"
std::string SpellTraitsFile();        // "sptraits.txt"

}  // namespace gamedata

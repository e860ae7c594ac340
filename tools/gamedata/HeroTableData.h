#pragma once
// The demo hero tables: skills ("sstraits.txt"), hero classes ("hctraits.txt"), heroes
// ("hotraits.txt"), the hero object types ("heroes.txt") and biographies
// ("HeroBios.txt"). Invented names in the game's layouts.
#include <array>
#include <string>

namespace gamedata {

extern const std::array<const char*, 18> HeroClassNameList;
extern const std::array<const char*, 28> SecondarySkillNameList;
// Hero 0-155.
std::string HeroName(int hero);
std::string HeroBiography(int hero);

std::string SecondarySkillTraitsFile();  // "sstraits.txt"
std::string HeroClassTraitsFile();       // "hctraits.txt"
std::string HeroTraitsFile();            // "hotraits.txt"

}  // namespace gamedata

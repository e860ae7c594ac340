#pragma once
// Player and team records of a map, and the counts the map keeps of its objects.
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "model/CowPtr.h"
#include "model/HeroTables.h"

constexpr int MapPlayerCount = 8;
constexpr int TownTypeCount = 9;
constexpr int MaxTownsOnMap = 48;
constexpr int MaxHeroesOnMap = 156;
constexpr int MaxHeroesPerPlayer = 8;

// Reference to one object of a map: level and slot index (0 = none).
struct TObjectKey {
  bool underground = false;
  int index = 0;
  friend bool operator==(const TObjectKey&, const TObjectKey&) = default;
  friend auto operator<=>(const TObjectKey&, const TObjectKey&) = default;
};

class TMapPlayer {
public:
  enum : std::uint8_t {
    CanBeHuman = 0x01,
    CanBeComputer = 0x02,
    MainTownOption = 0x04,  // a hero is generated at the main town
    HasMainTown = 0x08,
    CustomTownTypes = 0x10,
  };

  std::uint8_t flags = 0;
  int aiTactic = 0;
  TObjectKey mainTown;
  std::bitset<TownTypeCount> townTypes;
  bool anyTownType = false;

  void SetMainTown(const TObjectKey& key) {
    flags |= HasMainTown;
    mainTown = key;
  }
  void ClearMainTown() {
    flags &= static_cast<std::uint8_t>(~(HasMainTown | MainTownOption));
    mainTown = TObjectKey();
  }
  void SetMainTownOption(bool on) {
    flags = on ? (flags | MainTownOption) : (flags & static_cast<std::uint8_t>(~MainTownOption));
  }
  bool HasFlag(std::uint8_t flag) const { return (flags & flag) != 0; }
  // Equal in flag bits 0, 1, 2 and 4, tactic, main town, town types and the any flag.
  friend bool operator==(const TMapPlayer& a, const TMapPlayer& b);
};

using TMapPlayers = std::array<TMapPlayer, MapPlayerCount>;

class TMapTeams {
public:
  bool teamsOn = false;
  int teamCount = 2;
  std::array<int, MapPlayerCount> team{};

  int GetTeam(int player) const { return team.at(player); }
  void SetTeam(int player, int t) { team.at(player) = t; }
  friend bool operator==(const TMapTeams&, const TMapTeams&) = default;
};

// Counter of the instances of some classes, with its limit.
struct TInstanceLimit {
  std::vector<int> classes;  // the first one names the counter in failures
  unsigned limit;
};
const std::vector<TInstanceLimit>& InstanceLimitTable();
// The counter of a class, or -1 when the class has none.
int GetInstanceCounter(int objectClass);

struct TMapStatistics {
  unsigned playersPresent = 0;
  unsigned townCount = 0;
  unsigned heroCount = 0;
  bool grailPlaced = false;
  std::vector<unsigned> instanceCounts = std::vector<unsigned>(InstanceLimitTable().size());
  std::bitset<HeroCount> usedHeroes;
  TCowPtr<std::map<int, TObjectKey>> heroIndex = TCowPtr<std::map<int, TObjectKey>>::Make();
};

struct TMapPlayerStatistics {
  unsigned owned = 0;
  std::set<TObjectKey> towns;
  unsigned randomTowns = 0;
  std::array<unsigned, TownTypeCount> townsByType{};
  unsigned heroes = 0;
  unsigned randomHeroes = 0;
  unsigned openPlaceholders = 0;
  TCowPtr<std::set<int>> heroIds = TCowPtr<std::set<int>>::Make();
  TCowPtr<std::set<int>> placeholderIds = TCowPtr<std::set<int>>::Make();
  std::array<unsigned, TownTypeCount> heroesByTownType{};
};

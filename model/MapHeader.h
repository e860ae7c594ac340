#pragma once
// The header of a map file: size, texts, players, conditions, teams and the heroes
// offered for hire. The map reader builds a map from it; the campaign editor reads
// only this much of a stored map.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"
#include "model/Conditions.h"
#include "model/FormatLoss.h"
#include "model/HeroTables.h"
#include "model/MapPlayers.h"

// A map file that holds something no map can (a size that is none of the four, an
// unknown condition kind, a type index outside the type table, ...).
class TMapFileError : public TRuntimeError {
public:
  using TRuntimeError::TRuntimeError;
};

// A value of the map that the file of the chosen format cannot hold, or that would
// read back as something else. Raised before anything is written; one of the failures
// of a format that cannot hold the map's data.
class TMapValueNotSaveable : public TFormatLossFailure {
public:
  using TFormatLossFailure::TFormatLossFailure;
};

// A tile position of the file; x = -1 means none (255 in the file).
struct TMapPosition {
  int x = -1;
  int y = -1;
  int level = -1;
  bool IsNone() const { return x < 0; }
  friend bool operator==(const TMapPosition&, const TMapPosition&) = default;
};
void ReadMapPosition(TRawIStream& in, TMapPosition& position);
void WriteMapPosition(TRawOStream& out, const TMapPosition& position);

struct TMapHeaderHero {
  int heroId = 0;
  std::string name;
  friend bool operator==(const TMapHeaderHero&, const TMapHeaderHero&) = default;
};

struct TMapHeaderPlayer {
  bool canBeHuman = false;
  bool canBeComputer = false;
  int aiTactic = 0;
  bool townTypesChosen = false;
  std::bitset<TownTypeCount> townTypes;
  bool anyTownType = false;
  bool hasMainTown = false;
  bool generateHeroAtMainTown = false;
  int mainTownType = -1;  // -1 = a random town
  TMapPosition mainTown;
  bool hasRandomHero = false;
  int mainHeroId = -1;  // -1 = none
  int mainHeroPortrait = -1;
  std::string mainHeroName;
  int openPlaceholders = 0;
  std::vector<TMapHeaderHero> heroes;
  friend bool operator==(const TMapHeaderPlayer&, const TMapHeaderPlayer&) = default;
};

struct TMapHeaderCustomHero {
  int heroId = 0;
  int portrait = -1;  // -1 = the default portrait
  std::string name;   // empty = the default name
  std::uint8_t players = 0xff;
  friend bool operator==(const TMapHeaderCustomHero&, const TMapHeaderCustomHero&) = default;
};

class TMapHeader {
public:
  TMapHeader() = default;
  // Reads the header of a map body of that format code. A short header raises
  // TRawIStream::TReadFailure; one no map can have raises TMapFileError. Hero ids
  // outside the game's 156 and town types outside the nine are dropped.
  TMapHeader(TRawIStream& in, int formatCode);
  // Checks every value first (TMapValueNotSaveable), then writes the header.
  void Write(TRawOStream& out, int formatIndex) const;
  // Raises TMapValueNotSaveable when the header cannot be written in that format.
  void Validate(int formatIndex) const;

  bool playable = true;
  int size = 36;
  bool twoLevels = false;
  std::string name;
  std::string description;
  int difficulty = 1;
  int heroLevelLimit = 0;
  std::array<TMapHeaderPlayer, MapPlayerCount> players;
  TVictoryConditionRecord victory;
  TLossConditionRecord loss;
  int teamCount = 0;  // 0 = no teams
  std::array<int, MapPlayerCount> teams{};
  std::bitset<HeroCount> heroesForHire;  // a set bit offers the hero for hire
  std::vector<int> placeholderHeroIds;
  std::vector<TMapHeaderCustomHero> customHeroes;
};

// Bit sets as the map file keeps them: bit i is bit (i mod 8) of byte (i div 8).
// Reading fills the first `bits` bits from `bytes` bytes and leaves the rest alone.
template <std::size_t N>
void ReadBitSet(TRawIStream& in, std::bitset<N>& set, std::size_t bytes, std::size_t bits) {
  unsigned char buffer[32];
  in.Read(buffer, bytes);
  for (std::size_t i = 0; i < bits && i < N && i < 8 * bytes; ++i)
    set[i] = buffer[i / 8] >> (i % 8) & 1;
}
template <std::size_t N>
void WriteBitSet(TRawOStream& out, const std::bitset<N>& set, std::size_t bytes, std::size_t bits) {
  unsigned char buffer[32] = {};
  for (std::size_t i = 0; i < bits && i < N && i < 8 * bytes; ++i)
    if (set[i])
      buffer[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
  out.Write(buffer, bytes);
}

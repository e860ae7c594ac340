/*
 * Turns the header of a map body into a TMapHeader and back. Reading goes by a format code v that
 * decides which fields are present and how wide they are; writing goes by a format index f from 0
 * to 2. The constructor takes the fields in file order through the Read helpers, and a field the
 * format lacks keeps its default. Write runs Validate first, then emits the fields in the same
 * order through helpers that cast without checking. A change to one side therefore needs its
 * counterpart on the other, and a range check where the file's field is narrower than the int in
 * memory.
 */
#include "model/MapHeader.h"

#include <algorithm>

#include "foundation/tables/GameTables.h"
#include "model/MapLevel.h"

namespace {

constexpr int VictoryResourceCount = 7;  // the resources a victory may ask for

unsigned char ReadByte(TRawIStream& in) {
  unsigned char b;
  in >> b;
  return b;
}

int ReadSignedByte(TRawIStream& in) {
  signed char b;
  in >> b;
  return b;
}

int ReadShort(TRawIStream& in) {
  short s;
  in >> s;
  return s;
}

// The stored count of a list; the entries follow, so no count is trusted to size
// anything up front.
int ReadCount(TRawIStream& in, const char* what) {
  int n;
  in >> n;
  if (n < 0)
    throw TMapFileError(std::string("Negative count of ") + what + ".");
  return n;
}

void Refuse(const std::string& what) { throw TMapValueNotSaveable(what + " cannot be saved in this map format."); }

// Both bounds are inclusive. The text runs straight into the value: 300 against 0 to 255 with "A
// hall level of" gives "A hall level of 300 cannot be saved in this map format."
void CheckRange(int value, int low, int high, const char* what) {
  if (value < low || value > high)
    Refuse(std::string(what) + " " + std::to_string(value));
}

// Byte fields that hold -1 as 255.
int ByteOrNone(unsigned char b) { return b == 255 ? -1 : b; }
// Every negative value becomes 255, so a real 255 would read back as none. The validators
// therefore stop such fields at 254 or lower before this cast is reached.
unsigned char NoneAsByte(int value) { return static_cast<unsigned char>(value < 0 ? 255 : value); }

// Players ----------------------------------------------------------------------------

void ReadPlayer(TRawIStream& in, int v, TMapHeaderPlayer& p) {
  in >> p.canBeHuman >> p.canBeComputer;
  p.aiTactic = ReadSignedByte(in);
  if (v > 25)
    in >> p.townTypesChosen;
  // From 16 on the set takes two bytes, from 8 to 15 one byte with the first eight types; below 8
  // nothing is read and the set stays empty.
  if (v >= 16) {
    ReadBitSet(in, p.townTypes, 2, TownTypeCount);
  } else if (v >= 8) {
    ReadBitSet(in, p.townTypes, 1, 8);
  }
  if (v > 7)
    in >> p.anyTownType;
  if (v > 8)
    in >> p.hasMainTown;
  // Below 9 the flag was not read and is still false, so no town bytes are expected.
  if (p.hasMainTown) {
    if (v >= 17) {
      in >> p.generateHeroAtMainTown;
      const int type = ByteOrNone(ReadByte(in));
      // Both 255 and a type past the last one end up as -1, a random town.
      p.mainTownType = type < TownTypeCount ? type : -1;
    } else {
      // These formats store neither field, so they are filled in here without reading a byte.
      p.generateHeroAtMainTown = true;
      p.mainTownType = -1;
    }
    ReadMapPosition(in, p.mainTown);
  }
  if (v > 12) {
    in >> p.hasRandomHero;
    // The portrait and name follow every id but 255, so they must be read even when the id turns
    // out to be unknown. Testing validity first would leave them in the stream and shift
    // everything after them.
    const unsigned char id = ReadByte(in);
    if (id != 255) {
      p.mainHeroPortrait = ByteOrNone(ReadByte(in));
      in >> p.mainHeroName;
    }
    p.mainHeroId = IsValidHeroId(id) ? id : -1;
  }
  if (v >= 17)
    p.openPlaceholders = ReadByte(in);
  if (v > 17) {
    const int n = ReadCount(in, "player heroes");
    // Each entry is read whole before its id is judged, so an unknown hero is dropped without
    // losing the place in the stream. The list in memory can thus be shorter than the stored
    // count.
    for (int i = 0; i < n; ++i) {
      TMapHeaderHero hero;
      hero.heroId = ReadByte(in);
      in >> hero.name;
      if (IsValidHeroId(hero.heroId))
        p.heroes.push_back(std::move(hero));
    }
  }
}

void ValidatePlayer(const TMapHeaderPlayer& p) {
  CheckRange(p.aiTactic, -128, 127, "An AI tactic of");
  CheckRange(p.mainTownType, -1, TownTypeCount - 1, "A main town type of");
  // A position without a level is not checked. With a level, the column must stay below 255,
  // because that byte value in the column means none.
  if (p.hasMainTown && p.mainTown.level >= 0) {
    CheckRange(p.mainTown.x, 0, 254, "A main town column of");
    CheckRange(p.mainTown.y, 0, 254, "A main town row of");
    CheckRange(p.mainTown.level, 0, 1, "A main town level of");
  }
  CheckRange(p.mainHeroId, -1, HeroCount - 1, "A main hero id of");
  CheckRange(p.mainHeroPortrait, -1, 254, "A hero portrait of");
  CheckRange(p.openPlaceholders, 0, 255, "A count of open hero placeholders of");
  for (const TMapHeaderHero& hero : p.heroes)
    CheckRange(hero.heroId, 0, HeroCount - 1, "A hero id of");
}

// Mirrors ReadPlayer. Across the header, the layout for f = 0 is the one the reader expects for v
// from 13 to 15, f = 1 the one for 21 to 24, and f = 2 the one from 26 on.
void WritePlayer(TRawOStream& out, int f, const TMapHeaderPlayer& p) {
  out << p.canBeHuman << p.canBeComputer << static_cast<signed char>(p.aiTactic);
  if (f == 2)
    out << p.townTypesChosen;
  if (f == 0)
    WriteBitSet(out, p.townTypes, 1, 8);
  else
    WriteBitSet(out, p.townTypes, 2, TownTypeCount);
  out << p.anyTownType << p.hasMainTown;
  if (p.hasMainTown) {
    if (f >= 1)
      out << p.generateHeroAtMainTown << NoneAsByte(p.mainTownType);
    WriteMapPosition(out, p.mainTown);
  }
  out << p.hasRandomHero << NoneAsByte(p.mainHeroId);
  // Without a main hero the 255 just written ends this part, as the reader expects no portrait or
  // name after it.
  if (p.mainHeroId >= 0)
    out << NoneAsByte(p.mainHeroPortrait) << p.mainHeroName;
  if (f >= 1) {
    out << static_cast<unsigned char>(p.openPlaceholders) << static_cast<int>(p.heroes.size());
    for (const TMapHeaderHero& hero : p.heroes)
      out << static_cast<unsigned char>(hero.heroId) << hero.name;
  }
}

// Conditions ---------------------------------------------------------------------------

void ReadPosition(TRawIStream& in, int& x, int& y, int& level) {
  TMapPosition position;
  ReadMapPosition(in, position);
  x = position.x;
  y = position.y;
  level = position.level;
}

void WritePosition(TRawOStream& out, int x, int y, int level) {
  TMapPosition position;
  // A record can say none with a negative column or with 255. Both leave the default position
  // here, which goes out as three bytes of 255.
  if (x >= 0 && x != 255)
    position = {x, y, level};
  WriteMapPosition(out, position);
}

void CheckPosition(int x, int y, int level, const char* what) {
  // None is the record's 255 or the level -1 of a null key; a negative column with a
  // level is an object whose entrance lies off the map, which no position can name.
  if (x == 255 || level < 0)
    return;
  // A column below 0 is refused here because WriteMapPosition would turn it into none without a
  // word.
  CheckRange(x, 0, 254, what);
  CheckRange(y, 0, 254, what);
  CheckRange(level, 0, 1, what);
}

void CheckArtifact(int artifact) {
  if (!IsValidArtifact(artifact))
    throw TMapFileError("Unknown artifact " + std::to_string(artifact) + " in the victory condition.");
}

// Reads the kind, two flags, then whatever that kind carries. Kinds 8 and 9 carry nothing more. An
// unknown kind has to raise an error, since the length of its data is unknown and the rest of the
// header could not be found.
void ReadVictory(TRawIStream& in, int v, TVictoryConditionRecord& r) {
  r = TVictoryConditionRecord();
  // Kinds without a position keep these values, which CheckPosition accepts as none when the
  // record is saved.
  r.x = r.y = r.level = -1;
  r.kind = ReadSignedByte(in);
  // No condition is a single byte: the two flags are absent as well, and WriteVictory stops at the
  // same point.
  if (r.kind == -1)
    return;
  if (r.kind < -1 || r.kind > 10)
    throw TMapFileError("Unknown victory condition " + std::to_string(r.kind) + ".");
  in >> r.standardVictoryToo >> r.appliesToComputer;
  switch (r.kind) {
    case 0:
      // The item changes width with the format: an artifact is a signed byte below 21 and a short
      // from there on, while a creature below grows from one byte to two at 20.
      r.item = v < 21 ? ReadSignedByte(in) : ReadShort(in);
      CheckArtifact(r.item);
      break;
    case 1:
      r.item = v < 20 ? ByteOrNone(ReadByte(in)) : ReadShort(in);
      if (!IsValidCreature(r.item))
        throw TMapFileError("Unknown creature " + std::to_string(r.item) + " in the victory condition.");
      in >> r.amount;
      break;
    case 2:
      r.item = ReadByte(in);
      // No lower bound is needed, as an unsigned byte cannot be negative.
      if (r.item >= VictoryResourceCount)
        throw TMapFileError("Unknown resource " + std::to_string(r.item) + " in the victory condition.");
      in >> r.amount;
      break;
    case 3:
      ReadPosition(in, r.x, r.y, r.level);
      r.hallLevel = ReadByte(in);
      r.castleLevel = ReadByte(in);
      break;
    case 4: case 5: case 6: case 7:
      ReadPosition(in, r.x, r.y, r.level);
      break;
    case 10:
      // Unlike kind 0, this artifact is one byte in every format.
      r.item = ReadByte(in);
      CheckArtifact(r.item);
      ReadPosition(in, r.x, r.y, r.level);
      break;
    default:
      break;
  }
}

// Checks the fields that WriteVictory narrows for the given kind. Amounts are left out because
// they are written at their full width.
void ValidateVictory(const TVictoryConditionRecord& r, int f) {
  CheckRange(r.kind, -1, 10, "A victory condition kind of");
  switch (r.kind) {
    case 0:
      // The oldest format keeps the artifact in a signed byte.
      CheckRange(r.item, 0, f == 0 ? 127 : ArtifactCount - 1, "A victory artifact of");
      break;
    case 1:
      CheckRange(r.item, 0, CreatureCount - 1, "A victory creature of");
      break;
    case 2:
      CheckRange(r.item, 0, VictoryResourceCount - 1, "A victory resource of");
      break;
    case 3:
      CheckRange(r.hallLevel, 0, 255, "A hall level of");
      CheckRange(r.castleLevel, 0, 255, "A castle level of");
      break;
    case 10:
      CheckRange(r.item, 0, ArtifactCount - 1, "A victory artifact of");
      break;
    default:
      break;
  }
  // Runs for every kind, including those that write no position, so a stray position out of range
  // refuses the save there too.
  CheckPosition(r.x, r.y, r.level, "A victory condition position of");
}

void WriteVictory(TRawOStream& out, int f, const TVictoryConditionRecord& r) {
  out << static_cast<signed char>(r.kind);
  if (r.kind == -1)
    return;
  out << r.standardVictoryToo << r.appliesToComputer;
  switch (r.kind) {
    case 0:
      if (f == 0)
        out << static_cast<signed char>(r.item);
      else
        out << static_cast<short>(r.item);
      break;
    case 1:
      if (f == 0)
        out << static_cast<unsigned char>(r.item);
      else
        out << static_cast<short>(r.item);
      out << r.amount;
      break;
    case 2:
      out << static_cast<unsigned char>(r.item) << r.amount;
      break;
    case 3:
      WritePosition(out, r.x, r.y, r.level);
      out << static_cast<unsigned char>(r.hallLevel) << static_cast<unsigned char>(r.castleLevel);
      break;
    case 4: case 5: case 6: case 7:
      WritePosition(out, r.x, r.y, r.level);
      break;
    case 10:
      out << static_cast<unsigned char>(r.item);
      WritePosition(out, r.x, r.y, r.level);
      break;
    default:
      break;
  }
}

// Unlike a victory condition, a loss condition has no flags: the kind is followed directly by a
// position (0 and 1), a count of days (2) or nothing (-1).
void ReadLoss(TRawIStream& in, TLossConditionRecord& r) {
  r = TLossConditionRecord();
  r.x = r.y = r.level = -1;
  r.kind = ReadSignedByte(in);
  switch (r.kind) {
    case -1:
      break;
    case 0: case 1:
      ReadPosition(in, r.x, r.y, r.level);
      break;
    case 2:
      r.days = ReadShort(in);
      break;
    default:
      throw TMapFileError("Unknown loss condition " + std::to_string(r.kind) + ".");
  }
}

void ValidateLoss(const TLossConditionRecord& r) {
  CheckRange(r.kind, -1, 2, "A loss condition kind of");
  // The days go out as a short; 40000, for instance, would come back negative without this check.
  if (r.kind == 2)
    CheckRange(r.days, -32768, 32767, "A loss condition limit of days of");
  CheckPosition(r.x, r.y, r.level, "A loss condition position of");
}

void WriteLoss(TRawOStream& out, const TLossConditionRecord& r) {
  out << static_cast<signed char>(r.kind);
  if (r.kind == 0 || r.kind == 1)
    WritePosition(out, r.x, r.y, r.level);
  else if (r.kind == 2)
    out << static_cast<short>(r.days);
}

}  // namespace

// Takes three bytes in either case. The column alone decides: 255, 7, 0 is none, and the 7 and 0
// are discarded.
void ReadMapPosition(TRawIStream& in, TMapPosition& position) {
  unsigned char b[3];
  in >> b;
  if (b[0] == 255)
    position = TMapPosition();
  else
    position = {b[0], b[1], b[2]};
}

void WriteMapPosition(TRawOStream& out, const TMapPosition& position) {
  if (position.IsNone())
    out << static_cast<unsigned char>(255) << static_cast<unsigned char>(255) << static_cast<unsigned char>(255);
  else
    out << static_cast<unsigned char>(position.x) << static_cast<unsigned char>(position.y)
        << static_cast<unsigned char>(position.level);
}

// Header -----------------------------------------------------------------------------------

TMapHeader::TMapHeader(TRawIStream& in, int v) {
  if (v >= 10)
    in >> playable;
  in >> size;
  // Checked before anything else is read, so a stream that is not a map header tends to fail here
  // and not deep inside the player data.
  if (std::find(MapSizes.begin(), MapSizes.end(), size) == MapSizes.end())
    throw TMapFileError("A map of " + std::to_string(size) + " tiles per side.");
  in >> twoLevels >> name >> description;
  difficulty = ReadSignedByte(in);
  if (v >= 20)
    heroLevelLimit = ReadByte(in);
  for (TMapHeaderPlayer& p : players)
    ReadPlayer(in, v, p);
  // These formats have one more byte here; it is read and discarded to keep the following fields
  // aligned.
  if (v < 9)
    ReadByte(in);
  ReadVictory(in, v, victory);
  ReadLoss(in, loss);
  teamCount = ReadSignedByte(in);
  // A count of 0 ends the team data. Any other count, even an unplayable one, is followed by one
  // byte per player, so the bytes are read before the count is judged.
  if (teamCount != 0) {
    for (int& t : teams)
      t = ReadByte(in);
    // Anything but 2 to 8 teams cannot be played: such a file has no teams.
    if (teamCount < 2 || teamCount > MapPlayerCount) {
      teamCount = 0;
      teams.fill(0);
    }
    // A player whose team does not exist joins team 0: with 3 teams, a stored 5 becomes 0. Later
    // code can then count on each team being below the count.
    for (int& t : teams)
      if (t >= teamCount)
        t = 0;
  }
  // The older files know heroes 0-127 only; the heroes after them are not in their
  // edition, so none of those is for hire.
  heroesForHire.reset();
  if (v >= 16) {
    ReadBitSet(in, heroesForHire, 20, HeroCount);
  } else {
    // All 128 are offered first, which is the result below 8, where no set is stored. From 8 to 15
    // the stored 16 bytes then overwrite these bits.
    for (std::size_t i = 0; i < 128; ++i)
      heroesForHire.set(i);
    if (v >= 8)
      ReadBitSet(in, heroesForHire, 16, 128);
  }
  if (v > 16) {
    const int n = ReadCount(in, "hero placeholders");
    for (int i = 0; i < n; ++i) {
      const int id = ReadByte(in);
      if (IsValidHeroId(id))
        placeholderHeroIds.push_back(id);
    }
  }
  if (v > 24) {
    // This count is a single byte, unlike the int counts of the other lists.
    const int n = ReadByte(in);
    for (int i = 0; i < n; ++i) {
      TMapHeaderCustomHero hero;
      hero.heroId = ReadByte(in);
      hero.portrait = ByteOrNone(ReadByte(in));
      in >> hero.name;
      // At 25 the entry has no player mask, and the default 0xff stays, with all eight bits set.
      if (v >= 26)
        in >> hero.players;
      if (IsValidHeroId(hero.heroId))
        customHeroes.push_back(std::move(hero));
    }
  }
}

// Works on the header alone and writes nothing. The format index is checked first because
// ValidateVictory picks its artifact limit by it.
void TMapHeader::Validate(int f) const {
  if (f < 0 || f > 2)
    Refuse("A format index of " + std::to_string(f));
  if (std::find(MapSizes.begin(), MapSizes.end(), size) == MapSizes.end())
    Refuse("A size of " + std::to_string(size));
  CheckRange(difficulty, -128, 127, "A difficulty of");
  CheckRange(heroLevelLimit, 0, 255, "A hero level limit of");
  for (const TMapHeaderPlayer& p : players)
    ValidatePlayer(p);
  ValidateVictory(victory, f);
  ValidateLoss(loss);
  // With no teams the entries of the team array are not written, so their values do not matter. A
  // count of 1 is refused, since the reader would turn it into no teams.
  if (teamCount != 0) {
    CheckRange(teamCount, 2, MapPlayerCount, "A team count of");
    for (int t : teams)
      CheckRange(t, 0, teamCount - 1, "A team of");
  }
  for (int id : placeholderHeroIds)
    CheckRange(id, 0, HeroCount - 1, "A placeholder hero id of");
  // The count goes out as one byte, and HeroCount is well within that.
  CheckRange(static_cast<int>(customHeroes.size()), 0, HeroCount, "A count of customised heroes of");
  for (const TMapHeaderCustomHero& hero : customHeroes) {
    CheckRange(hero.heroId, 0, HeroCount - 1, "A hero id of");
    CheckRange(hero.portrait, -1, 254, "A hero portrait of");
  }
}

void TMapHeader::Write(TRawOStream& out, int f) const {
  // Must come before the first output: a refused value then leaves the stream untouched, and the
  // casts below can rely on the checked ranges.
  Validate(f);
  out << playable << size << twoLevels << name << description << static_cast<signed char>(difficulty);
  if (f >= 1)
    out << static_cast<unsigned char>(heroLevelLimit);
  for (const TMapHeaderPlayer& p : players)
    WritePlayer(out, f, p);
  WriteVictory(out, f, victory);
  WriteLoss(out, loss);
  out << static_cast<signed char>(teamCount);
  // The reader expects team bytes after any count but 0, so they are left out in exactly that
  // case.
  if (teamCount != 0)
    for (int t : teams)
      out << static_cast<unsigned char>(t);
  // The first format has 16 bytes, heroes 0 to 127; the others have 20 bytes, of which the bits
  // from HeroCount on stay zero.
  if (f == 0)
    WriteBitSet(out, heroesForHire, 16, 128);
  else
    WriteBitSet(out, heroesForHire, 20, HeroCount);
  if (f >= 1) {
    out << static_cast<int>(placeholderHeroIds.size());
    for (int id : placeholderHeroIds)
      out << static_cast<unsigned char>(id);
  }
  if (f == 2) {
    out << static_cast<unsigned char>(customHeroes.size());
    for (const TMapHeaderCustomHero& hero : customHeroes)
      out << static_cast<unsigned char>(hero.heroId) << NoneAsByte(hero.portrait) << hero.name << hero.players;
  }
}

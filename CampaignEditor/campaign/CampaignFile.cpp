/*
 * Converts a campaign to and from its binary form: a compressed part with the header and one
 * record per slot, followed by the raw bytes of the stored maps in slot order. Saving builds a
 * TScenarioFileRecord from each slot and writes it; loading parses the records first, then
 * attaches the maps, then applies the remaining fields to a new campaign. The format has no field
 * tags, so each reader must consume the same bytes in the same order as its writer. The edition
 * index selects the file version, which decides the widths of the crossover bit sets and whether a
 * music field exists. Values out of range end a load with TCampaignDocLoadFailure and a save with
 * TRuntimeError.
 */
#include "CampaignEditor/campaign/CampaignFile.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/MFCFileBuf.h"
#include "foundation/NewUnique.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "platform/core/File.h"

namespace {

// Building numbers 0 to 40 are accepted when a building bonus is read.
constexpr int TownBuildingCount = 41;
// The largest count a signed byte can hold; ReadCount takes a byte above it as negative and
// refuses it.
constexpr int MaxEntryCount = 127;

// These numbers and the bonus kinds below are the bytes stored in the file, so renumbering them
// would change the meaning of existing campaigns.
enum : unsigned char { OptionNone = 0, OptionBonus = 1, OptionCrossover = 2, OptionStartingHero = 3 };
enum : unsigned char {
  BonusSpell = 0,
  BonusCreature = 1,
  BonusBuilding = 2,
  BonusArtifact = 3,
  BonusSpellScroll = 4,
  BonusPrimarySkill = 5,
  BonusSecondarySkill = 6,
  BonusResource = 7,
};

// Reading --------------------------------------------------------------------------

int ReadInt8(TRawIStream& in) {
  signed char value;
  in >> value;
  // Widening keeps the sign: the byte 0xFD comes back as -3. The special resource values -3 and -2
  // depend on this.
  return value;
}

int ReadUInt8(TRawIStream& in) {
  unsigned char value;
  in >> value;
  // Widening without a sign: the byte 0xFD comes back as 253, which suits kind bytes, flags and
  // bit masks.
  return value;
}

int ReadInt16(TRawIStream& in) {
  short value;
  in >> value;
  return value;
}

int ReadInt32(TRawIStream& in) {
  int value;
  in >> value;
  return value;
}

// A value that will index a table or a slot later must be in range now.
int Checked(int value, bool valid) {
  if (!valid)
    throw TCampaignDocLoadFailure();
  // Handing the value back lets a check stand inside an argument list; where the value is already
  // stored, callers ignore the result.
  return value;
}

int ReadPlayer(TRawIStream& in) {
  const int player = ReadInt8(in);
  return Checked(player, player >= 0 && player < CampaignPlayerCount);
}

// Counts are signed bytes, so 0 to 127 pass and a stored 0x80 or more turns negative and fails the
// load. Zero is allowed here; a list that must not be empty needs its own check.
int ReadCount(TRawIStream& in) {
  const int count = ReadInt8(in);
  return Checked(count, count >= 0);
}

// -3, -2 or a hero; starting-hero entries may also hold -1.
int ReadHero(TRawIStream& in, bool startingHero) {
  const int hero = ReadInt16(in);
  const bool special = hero == AnyPlayerHero || hero == MainTownHero || (startingHero && hero == SpecialStartingHero);
  return Checked(hero, special || IsValidHeroId(hero));
}

// Reads a bit set stored lowest bit first, rounded up to whole bytes. With a bitCount of 138 it
// consumes 18 bytes, and the last 6 bits are padding. Bit 10 is found in byte 1 at mask 0x04.
// Positions from bitCount up to N stay clear.
template <std::size_t N>
std::bitset<N> ReadBits(TRawIStream& in, int bitCount) {
  std::bitset<N> bits;
  const int byteCount = (bitCount + 7) / 8;
  for (int b = 0; b < byteCount; ++b) {
    const int byte = ReadUInt8(in);
    for (int i = 0; i < 8; ++i) {
      const int bit = b * 8 + i;
      // Bits past the stored set are padding and ignored.
      if (bit < bitCount && bit < static_cast<int>(N) && (byte >> i) & 1)
        bits.set(static_cast<std::size_t>(bit));
    }
  }
  return bits;
}

// Writing --------------------------------------------------------------------------

// The file's fields are narrow: a value that does not fit would be written as
// another one, so it fails the save instead.
int Fits(int value, int low, int high) {
  // Both bounds are inclusive, so 127 fits a signed byte and 128 throws.
  if (value < low || value > high)
    throw TRuntimeError("A campaign value does not fit its field in the campaign file.");
  return value;
}

void WriteInt8(TRawOStream& out, int value) { out << static_cast<signed char>(Fits(value, -128, 127)); }
void WriteUInt8(TRawOStream& out, int value) { out << static_cast<unsigned char>(Fits(value, 0, 255)); }
void WriteInt16(TRawOStream& out, int value) { out << static_cast<short>(Fits(value, -32768, 32767)); }
// Every int fits this field, so it needs no range check, unlike the narrower ones.
void WriteInt32(TRawOStream& out, int value) { out << value; }
// The count is capped at 128 before it is narrowed to int, so a huge size cannot wrap to a small
// valid number. 127 entries are written as 127; 128 or more all become 128 and throw in Fits.
void WriteCount(TRawOStream& out, std::size_t count) {
  WriteInt8(out, Fits(static_cast<int>(std::min<std::size_t>(count, MaxEntryCount + 1)), 0, MaxEntryCount));
}

// The inverse of ReadBits: the same rounding to whole bytes, with padding bits written as 0. A set
// bit at or past bitCount is left out without an error, so creature 140 is not stored in a version
// 3 file, which has 138 creature bits.
template <std::size_t N>
void WriteBits(TRawOStream& out, const std::bitset<N>& bits, int bitCount) {
  const int byteCount = (bitCount + 7) / 8;
  for (int b = 0; b < byteCount; ++b) {
    unsigned char byte = 0;
    for (int i = 0; i < 8; ++i) {
      const int bit = b * 8 + i;
      if (bit < bitCount && bit < static_cast<int>(N) && bits.test(static_cast<std::size_t>(bit)))
        byte = static_cast<unsigned char>(byte | (1u << i));
    }
    out << byte;
  }
}

// Creature and artifact bits by version: 138 and 129 for version 3, 145 and 129 for version 5, 145
// and 144 for version 6. In bytes that is 18 and 17, 19 and 17, 19 and 18. Reading and writing
// both take their widths from these two functions; a mismatch would shift every field that
// follows.
int CreatureBitsOfVersion(int version) { return version == 3 ? 138 : 145; }
int ArtifactBitsOfVersion(int version) { return version == 6 ? 144 : 129; }

// Writes one bonus as a kind byte, the hero where the kind has one, and the values. Accept picks
// the visit method from the bonus's own type, so no kind number is kept in the bonus. A change to
// a layout here needs the same change in ReadScenarioStartingBonus.
class TScenarioStartingBonusWriter : public TScenarioStartingBonus::TVisitor {
public:
  explicit TScenarioStartingBonusWriter(TRawOStream& out) : m_out(out) {}

  void VisitResource(const TScenarioBonusResource& b) override {
    WriteUInt8(m_out, BonusResource);
    WriteInt8(m_out, b.GetResource());
    WriteInt32(m_out, b.GetAmount());
  }
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) override {
    Hero(BonusSecondarySkill, b);
    WriteInt8(m_out, b.GetSkill());
    WriteInt8(m_out, b.GetLevel());
  }
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) override {
    Hero(BonusPrimarySkill, b);
    for (const int amount : b.GetAmounts())
      WriteInt8(m_out, amount);
  }
  void VisitSpellScroll(const TScenarioBonusSpellScroll& b) override {
    Hero(BonusSpellScroll, b);
    WriteInt8(m_out, b.GetSpell());
  }
  void VisitArtifact(const TScenarioBonusArtifact& b) override {
    Hero(BonusArtifact, b);
    WriteInt16(m_out, b.GetArtifact());
  }
  void VisitBuilding(const TScenarioBonusBuilding& b) override {
    WriteUInt8(m_out, BonusBuilding);
    WriteInt8(m_out, b.GetBuilding());
  }
  void VisitCreature(const TScenarioBonusCreature& b) override {
    Hero(BonusCreature, b);
    WriteInt16(m_out, b.GetCreature());
    // The creature count has 16 bits, so a count above 32767 fails the save.
    WriteInt16(m_out, b.GetCount());
  }
  void VisitSpell(const TScenarioBonusSpell& b) override {
    Hero(BonusSpell, b);
    WriteInt8(m_out, b.GetSpell());
  }

private:
  // The common start of the hero bonuses. Building and resource bonuses skip it and write their
  // kind byte alone, because the reader expects no hero for them.
  void Hero(unsigned char kind, const TScenarioHeroBonus& b) {
    WriteUInt8(m_out, kind);
    WriteInt16(m_out, b.GetHero());
  }

  TRawOStream& m_out;
};

// Writes the option's kind byte, then its entries. The two list options store a count followed by
// player and item for each entry, while a bonus choice stores one player ahead of the count. An
// absent option never gets here; WriteScenarioStartingOptions writes its single zero byte.
class TScenarioStartingOptionsWriter : public TScenarioStartingOptions::TVisitor {
public:
  explicit TScenarioStartingOptionsWriter(TRawOStream& out) : m_out(out) {}

  void VisitStartingHero(const TScenarioOptionsStartingHero& o) override {
    WriteUInt8(m_out, OptionStartingHero);
    WriteCount(m_out, o.GetEntries().size());
    for (const auto& entry : o.GetEntries()) {
      WriteInt8(m_out, entry.player);
      WriteInt16(m_out, entry.hero);
    }
  }
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) override {
    WriteUInt8(m_out, OptionCrossover);
    WriteCount(m_out, o.GetEntries().size());
    for (const auto& entry : o.GetEntries()) {
      WriteInt8(m_out, entry.player);
      WriteInt8(m_out, entry.scenario);
    }
  }
  void VisitBonus(const TScenarioOptionsBonus& o) override {
    WriteUInt8(m_out, OptionBonus);
    WriteInt8(m_out, o.GetPlayer());
    WriteCount(m_out, o.GetBonuses().size());
    // One visitor serves the whole list, since it holds nothing but the stream.
    TScenarioStartingBonusWriter writer(m_out);
    for (const auto& bonus : o.GetBonuses())
      bonus->Accept(writer);
  }

private:
  TRawOStream& m_out;
};

// Collects what the file stores for a slot. A slot without a map gives only its region colour; the
// map name stays empty, which is how the reader recognises such a slot. Links to slots without a
// map are left out. If slot 2 requires 1 and 1 requires 0, the record of slot 2 holds just bit 1.
TScenarioFileRecord RecordOfSlot(const TCampaign& campaign, int slot) {
  TScenarioFileRecord record;
  const TCampaignScenario& scenario = campaign.GetScenario(slot);
  record.regionColour = scenario.GetRegionColour();
  if (!scenario.HasMap())
    return record;
  const TGzDeflatedScenarioMap& map = *scenario.GetMap();
  record.mapName = map.GetFileName();
  // The reader refuses such a name, so a file written with it could not be opened.
  if (!IsPlainMapFileName(record.mapName))
    throw TRuntimeError("A stored map's file name holds a folder part.");
  // The size field is a 32-bit signed integer, so the size is tested before the cast below could
  // change it.
  if (map.GetSize() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw TRuntimeError("A stored map is too large for the campaign file.");
  record.mapSize = static_cast<int>(map.GetSize());
  // Only the direct links: the reader rebuilds the closure.
  for (int k = 0; k < campaign.GetSlotCount(); ++k)
    if (k != slot && campaign.GetScenario(k).HasMap() && campaign.IsDirectPrerequisite(slot, k))
      record.prerequisites.set(static_cast<std::size_t>(k));
  record.choiceValue = scenario.GetChoiceValue();
  record.text = scenario.GetText();
  // The campaign is const and keeps its own prologue, epilogue and starting option, so the record
  // gets separate copies.
  if (scenario.GetPrologue())
    record.prologue = NewUnique<TScenarioPrologue>(*scenario.GetPrologue());
  if (scenario.GetEpilogue())
    record.epilogue = NewUnique<TScenarioPrologue>(*scenario.GetEpilogue());
  record.crossover = scenario.GetCrossover();
  if (scenario.GetStartingOptions())
    record.startingOptions = TScenarioStartingOptionsCloner().Clone(*scenario.GetStartingOptions());
  return record;
}

// Looks at the next two bytes for the gzip signature 1F 8B and puts the file position back, so the
// inflater still starts at the first byte. With fewer than two bytes left the answer is false.
bool IsGzipMember(CFile* file) {
  const std::uint64_t start = file->GetPosition();
  unsigned char signature[2] = {0, 0};
  const std::size_t got = file->Read(signature, sizeof signature);
  file->Seek(static_cast<std::int64_t>(start), CFile::begin);
  return got == 2 && signature[0] == 0x1f && signature[1] == 0x8b;
}

}  // namespace

// Edition indexes 0, 1 and 2 map to versions 3, 5 and 6. CampaignEditionOfVersion is the inverse,
// and a new edition has to be added to both.
int CampaignFileVersion(int editionIndex) {
  switch (editionIndex) {
    case 0: return 3;
    case 1: return 5;
    case 2: return 6;
  }
  throw TRuntimeError("Edition index out of range.");
}

int CampaignEditionOfVersion(int version) {
  switch (version) {
    case 3: return 0;
    case 5: return 1;
    case 6: return 2;
  }
  // An unknown version is an ordinary result here, not an exception, so ReadCampaignFrom can raise
  // an error that carries the number it found.
  return -1;
}

// Gives 138 for edition 0 and 145 for editions 1 and 2.
int CrossoverCreatureCountOfEdition(int editionIndex) {
  return CreatureBitsOfVersion(CampaignFileVersion(editionIndex));
}

// Parts of a record ---------------------------------------------------------------------

std::unique_ptr<TScenarioPrologue> ReadScenarioPrologue(TRawIStream& in) {
  if (ReadUInt8(in) == 0)
    return nullptr;
  // Any nonzero presence byte means that a movie, a music number and a text follow; zero means
  // nothing follows.
  auto prologue = NewUnique<TScenarioPrologue>();
  prologue->movie = ReadInt8(in);
  Checked(prologue->movie, IsValidCampaignMovie(prologue->movie));
  prologue->music = ReadInt8(in);
  Checked(prologue->music, IsValidCampaignMusic(prologue->music));
  in >> prologue->text;
  return prologue;
}

void WriteScenarioPrologue(TRawOStream& out, const TScenarioPrologue* prologue) {
  WriteUInt8(out, prologue ? 1 : 0);
  if (!prologue)
    return;
  WriteInt8(out, prologue->movie);
  WriteInt8(out, prologue->music);
  out << prologue->text;
}

// Creatures or artifacts that the version does not store come out clear: after a version 3 file,
// creature bits 138 to 144 are unset.
TScenarioCrossover ReadScenarioCrossover(TRawIStream& in, int version) {
  TScenarioCrossover crossover;
  // Bits 5-7 of the flag byte have no meaning; they are dropped.
  crossover.flags = std::bitset<CrossoverFlagCount>(static_cast<unsigned long>(ReadUInt8(in) & 0x1f));
  crossover.creatures = ReadBits<CrossoverCreatureCount>(in, CreatureBitsOfVersion(version));
  crossover.artifacts = ReadBits<CrossoverArtifactCount>(in, ArtifactBitsOfVersion(version));
  return crossover;
}

// Takes an edition index where the reader takes a version number, so index 1 here matches version
// 5 there.
void WriteScenarioCrossover(TRawOStream& out, const TScenarioCrossover& crossover, int editionIndex) {
  const int version = CampaignFileVersion(editionIndex);
  WriteUInt8(out, static_cast<int>(crossover.flags.to_ulong()));
  WriteBits(out, crossover.creatures, CreatureBitsOfVersion(version));
  WriteBits(out, crossover.artifacts, ArtifactBitsOfVersion(version));
}

// The kind byte decides whether a hero comes next. Building and resource bonuses have none and
// must be handled before ReadHero, which would otherwise take two bytes of their values.
std::unique_ptr<TScenarioStartingBonus> ReadScenarioStartingBonus(TRawIStream& in) {
  const int kind = ReadUInt8(in);
  if (kind == BonusBuilding) {
    const int building = ReadInt8(in);
    return NewUnique<TScenarioBonusBuilding>(Checked(building, building >= 0 && building < TownBuildingCount));
  }
  if (kind > BonusSecondarySkill) {  // every unknown kind reads as a resource
    const int resource = ReadInt8(in);
    // Besides the resource numbers, -3 and -2 are accepted as special values.
    const bool valid = (resource >= 0 && resource < CampaignResourceCount) || resource == -3 || resource == -2;
    Checked(resource, valid);
    const int amount = ReadInt32(in);
    return NewUnique<TScenarioBonusResource>(resource, amount);
  }
  const int hero = ReadHero(in, false);
  switch (kind) {
    case BonusSpell: {
      const int spell = ReadInt8(in);
      return NewUnique<TScenarioBonusSpell>(hero, Checked(spell, IsValidSpell(spell)));
    }
    case BonusCreature: {
      const int creature = ReadInt16(in);
      Checked(creature, IsValidCreature(creature));
      const int count = ReadInt16(in);
      return NewUnique<TScenarioBonusCreature>(hero, creature, count);
    }
    case BonusArtifact: {
      const int artifact = ReadInt16(in);
      return NewUnique<TScenarioBonusArtifact>(hero, Checked(artifact, IsValidArtifact(artifact)));
    }
    case BonusSpellScroll: {
      const int spell = ReadInt8(in);
      return NewUnique<TScenarioBonusSpellScroll>(hero, Checked(spell, IsValidSpell(spell)));
    }
    case BonusPrimarySkill: {
      std::array<int, 4> amounts;
      for (int& amount : amounts)
        amount = ReadInt8(in);
      return NewUnique<TScenarioBonusPrimarySkill>(hero, amounts);
    }
    // Only kind 6 can arrive here: kind 2 and everything above 6 have already returned, and the
    // other kinds have cases of their own.
    default: {  // secondary skill
      const int skill = ReadInt8(in);
      Checked(skill, skill >= 0 && skill < SecondarySkillCount);
      const int level = ReadInt8(in);
      Checked(level, level >= 1 && level <= 3);
      return NewUnique<TScenarioBonusSecondarySkill>(hero, skill, level);
    }
  }
}

void WriteScenarioStartingBonus(TRawOStream& out, const TScenarioStartingBonus& bonus) {
  TScenarioStartingBonusWriter writer(out);
  bonus.Accept(writer);
}

// The slotCount bounds the scenario numbers in a crossover list; it must be that of the campaign
// being read. Null is the normal result for a slot without a starting option, not a sign of
// failure.
std::unique_ptr<TScenarioStartingOptions> ReadScenarioStartingOptions(TRawIStream& in, int slotCount) {
  const int kind = ReadUInt8(in);
  if (kind == OptionNone)
    return nullptr;
  if (kind == OptionBonus) {
    auto choice = NewUnique<TScenarioOptionsBonus>(ReadPlayer(in));
    // A bonus choice may be empty, so a count of zero is accepted here, unlike for the two list
    // options below.
    const int count = ReadCount(in);
    for (int i = 0; i < count; ++i)
      choice->AddBonus(ReadScenarioStartingBonus(in));
    return choice;
  }
  // Both lists always hold an entry; an empty one is a damaged record.
  const int count = ReadCount(in);
  Checked(count, count > 0);
  if (kind == OptionCrossover) {
    auto crossover = NewUnique<TScenarioOptionsCrossoverScenario>();
    for (int i = 0; i < count; ++i) {
      const int player = ReadPlayer(in);
      const int scenario = ReadInt8(in);
      Checked(scenario, scenario >= 0 && scenario < slotCount);
      // The file stores the player first, but the entry takes the scenario first and the player
      // second, so the two values change places here. The hero entries below do the same.
      crossover->GetEntries().push_back({scenario, player});
    }
    return crossover;
  }
  // Every other kind reads as a starting-hero option.
  auto starting = NewUnique<TScenarioOptionsStartingHero>();
  for (int i = 0; i < count; ++i) {
    const int player = ReadPlayer(in);
    const int hero = ReadHero(in, true);
    starting->GetEntries().push_back({hero, player});
  }
  return starting;
}

void WriteScenarioStartingOptions(TRawOStream& out, const TScenarioStartingOptions* options) {
  if (!options) {
    WriteUInt8(out, OptionNone);
    return;
  }
  TScenarioStartingOptionsWriter writer(out);
  options->Accept(writer);
}

// Scenario record ---------------------------------------------------------------------

void TScenarioFileRecord::Read(TRawIStream& in, int version, int slotCount) {
  in >> mapName;
  // With an empty name the slot has no map and the size is not checked. The rest of the record is
  // still present and must be read, or the next record would start at the wrong byte.
  mapSize = ReadInt32(in);
  // A stored map's name becomes a path when it is extracted or reloaded: a name
  // with a folder, a drive or ".." could reach outside the chosen folder.
  if (!mapName.empty())
    Checked(0, IsPlainMapFileName(mapName) && mapSize >= 0);
  // The mask's length follows from the slot count: 8 slots take one byte, 9 take two. A wrong
  // count would misplace every later field.
  prerequisites = ReadBits<MaxCampaignSlots>(in, slotCount);
  regionColour = ReadInt8(in);
  Checked(regionColour, regionColour >= 0 && regionColour < CampaignPlayerCount);
  choiceValue = ReadInt8(in);
  Checked(choiceValue, choiceValue >= 0 && choiceValue < ScenarioChoiceCount);
  in >> text;
  prologue = ReadScenarioPrologue(in);
  epilogue = ReadScenarioPrologue(in);
  crossover = ReadScenarioCrossover(in, version);
  startingOptions = ReadScenarioStartingOptions(in, slotCount);
}

// The order of these calls is the record's layout and must match Read. The narrow fields are
// checked as they are written, so an unfit value throws from here.
void TScenarioFileRecord::Write(TRawOStream& out, int editionIndex, int slotCount) const {
  out << mapName;
  WriteInt32(out, mapSize);
  WriteBits(out, prerequisites, slotCount);
  WriteInt8(out, regionColour);
  WriteInt8(out, choiceValue);
  out << text;
  WriteScenarioPrologue(out, prologue.get());
  WriteScenarioPrologue(out, epilogue.get());
  WriteScenarioCrossover(out, crossover, editionIndex);
  WriteScenarioStartingOptions(out, startingOptions.get());
}

// Campaign ----------------------------------------------------------------------------

void WriteCampaign(const TCampaign& campaign, int editionIndex, CFile* file) {
  const int version = CampaignFileVersion(editionIndex);
  const int slotCount = campaign.GetSlotCount();
  TMFCFileBuf fileBuf(file);
  {
    TGzDeflateBuf gzip(&fileBuf);
    TRawOStream out(&gzip);
    WriteInt32(out, version);
    WriteInt8(out, campaign.GetType());
    out << campaign.GetName() << campaign.GetDescription();
    WriteUInt8(out, campaign.GetOptionFlag());
    // Version 3 has no music field, so saving as edition 0 drops the campaign's music and a later
    // load gives it NewCampaignMusic.
    if (version >= 5)
      WriteInt8(out, campaign.GetMusic());
    for (int slot = 0; slot < slotCount; ++slot)
      RecordOfSlot(campaign, slot).Write(out, editionIndex, slotCount);
    // The compressed member has to be complete before the raw map bytes follow it in the file.
    gzip.Finish();
  }
  // A second stream over the same file buffer carries on behind the compressed part. Maps go out
  // in slot order and slots without one add nothing; the loader relies on both.
  TRawOStream out(&fileBuf);
  for (int slot = 0; slot < slotCount; ++slot)
    if (const TScenarioMapPtr& map = campaign.GetScenario(slot).GetMap())
      out.Write(map->GetData(), map->GetSize());
  out.Flush();
}

namespace {

// Parses every record before creating the campaign, because the maps lie behind the last record
// and their names and sizes come from the records. Returns the campaign with the edition index its
// version stands for.
std::pair<TCampaign, int> ReadCampaignFrom(CFile* file) {
  const bool gzip = IsGzipMember(file);
  int edition = 0;
  int type = 0;
  std::string name, description;
  int optionFlag = 0;
  // Stays in force for version 3 files, which store no music.
  int music = NewCampaignMusic;
  std::vector<TScenarioFileRecord> records;
  {
    TMFCFileBuf fileBuf(file);
    TGzInflateBuf inflate(&fileBuf);
    TRawIStream in(&inflate);
    const int version = ReadInt32(in);
    edition = CampaignEditionOfVersion(version);
    // The version is checked before anything else is parsed, since the later layout depends on it.
    if (edition < 0)
      throw TCampaignDocInvalidFileVersion(version, CurrentCampaignFileVersion);
    type = ReadInt8(in);
    Checked(type, IsValidCampaignType(type));
    in >> name >> description;
    // Any nonzero byte is reduced to 1, so a stored 5 is saved again as 1.
    optionFlag = ReadUInt8(in) != 0 ? 1 : 0;
    if (version >= 5) {
      music = ReadInt8(in);
      Checked(music, IsValidCampaignMusic(music));
    }
    // The file does not store the number of slots; it follows from the campaign type, which has
    // been checked above.
    const int slotCount = GetCampaignSlotCount(type);
    records.resize(static_cast<std::size_t>(slotCount));
    for (TScenarioFileRecord& record : records)
      record.Read(in, version, slotCount);
    // The stored maps begin behind the member's trailer. The inflater sees the end
    // of the member only when asked for more data: without this, a part 1 that ends
    // exactly where an output block ends leaves the trailer unread, and the maps
    // would be read from the wrong place.
    if (gzip) {
      // The bytes taken here are thrown away; the loop runs only to bring the inflater to the end
      // of the member. Without a gzip signature there is no member end to stop at, so the step is
      // skipped.
      char rest[512];
      while (inflate.sgetn(rest, sizeof rest) > 0) {
      }
    }
  }  // the buffers give back what they read ahead

  TCampaign campaign(type);
  campaign.SetName(name);
  campaign.SetDescription(description);
  campaign.SetOptionFlag(static_cast<unsigned char>(optionFlag));
  campaign.SetMusic(music);

  // Maps are read one after another from the current file position, so this loop must keep slot
  // order and skip exactly the slots that have no map name.
  for (int slot = 0; slot < campaign.GetSlotCount(); ++slot) {
    const TScenarioFileRecord& record = records[static_cast<std::size_t>(slot)];
    if (record.mapName.empty())
      continue;
    // Checked against what the file holds before anything is allocated.
    const std::uint64_t left = file->GetLength() - std::min(file->GetLength(), file->GetPosition());
    // Read has already refused a negative size for a named map, so the cast keeps the value. The
    // min above stops the subtraction from wrapping to a huge number if the position lies past the
    // end.
    if (static_cast<std::uint64_t>(record.mapSize) > left)
      throw TCampaignDocLoadFailure();
    std::vector<char> bytes;
    try {
      bytes.resize(static_cast<std::size_t>(record.mapSize));
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
    if (file->Read(bytes.data(), bytes.size()) != bytes.size())
      throw TCampaignDocLoadFailure();
    TScenarioMapPtr map;
    try {
      map = std::make_shared<TGzDeflatedScenarioMap>(record.mapName, std::move(bytes), edition, true);
    } catch (const TCampaignScenarioMap::TCreateFailure& failure) {
      // Reported here, while the map's name and the cause are known; the exception thrown next is
      // built without either.
      ReportScenarioMapCreateFailure(record.mapName, failure);
      throw TCampaignDocLoadFailure();
    }
    campaign.SetScenarioMap(slot, std::move(map));
  }

  // A second pass, run once the maps are in place: a starting option belongs to the map of its
  // slot, and SetScenarioMap would fit an option already there to the new map. The region colour
  // is set for slots without a map too; their other fields are ignored.
  for (int slot = 0; slot < campaign.GetSlotCount(); ++slot) {
    TScenarioFileRecord& record = records[static_cast<std::size_t>(slot)];
    campaign.GetScenarioForWriting(slot).SetRegionColour(record.regionColour);
    if (record.mapName.empty())
      continue;
    for (int k = 0; k < campaign.GetSlotCount(); ++k)
      if (k != slot && !records[static_cast<std::size_t>(k)].mapName.empty() &&
          record.prerequisites.test(static_cast<std::size_t>(k)))
        campaign.SetPrerequisite(slot, k, true);  // a cycle raises
    // Links are set one at a time and the campaign completes the closure. With 1 requiring 0 and 2
    // requiring 1 in the file, slot 2 ends up requiring 0 as well.
    TCampaignScenario& scenario = campaign.GetScenarioForWriting(slot);
    scenario.SetChoiceValue(record.choiceValue);
    scenario.SetText(record.text);
    if (record.prologue)
      scenario.SetPrologue(std::move(record.prologue));
    if (record.epilogue)
      scenario.SetEpilogue(std::move(record.epilogue));
    scenario.SetCrossover(record.crossover);
    if (record.startingOptions)
      campaign.SetScenarioStartingOptions(slot, std::move(record.startingOptions));
  }
  return {std::move(campaign), edition};
}

}  // namespace

// Reads a campaign from the file's current position and returns it with its edition index. The
// campaign is built locally, so a failed load leaves the caller without a half-filled one.
std::pair<TCampaign, int> ReadCampaign(CFile* file) {
  try {
    return ReadCampaignFrom(file);
  } catch (const TCampaignDocLoadFailure&) {
    // Rethrown as it is, so a more specific type derived from the load failure reaches the caller
    // unchanged. This handler must come before the general one, which replaces other standard
    // exceptions, such as std::bad_alloc, with a plain load failure.
    throw;
  } catch (const std::exception&) {
    throw TCampaignDocLoadFailure();
  }
}

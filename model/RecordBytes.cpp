/*
 * Reads and writes the filler and flag bytes of object records, and passes ids through one helper
 * that returns a valid id or throws an error naming it.
 */
#include "model/RecordBytes.h"

#include <string>

#include "foundation/tables/GameTables.h"
#include "model/Army.h"
#include "model/HeroTables.h"

void SkipReserved(TRawIStream& in, int count) {
  unsigned char byte;
  for (int i = 0; i < count; ++i)
    in >> byte;
}

void WriteReserved(TRawOStream& out, int count) {
  for (int i = 0; i < count; ++i)
    out << static_cast<unsigned char>(0);
}

// A byte of 2 reads as true, and WriteFlagByte would put it back as 1.
bool ReadFlagByte(TRawIStream& in) {
  unsigned char b;
  in >> b;
  return b != 0;
}

void WriteFlagByte(TRawOStream& out, bool flag) { out << static_cast<unsigned char>(flag ? 1 : 0); }

namespace {
// If artifact id 999 fails its test, the error text is "Unknown artifact 999."
int Checked(bool valid, const char* what, int id) {
  if (!valid)
    throw TObjectRecordError(std::string("Unknown ") + what + " " + std::to_string(id) + ".");
  return id;
}
}  // namespace

int CheckedArtifact(int id) { return Checked(IsValidArtifact(id), "artifact", id); }
int CheckedSpell(int id) { return Checked(IsValidSpell(id), "spell", id); }
int CheckedHeroSpell(int id) { return Checked(id >= 0 && id < HeroSpellCount, "spell", id); }
int CheckedCreature(int id) { return Checked(IsValidCreature(id), "creature", id); }
int CheckedSecondarySkill(int id) { return Checked(id >= 0 && id < SecondarySkillCount, "secondary skill", id); }

#pragma once
// Small pieces shared by the objects' record readers and writers: reserved bytes, and
// ids checked against the game's tables before anything indexes a table with them.
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"

void SkipReserved(TRawIStream& in, int count);
void WriteReserved(TRawOStream& out, int count);
bool ReadFlagByte(TRawIStream& in);  // non-zero = true
void WriteFlagByte(TRawOStream& out, bool flag);

// Each returns the id or raises TObjectRecordError.
int CheckedArtifact(int id);
int CheckedSpell(int id);       // an id of the spell table
int CheckedHeroSpell(int id);   // a spell a hero or a town's guild may hold (0-69)
int CheckedCreature(int id);
int CheckedSecondarySkill(int id);

/*
 * Pairs each game table with its resource and passes the acquired text to the matching parser. The
 * line-based loaders return nothing; the row-based ones return false as soon as an acquisition or
 * the parse fails.
 */
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"


void LoadObjectClassTraits() { ParseObjectClassNames(RequiredTextLines("objnames.txt")); }
void LoadPlayerColorNames() { ParsePlayerColorNames(RequiredTextLines("plcolors.txt")); }
void LoadSkillLevelNames() { ParseSkillLevelNames(RequiredTextLines("skilllev.txt")); }
void LoadDirectionNames() { ParseDirectionNames(RequiredTextLines("ArrayTxt.txt")); }
void LoadPrimarySkillNames() { ParsePrimarySkillNames(RequiredTextLines("priskill.txt")); }

bool LoadCreatureTraits() {
  TTableRows rows;
  return AcquireTableRows("crtrait0.txt", rows) && ParseCreatureTraits(rows);
}

bool LoadArtifactTraits() {
  TTableRows artifacts, slots;
  // Short-circuiting means artslots.txt is not requested once artraits.txt has failed, and the
  // parser gets both tables or does not run.
  return AcquireTableRows("artraits.txt", artifacts) && AcquireTableRows("artslots.txt", slots) &&
         ParseArtifactTraits(artifacts, slots);
}

bool LoadSpellTraits() {
  TTableRows rows;
  return AcquireTableRows("sptraits.txt", rows) && ParseSpellTraits(rows);
}

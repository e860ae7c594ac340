#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"

namespace {

TTextLines RequiredText(const char* name) {
  TTextLines lines;
  if (!AcquireTextLines(name, lines))
    throw TRuntimeError();
  return lines;
}

}  // namespace

void LoadObjectClassTraits() { ParseObjectClassNames(RequiredText("objnames.txt")); }
void LoadPlayerColorNames() { ParsePlayerColorNames(RequiredText("plcolors.txt")); }
void LoadSkillLevelNames() { ParseSkillLevelNames(RequiredText("skilllev.txt")); }
void LoadDirectionNames() { ParseDirectionNames(RequiredText("ArrayTxt.txt")); }
void LoadPrimarySkillNames() { ParsePrimarySkillNames(RequiredText("priskill.txt")); }

bool LoadCreatureTraits() {
  TTableRows rows;
  return AcquireTableRows("crtrait0.txt", rows) && ParseCreatureTraits(rows);
}

bool LoadArtifactTraits() {
  TTableRows artifacts, slots;
  return AcquireTableRows("artraits.txt", artifacts) && AcquireTableRows("artslots.txt", slots) &&
         ParseArtifactTraits(artifacts, slots);
}

bool LoadSpellTraits() {
  TTableRows rows;
  return AcquireTableRows("sptraits.txt", rows) && ParseSpellTraits(rows);
}

// Start-up loaders of the model's tables: acquire the resource, hand it to the parser.
#include "Libraries/ResourceManager/Archives.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"
#include "model/ObjectType.h"


void TObjectTypeList::Load(const char* name) { ParseLines(RequiredTextLines(name)); }

void LoadEditorObjectTypes() { EditorObjectTypes.Load("ZEObjts.txt"); }

void LoadResourceTypeNames() { ParseResourceTypeNames(RequiredTextLines("restypes.txt")); }

bool LoadSecondarySkillTraits() {
  TTableRows rows;
  // The parser runs only when the rows were acquired; a failure of either step gives false. The
  // two loaders below work in the same way.
  return AcquireTableRows("sstraits.txt", rows) && ParseSecondarySkillTraits(rows);
}

bool LoadHeroClassTraits() {
  TTableRows rows;
  return AcquireTableRows("hctraits.txt", rows) && ParseHeroClassTraits(rows);
}

bool LoadHeroTraits() {
  TTableRows rows;
  return AcquireTableRows("hotraits.txt", rows) && ParseHeroTraits(rows);
}

// Needs both line lists before it can build the prototypes, and loads the skill names after them.
// Nothing is returned to the caller.
void InitHeroTables() {
  BuildHeroPrototypes(RequiredTextLines("heroes.txt"), RequiredTextLines("HeroBios.txt"));
  LoadPrimarySkillNames();
  LoadSkillLevelNames();
}

void UseArchiveObjectShapes() {
  // The lambda captures nothing, so it can be called long after this function has returned.
  SetObjectShapeSource([](const std::string& name, std::string& bytes) {
    std::vector<std::uint8_t> data;
    // On failure the caller's bytes stay untouched; they are assigned only after a complete read.
    if (!ResourceManager::ReadSpriteListResource("SetDefName", name.c_str(), data))
      return false;
    bytes.assign(data.begin(), data.end());
    return true;
  });
}

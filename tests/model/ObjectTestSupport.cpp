/*
 * Fills the global tables that map objects read with small predictable values before each test,
 * and clears them afterwards. Names carry their index, so a test can derive the expected text from
 * an object's subclass. Rows and names are loaded before the generator names are built, and the
 * resets must undo the loads because the tables outlive the fixture.
 */
#include "ObjectTestSupport.h"

#include "TestTownTexts.h"

#include "model/Generator.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"

namespace objtest {

void ObjectsTest::SetUp() {
  ModelTest::SetUp();
  // Every row of the editor text table reads "Row n"; the formats the objects use
  // get printf conversions.
  m_rows.resize(EditorTextRowCount);
  for (unsigned r = 0; r < EditorTextRowCount; ++r)
    m_rows[r] = "Row " + std::to_string(r);
  // These rows take an argument, so their conversion must match what the callers pass.
  m_rows[149] = "Hero %s";
  m_rows[209] = "Level %d dwelling";
  m_rows[210] = "%s dwelling";
  std::vector<const char*> rows;
  for (const std::string& row : m_rows)
    rows.push_back(row.c_str());
  LoadEditorTextTable(rows);

  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell" + std::to_string(s);
    // Levels cycle from 1 to 5: spell 15 gets 1 + 15 % 5 = 1.
    SpellTraits[s].level = 1 + s % 5;
    SpellTraits[s].schools = 1;
    SpellTraits[s].townValues.fill(1);
  }
  for (int c = 0; c < CreatureCount; ++c)
    CreatureTraits[c].singular = "Creature" + std::to_string(c);
  for (int a = 0; a < ArtifactCount; ++a)
    ArtifactTraits[a].name = "Artifact" + std::to_string(a);
  TTextLines resources;
  for (int r = 0; r < 8; ++r)
    resources.push_back("Resource" + std::to_string(r));
  ParseResourceTypeNames(resources);

  LoadTestTownTexts();
  TTextLines one, four;
  for (int i = 0; i < OneCreatureGeneratorCount; ++i)
    one.push_back("Lair" + std::to_string(i));
  four = {"Conflux", "Factory"};
  ParseCreatureGeneratorNames(one, four);
  BuildGeneratorLevelNames();
  BuildGeneratorAlignmentNames();
  ParseMineNames({"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7"});
  ParseGarrisonNames({"Garrison", "Border garrison"});
  ParseCreatureBankNames(TTableRows(27, {"Bank"}));
}

// The base fixture goes last, mirroring SetUp, where it comes first.
void ObjectsTest::TearDown() {
  ResetTownTypeTraits();
  ResetGeneratorNames();
  ResetObjectNameTables();
  ResetResourceTypeNames();
  EditorTextTable().Clear();
  ResetGameTables();
  ModelTest::TearDown();
}

// The file name encodes both numbers, so different types get different names.
TObjectType ObjectsTest::Type(int objectClass, int objectSubclass) const {
  return MakeType({.def = "obj" + std::to_string(objectClass) + "_" + std::to_string(objectSubclass) + ".def",
                   .objectClass = objectClass,
                   .objectSubclass = objectSubclass,
                   .trigger = Tiles({{0, 0}}),
                   .terrains = 0x3ff});
}

}  // namespace objtest

// Every start-up loader of the tables and the model, in the program's order, over the
// demo data set; and over copies of it with one resource removed or cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/ResourceManager.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/MapColors.h"
#include "foundation/tables/TileSprites.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"
#include "model/ObjectType.h"
#include "model/TownTraits.h"
#include "resources/ResourceTestSupport.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/GameTableData.h"
#include "tools/gamedata/HeroTableData.h"
#include "tools/gamedata/ObjectCatalogueData.h"
#include "tools/gamedata/ObjectClassNames.h"

using namespace ResourceManager;

namespace {

// The three ways a start-up step can end. Some loaders throw TRuntimeError, others return false,
// and the damage cases below check which of the two happened.
enum class TResult { Ok, Raised, False };

// Turns the result into a word for failure messages, since a scoped enum has no text form of its
// own.
const char* ResultName(TResult r) {
  return r == TResult::Ok ? "ok" : r == TResult::Raised ? "raised" : "false";
}

struct TStep {
  const char* name;
  std::function<bool()> run;  // the raising loaders answer true
};

// The start-up order of vexmere, as far as the loaders exist. The editor text table
// comes first: it gives the player-label format and the name of the class-less heroes.
std::vector<TStep> StartUpSteps() {
  return {
      {"LoadEditorTextTable",
       [] {
         // The table has to be loaded before the two setters run, because both take their text
         // from it.
         LoadEditorTextTable();
         SetPlayerLabelFormat(EditorText::PlayerLabelFormat.c_str());
         SetNoHeroClassName(EditorText::Row<11>.c_str());
         return true;
       }},
      {"LoadTileSprites", [] { LoadTileSprites(); return true; }},
      {"LoadMapColors", [] { LoadMapColors(); return true; }},
      {"LoadObjectClassTraits", [] { LoadObjectClassTraits(); return true; }},
      {"LoadResourceTypeNames", [] { LoadResourceTypeNames(); return true; }},
      {"LoadPlayerColorNames", [] { LoadPlayerColorNames(); return true; }},
      {"LoadCreatureTraits", [] { return LoadCreatureTraits(); }},
      {"LoadArtifactTraits", [] { return LoadArtifactTraits(); }},
      {"LoadSpellTraits",
       [] {
         const bool loaded = LoadSpellTraits();
         // Runs whatever LoadSpellTraits answered, which is why that answer is kept in a variable
         // first. The arguments are constants, so no run depends on the clock.
         SeedNextObjectIdentifier(1700000000u, 12345u);
         return loaded;
       }},
      {"LoadSecondarySkillTraits", [] { return LoadSecondarySkillTraits(); }},
      {"LoadHeroClassTraits", [] { return LoadHeroClassTraits(); }},
      {"LoadHeroTraits", [] { return LoadHeroTraits(); }},
      {"LoadEditorObjectTypes",
       [] {
         UseArchiveObjectShapes();
         LoadEditorObjectTypes();
         return true;
       }},
      {"InitHeroTables", [] { InitHeroTables(); return true; }},
      {"LoadTownTypeTexts", [] { LoadTownTypeTexts(); return true; }},
      {"LoadDirectionNames", [] { LoadDirectionNames(); return true; }},
  };
}

// Runs every step, also after one failed, and gives each step's result. A missing
// resource fails without a text of its own (the library's box has told the user).
std::vector<TResult> RunStartUp(bool resourceMissing = false) {
  // Gets exactly one entry per step, whether the step returned or threw. Callers rely on this when
  // they pair results[i] with the i-th step of a fresh StartUpSteps() list.
  std::vector<TResult> results;
  for (const TStep& step : StartUpSteps()) {
    try {
      // A loader that returns false is told apart from one that throws. An exception of a type
      // other than TRuntimeError or one derived from it is not caught here and ends the run.
      results.push_back(step.run() ? TResult::Ok : TResult::False);
    } catch (const TRuntimeError& e) {
      if (resourceMissing) {
        // A non-fatal check, so the result is still recorded and the remaining steps still run.
        // The step name shows which loader gave an unexpected text.
        EXPECT_STREQ(e.what(), "") << step.name;
      }
      results.push_back(TResult::Raised);
    }
  }
  return results;
}

// Back to the built-in state; the archives close last, after every resource went back.
class StartUpTest : public ::testing::Test {
protected:
  // gtest calls this even after an ASSERT has ended the test body early. The loaders fill global
  // tables, so without these resets one test's data would still be there when the next one starts.
  void TearDown() override {
    EditorObjectTypes.clear();
    SetNoHeroClassName("");
    ResetHeroTables();
    ResetTownTypeTraits();
    ResetGameTables();
    ResetResourceTypeNames();
    // Puts back the format that was in force when the fixture was built, as the first start-up
    // step replaces it.
    SetPlayerLabelFormat(m_labelFormat);
    ReleaseTileSprites();
    EditorTextTable().Clear();
    SetObjectShapeSource(nullptr);
    ResetDefNameTable();
    CloseArchives();
  }

  // Initialised when gtest constructs the fixture, before the test body runs, so it holds the
  // format from before any loader changed it.
  std::string m_labelFormat = GetPlayerLabelFormat();
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(StartUpTest, DemoDataLoadsInStartUpOrderWithoutMissingResources) {
  // Created before the archives are opened, so that a message box raised while opening them is
  // recorded as well.
  qvtest::TMessageRecorder boxes;
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  // Fatal on failure: without open archives the loaders would only add a long list of follow-on
  // errors.
  ASSERT_TRUE(OpenArchives(true, true, nullptr));
  const std::vector<TResult> results = RunStartUp();
  // A second list, used for the step names only. Nothing in it is run again.
  const std::vector<TStep> steps = StartUpSteps();
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(results[i], TResult::Ok) << steps[i].name;
  EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts.front());

  // Game tables.
  for (int c = 0; c < ObjectClassCount; ++c)
    ASSERT_EQ(ObjectClassTraits[c].name, gamedata::ObjectClassNames[std::size_t(c)]) << c;
  EXPECT_EQ(ResourceTypeNames[6], "Crowns");
  EXPECT_EQ(PlayerColorNames[0], "Crimson");
  // Player numbers in the labels start at 1 while the index starts at 0: index 0 gives "Player 1"
  // with colour 0, and index 7 gives "Player 8". The format comes from the editor text table, so
  // this also checks the order of the first step and LoadPlayerColorNames.
  EXPECT_EQ(PlayerLabels[0], "Player 1 (Crimson)");
  EXPECT_EQ(PlayerLabels[7], "Player 8 (Rose)");
  for (int c = 0; c < CreatureCount; ++c) {
    const TCreatureTraits& t = CreatureTraits[c];
    // Fatal, because a wrong name means the rows are shifted and each later creature would fail
    // too. The worth is compared without stopping.
    ASSERT_EQ(t.singular, gamedata::CreatureSingular(c)) << c;
    EXPECT_EQ(t.values2[0], gamedata::CreatureWorth(c)) << c;
    // The rows agree with the built-in places: a town's creatures carry its word.
    if (t.townType >= 0) {
      // The guard above matters here: a negative town type, meaning no town, would turn into a
      // huge index once cast to std::size_t.
      EXPECT_TRUE(Contains(t.singular, gamedata::TownWords[std::size_t(t.townType)])) << c;
    }
  }
  EXPECT_EQ(CreatureTraits[1].plural, "Elder Moss Sprouts");
  // An irregular plural. It shows that the plural is read from the table and not made by adding an
  // s to the singular.
  EXPECT_EQ(CreatureTraits[8].plural, "Moss Colossi");
  EXPECT_GT(CreatureTraits[13].values1[7], CreatureTraits[0].values1[7]) << "fight value grows with the level";
  // Artifacts 31 to 36 are the six parts of a combined artifact. Their costs are summed here and
  // compared with the cost of artifact 129 below.
  int combinedCost = 0;
  for (int a = 31; a <= 36; ++a) {
    combinedCost += ArtifactTraits[a].cost;
    EXPECT_EQ(ArtifactTraits[a].partOf, 0);
  }
  // Keeps the next check from passing emptily: if no cost had been loaded, 0 would equal 0.
  EXPECT_GT(combinedCost, 0);
  EXPECT_EQ(ArtifactTraits[129].cost, combinedCost);
  EXPECT_EQ(ArtifactTraits[0].slotKind, 14);
  EXPECT_EQ(ArtifactTraits[7].name, gamedata::ArtifactName(7));
  EXPECT_EQ(ArtifactTraits[7].slotKind, 1);
  EXPECT_EQ(ArtifactTraits[13].slotKind, 7) << "a ring fits either ring slot";
  EXPECT_EQ(ArtifactTraits[15].slotKind, 9);
  EXPECT_EQ(ArtifactSlots[17].name, "Spell Book");
  EXPECT_EQ(ArtifactSlots[18].kind, 9);
  for (int s = 0; s < SpellCount; ++s) {
    ASSERT_EQ(SpellTraits[s].name, gamedata::SpellName(s)) << s;
    // Comparing two truth values tests both directions. Spells 0 to 69 must have a school, and
    // spells from 70 on must have none: for s = 69 both sides are true, for s = 70 both must be
    // false.
    EXPECT_EQ(SpellTraits[s].schools != 0, s < 70) << s;
    // The same two-way test for the level: 1 to 5 below spell 70, and outside that range from 70
    // on.
    EXPECT_EQ(SpellTraits[s].level >= 1 && SpellTraits[s].level <= 5, s < 70) << s;
  }
  EXPECT_EQ(SkillLevelNames[2], "Master");
  EXPECT_EQ(PrimarySkillNames[3], "Lore");
  EXPECT_EQ(DirectionNames[0], "north");
  EXPECT_EQ(DirectionNames[8], "centre");

  // Hero tables.
  for (int h = 0; h < HeroCount; ++h) {
    ASSERT_EQ(HeroPrototypes[h].GetName(), gamedata::HeroName(h)) << h;
    EXPECT_EQ(HeroPrototypes[h].GetBiography(), gamedata::HeroBiography(h)) << h;
  }
  // Worked out for hero 20: 20 % 3 is 2, so the first army count must be 12.
  EXPECT_EQ(HeroTraits[20].armyCounts[0], 10 + 20 % 3);
  // Every hero starts with troops of the town of its class.
  for (int h = 0; h < HeroCount; ++h)
    for (int creature : HeroTraits[h].creatures)
      EXPECT_EQ(CreatureTraits[creature].townType, HeroClassInfos[HeroTraits[h].heroClass].townType) << h;
  // Stops before index HeroClassCount. That extra entry stands for heroes without a class and is
  // checked on its own after the loop.
  for (int k = 0; k < HeroClassCount; ++k) {
    EXPECT_EQ(HeroClassInfos[k].name, gamedata::HeroClassNameList[std::size_t(k)]);
    const TObjectType* type = HeroClassInfos[k].objectType;
    EXPECT_EQ(type->GetObjectClass(), 34);
    EXPECT_EQ(type->GetObjectSubclass(), k);
    EXPECT_EQ(type->GetWidth(), 2) << "the hero's own shape, not the fallback";
  }
  // The name was handed over by SetNoHeroClassName in the first start-up step, so it must equal
  // the same row of the editor text table. The entry's object class is 70, not the 34 of the real
  // classes.
  EXPECT_EQ(HeroClassInfos[HeroClassCount].name, EditorText::Row<11>.view());
  EXPECT_EQ(HeroClassInfos[HeroClassCount].objectType->GetObjectClass(), 70);
  // The outer parentheses are needed: without them the preprocessor would split the braced list at
  // its commas into extra macro arguments.
  EXPECT_EQ(HeroPrototypes[1].GetPrimarySkills(), (TPrimarySkills{{2, 2, 1, 1}}));
  EXPECT_EQ(SecondarySkillNames[27], "Husbandry");
  EXPECT_EQ(SecondarySkillTraits[0].levelTexts[2], "Master Scouting: great help.");
}

// The catalogue the editor shows: every record parsed, its shape its own, its sprite in
// the archive, and every kind and entry of the tables offered.
TEST_F(StartUpTest, DemoCatalogueCoversEveryPlacedKind) {
  qvtest::TMessageRecorder boxes;
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  ASSERT_TRUE(OpenArchives(true, true, nullptr));
  // The step results are dropped, since the test above checks them. A failed catalogue load would
  // show below as a wrong number of types.
  RunStartUp();
  // The expected records, compared with the loaded types by index, so the order of the catalogue
  // is checked as well as its content.
  const std::vector<gamedata::TCatalogueEntry> entries = gamedata::EditorCatalogue();
  ASSERT_EQ(EditorObjectTypes.size(), entries.size());

  // Collects, for each object class, the subclasses the catalogue offers. The coverage checks
  // after the loop read it.
  std::map<int, std::set<int>> subclasses;
  std::set<int> slotsUsed;
  bool waterOnly = false;
  bool overlay = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const gamedata::TCatalogueEntry& e = entries[i];
    const TObjectType& t = EditorObjectTypes[i];
    SCOPED_TRACE(e.def);
    // Name, class and subclass are fatal checks: if the two lists are out of step, comparing
    // shapes would say nothing useful.
    ASSERT_EQ(t.GetDefName(), e.def);
    ASSERT_EQ(t.GetObjectClass(), e.objectClass);
    ASSERT_EQ(t.GetObjectSubclass(), e.objectSubclass);
    EXPECT_EQ(t.GetWidth(), e.width);
    EXPECT_EQ(t.GetHeight(), e.height);
    EXPECT_EQ(t.GetCoveredMask(), e.covered);
    // The type stores passable tiles while the entry stores blocked ones, so the mask is inverted.
    // The AND drops the high bits that ~ sets outside the shape. With a mask of four tiles,
    // blocked 0011 would give passable 1100.
    EXPECT_EQ(t.GetPassability(), ~e.blocked & AllTilesMask);
    EXPECT_EQ(t.GetTrigger(), e.trigger);
    EXPECT_EQ(t.HasTrigger(), e.trigger != 0);
    EXPECT_EQ(t.GetTerrains(), e.terrains);
    EXPECT_TRUE(IsValidObjectClass(t.GetObjectClass()));
    EXPECT_TRUE(IsValidObjectSubclass(t.GetObjectClass(), t.GetObjectSubclass()));
    subclasses[t.GetObjectClass()].insert(t.GetObjectSubclass());
    // Runs through all slots without stopping at the first match, so a type that belongs to
    // several is counted in each.
    for (int slot = 0; slot < ObjectSlotCount; ++slot)
      if (ObjectSlotTraitsTable[std::size_t(slot)]->IsInSlot(t))
        slotsUsed.insert(slot);
    // True only for a type whose terrain mask is exactly the water bit. A type allowed on water
    // and on land does not count. The shift binds tighter than the comparison.
    waterOnly = waterOnly || t.GetTerrains() == 1u << WaterTerrain;
    overlay = overlay || t.IsOverlay();
    // The sprite is there, its frame as large as the shape says.
    TResourcePtr<CSprite> sprite(GetSprite(e.def.c_str()));
    // Fatal, because the frame is read through this pointer next. The holder is local to the loop
    // body, so it is gone before TearDown closes the archives.
    ASSERT_NE(sprite.Get(), nullptr);
    const CSpriteFrame* frame = sprite->GetFrame(0, 0);
    ASSERT_NE(frame, nullptr);
    // A tile is 32 pixels wide and high. A shape of 3 by 2 tiles needs a frame of 96 by 64, and
    // the pixel probed below is then (80, 48), the middle of the bottom right tile.
    EXPECT_EQ(frame->GetFullWidth(), 32 * e.width);
    EXPECT_EQ(frame->GetFullHeight(), 32 * e.height);
    // A hit at the position: the body covers the anchor tile.
    EXPECT_GT(frame->GetPixel(32 * e.width - 16, 32 * e.height - 16), 4);
  }
  EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts.front());
  // Only indices below ObjectSlotCount are inserted, so a set of that size must contain each slot.
  EXPECT_EQ(slotsUsed.size(), std::size_t(ObjectSlotCount)) << "every palette category has types";
  EXPECT_TRUE(waterOnly);
  EXPECT_TRUE(overlay);

  // Builds the set of whole numbers from first to last, both included: range(7, 140) has 134
  // members.
  auto range = [](int first, int last) {
    std::set<int> s;
    for (int i = first; i <= last; ++i)
      s.insert(i);
    return s;
  };
  // Object class and the exact set of subclasses it must offer. The sets are compared for
  // equality, so a surplus subclass fails just as a missing one does.
  const std::pair<int, std::set<int>> tables[] = {
      {5, range(7, 140)},  {16, range(0, 6)},  {17, range(0, 79)}, {20, range(0, 1)},
      {33, range(0, 1)},   {219, range(0, 1)}, {34, range(0, 17)}, {53, range(0, 7)},
      {220, range(0, 7)},  {54, range(0, 144)}, {79, range(0, 6)}, {98, range(0, 8)},
      {217, range(0, 6)},  {218, range(0, 8)}, {43, range(0, 7)}, {9, range(0, 7)},
  };
  // Indexing the map adds an empty set for a class that is not there, which then fails the
  // comparison. The count() checks below look at other classes, so these added entries cannot make
  // them pass.
  for (const auto& [objectClass, expected] : tables)
    EXPECT_EQ(subclasses[objectClass], expected) << "class " << objectClass;
  // Every class with a model kind of its own, and every obstacle class, has a type.
  for (int c : {6, 26, 36, 42, 59, 62, 65, 69, 70, 71, 75, 76, 77, 81, 83, 87, 88, 89, 90, 91, 93, 113,
                162, 164, 214, 215, 216})
    EXPECT_TRUE(subclasses.count(c)) << "class " << c;
  for (int c = 114; c <= 211; ++c) {
    // Leaves out 162 to 164. Classes 162 and 164 are already in the list above, and 163 is not
    // required by either check.
    if (c < 162 || c > 164) {
      EXPECT_EQ(subclasses.count(c), 1u) << "obstacle class " << c;
    }
  }

  // The map writer's templates parse the same way and name catalogue sprites.
  TObjectTypeList templates;
  // Loaded by hand, as no start-up step reads this resource. It needs the archives that are still
  // open from above.
  templates.Load("objtmplt.txt");
  ASSERT_EQ(templates.size(), gamedata::TemplateCatalogue().size());
  for (const TObjectType& t : templates) {
    EXPECT_NE(t.GetWidth(), 0) << t.GetDefName();
    // Searches the whole catalogue for an equal type, so a template passes only if its record
    // matches one there, not just its sprite name.
    bool inCatalogue = false;
    for (const TObjectType& e : EditorObjectTypes)
      inCatalogue = inCatalogue || e == t;
    EXPECT_TRUE(inCatalogue) << t.GetDefName();
  }
}

// One resource of the demo data removed or cut short, and the one loader that must
// fail for it, as its table says.
enum class TChange { Remove, KeepRows, KeepBytes };
// One row of the damage table. The field keep counts rows or bytes according to change and is not
// used for Remove; result is not used when failing is null.
struct TDamageCase {
  std::string member;
  TChange change;
  std::size_t keep;
  const char* failing;  // null: every loader succeeds
  TResult result;
  // A text of the refused table, which must read as empty afterwards.
  std::function<std::string()> probe;
};

// Builds the test name, for example "objnames_txt_rows231". gtest requires names to be unique and
// made of letters, digits and underscores. The number keeps several cuts of one resource apart.
std::string CaseName(const TDamageCase& c) {
  std::string name = c.member + (c.change == TChange::Remove     ? "_removed"
                                 : c.change == TChange::KeepRows ? "_rows" + std::to_string(c.keep)
                                                                 : "_bytes" + std::to_string(c.keep));
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
}

// Returns the first lines of a text with their line ends. For "a\r\nb\r\nc" and 2 lines, the
// position moves from 0 to 3 to 6 and the result is "a\r\nb\r\n". With fewer line ends than asked
// for, the whole text comes back, which the caller's size check then rejects.
std::string FirstLines(const gamedata::TBytes& bytes, std::size_t lines) {
  const std::string text(bytes.begin(), bytes.end());
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    at = text.find("\r\n", at);
    if (at == std::string::npos)
      return text;
    at += 2;
  }
  return text.substr(0, at);
}

// The demo data set, written once: each case copies it and rewrites the picture
// archive, which holds every table.
class DamagedStartUpData : public StartUpTest, public ::testing::WithParamInterface<TDamageCase> {
protected:
  // gtest runs this once before the first case, so the costly building of the data is not repeated
  // for each entry of the table.
  static void SetUpTestSuite() {
    s_data = new gamedata::TDataSet;
    gamedata::AddResourceDefaults(*s_data);
    gamedata::AddEditorTexts(*s_data);
    gamedata::AddTileSprites(*s_data);
    gamedata::AddGameTables(*s_data);
    gamedata::AddHeroTables(*s_data);
    gamedata::AddObjectCatalogue(*s_data);
    gamedata::AddObjectTables(*s_data);
    s_folder = new qvtest::TTempDir;
    s_data->Write(s_folder->Path());
  }
  static void TearDownTestSuite() {
    delete s_folder;
    delete s_data;
  }

  // Shared by all cases and not changed after the set-up. A case alters its own copy of the
  // archive and its own folder.
  static gamedata::TDataSet* s_data;
  static qvtest::TTempDir* s_folder;
  // Belongs to one case, as gtest builds a new fixture for each parameter. It is destroyed after
  // TearDown has run, so the archives in it are closed by then.
  qvtest::TTempDir m_dir;
};

gamedata::TDataSet* DamagedStartUpData::s_data = nullptr;
qvtest::TTempDir* DamagedStartUpData::s_folder = nullptr;

TEST_P(DamagedStartUpData, OnlyTheLoaderOfTheDamagedTableFails) {
  const TDamageCase& c = GetParam();
  for (const auto& file : std::filesystem::directory_iterator(s_folder->Path()))
    std::filesystem::copy_file(file.path(), m_dir.File(file.path().filename().string()));
  // Copied by value, so the damage stays out of the shared data set and the next case starts from
  // whole tables.
  gamedata::TLodWriter bitmaps = s_data->Bitmaps();
  const gamedata::TBytes* original = bitmaps.Find(c.member);
  // Catches a misspelt member name in the case table, which would otherwise damage nothing.
  ASSERT_NE(original, nullptr) << c.member;
  if (c.change == TChange::Remove) {
    bitmaps.Remove(c.member);
  } else {
    // KeepRows cuts at a line end, while KeepBytes may cut in the middle of a row. A byte count
    // must not exceed the size of the member, since it is added to the begin iterator.
    gamedata::TBytes damaged = c.change == TChange::KeepRows ? gamedata::ToBytes(FirstLines(*original, c.keep))
                                                             : gamedata::TBytes(original->begin(), original->begin() + std::ptrdiff_t(c.keep));
    // Must come before the Add below, while the original is still there to compare with.
    ASSERT_LT(damaged.size(), original->size()) << "the case must cut something off";
    bitmaps.Add(c.member, damaged, true, 2);
  }
  // Done after the files were copied, so that the damaged archive is the one that stays in the
  // folder.
  bitmaps.Write(m_dir.File("ztbitmap.lod"));

  qvtest::TMessageRecorder boxes;
  SetDataDirectory((m_dir.Path() + "/").c_str());
  ASSERT_TRUE(OpenArchives(true, true, nullptr));
  // A removed resource must raise with an empty text. For a shortened one the text is left
  // unchecked.
  const std::vector<TResult> results = RunStartUp(c.change == TChange::Remove);
  const std::vector<TStep> steps = StartUpSteps();
  // Starts as true when no loader is meant to fail. Otherwise it turns true once the named loader
  // is met, so a misspelt loader name in a case cannot go unnoticed.
  bool failingSeen = c.failing == nullptr;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    const bool failing = c.failing && std::string(steps[i].name) == c.failing;
    failingSeen = failingSeen || failing;
    // Steps after the failing one must still succeed, which shows that the damage to one table
    // does not spread to the other loaders.
    EXPECT_EQ(results[i], failing ? c.result : TResult::Ok)
        << steps[i].name << " " << ResultName(results[i]);
  }
  // Streaming the name is fine for a null pointer case too: the message is built only on failure,
  // and failingSeen is true from the start when failing is null.
  EXPECT_TRUE(failingSeen) << c.failing;
  // Cases without a probe hold an empty function, and calling one would throw.
  if (c.probe) {
    EXPECT_EQ(c.probe(), "") << "a refused table reads as empty";
  }
  // Only a missing resource is reported; a short one is refused quietly.
  EXPECT_EQ(!boxes.texts.empty(), c.change == TChange::Remove);
}

// The probes capture nothing and read the global tables when they are called, after the loaders
// have run, not when this list is built.
std::vector<TDamageCase> DamageCases() {
  const TResult raised = TResult::Raised, refused = TResult::False;
  auto className = [] { return ObjectClassTraits[98].name; };
  // Joins two texts, so the probe is empty only if both the colour names and the labels built from
  // them were cleared.
  auto colorName = [] { return PlayerColorNames[0] + PlayerLabels[0]; };
  auto creatureName = [] { return CreatureTraits[0].singular; };
  auto artifactName = [] { return ArtifactTraits[7].name; };
  auto spellName = [] { return SpellTraits[15].name; };
  auto skillName = [] { return SecondarySkillTraits[0].name; };
  auto classTraitName = [] { return HeroClassTraits[0].name; };
  auto heroTraitName = [] { return HeroTraits[0].name; };
  auto directionName = [] { return DirectionNames[0]; };
  auto resourceName = [] { return ResourceTypeNames[0]; };
  auto townName = [] { return TownTypeTraitsTable()[0].name; };
  // Where one loader reads several resources, each has its own cases with the same loader and
  // probe: a bad artslots.txt must empty the artifact names too. The ArrayTxt.txt cuts mark the
  // exact limit: 16 rows succeed and 15 fail, so the ninth name is in row 16 and the heading in
  // row 7, which a cut to 6 rows removes.
  return {
      {"objnames.txt", TChange::Remove, 0, "LoadObjectClassTraits", raised, className},
      {"objnames.txt", TChange::KeepRows, 231, "LoadObjectClassTraits", raised, className},
      {"restypes.txt", TChange::Remove, 0, "LoadResourceTypeNames", raised, resourceName},
      {"restypes.txt", TChange::KeepRows, 7, "LoadResourceTypeNames", raised, resourceName},
      {"plcolors.txt", TChange::Remove, 0, "LoadPlayerColorNames", raised, colorName},
      {"plcolors.txt", TChange::KeepRows, 7, "LoadPlayerColorNames", raised, colorName},
      {"crtrait0.txt", TChange::Remove, 0, "LoadCreatureTraits", refused, creatureName},
      {"crtrait0.txt", TChange::KeepRows, 184, "LoadCreatureTraits", refused, creatureName},
      {"crtrait0.txt", TChange::KeepBytes, 3000, "LoadCreatureTraits", refused, creatureName},
      {"artraits.txt", TChange::Remove, 0, "LoadArtifactTraits", refused, artifactName},
      {"artraits.txt", TChange::KeepRows, 145, "LoadArtifactTraits", refused, artifactName},
      {"artslots.txt", TChange::Remove, 0, "LoadArtifactTraits", refused, artifactName},
      {"artslots.txt", TChange::KeepRows, 18, "LoadArtifactTraits", refused, artifactName},
      {"sptraits.txt", TChange::Remove, 0, "LoadSpellTraits", refused, spellName},
      {"sptraits.txt", TChange::KeepRows, 91, "LoadSpellTraits", refused, spellName},
      {"sstraits.txt", TChange::Remove, 0, "LoadSecondarySkillTraits", refused, skillName},
      {"sstraits.txt", TChange::KeepRows, 29, "LoadSecondarySkillTraits", refused, skillName},
      {"hctraits.txt", TChange::Remove, 0, "LoadHeroClassTraits", refused, classTraitName},
      {"hctraits.txt", TChange::KeepRows, 19, "LoadHeroClassTraits", refused, classTraitName},
      {"hotraits.txt", TChange::Remove, 0, "LoadHeroTraits", refused, heroTraitName},
      {"hotraits.txt", TChange::KeepRows, 157, "LoadHeroTraits", refused, heroTraitName},
      {"ZEObjts.txt", TChange::Remove, 0, "LoadEditorObjectTypes", raised, nullptr},
      {"ZEObjts.txt", TChange::KeepRows, 300, "LoadEditorObjectTypes", raised, nullptr},
      {"ZEObjts.txt", TChange::KeepBytes, 0, "LoadEditorObjectTypes", raised, nullptr},
      {"heroes.txt", TChange::Remove, 0, "InitHeroTables", raised, nullptr},
      {"heroes.txt", TChange::KeepRows, 19, "InitHeroTables", raised, nullptr},
      {"HeroBios.txt", TChange::Remove, 0, "InitHeroTables", raised, nullptr},
      {"HeroBios.txt", TChange::KeepRows, 155, "InitHeroTables", raised, nullptr},
      {"priskill.txt", TChange::Remove, 0, "InitHeroTables", raised, [] { return PrimarySkillNames[0]; }},
      {"priskill.txt", TChange::KeepRows, 3, "InitHeroTables", raised, [] { return PrimarySkillNames[0]; }},
      {"skilllev.txt", TChange::Remove, 0, "InitHeroTables", raised, [] { return SkillLevelNames[0]; }},
      {"skilllev.txt", TChange::KeepRows, 2, "InitHeroTables", raised, [] { return SkillLevelNames[0]; }},
      {"towntype.txt", TChange::Remove, 0, "LoadTownTypeTexts", raised, townName},
      {"towntype.txt", TChange::KeepRows, 8, "LoadTownTypeTexts", raised, townName},
      {"bldgneut.txt", TChange::Remove, 0, "LoadTownTypeTexts", raised, townName},
      {"bldgspec.txt", TChange::Remove, 0, "LoadTownTypeTexts", raised, townName},
      {"dwelling.txt", TChange::Remove, 0, "LoadTownTypeTexts", raised, townName},
      {"crgenerc.txt", TChange::Remove, 0, "LoadTownTypeTexts", raised, townName},
      {"crgenerc.txt", TChange::KeepRows, 13, "LoadTownTypeTexts", raised, townName},
      {"ArrayTxt.txt", TChange::Remove, 0, "LoadDirectionNames", raised, directionName},
      {"ArrayTxt.txt", TChange::KeepRows, 15, "LoadDirectionNames", raised, directionName},
      {"ArrayTxt.txt", TChange::KeepRows, 6, "LoadDirectionNames", raised, directionName},
      // The nine names right after the heading are enough.
      {"ArrayTxt.txt", TChange::KeepRows, 16, nullptr, TResult::Ok, nullptr},
  };
}

// Makes one test per entry of the table, so a failure names the resource and the cut and does not
// stop the other cases.
INSTANTIATE_TEST_SUITE_P(OneResourceAtATime, DamagedStartUpData, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace

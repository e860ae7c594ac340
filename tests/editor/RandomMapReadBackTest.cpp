// The random map generator's own file read by the map reader, on the demo data: the
// map opens as the generator built it, saves stably and passes the editor's checks.
#include "EditorDemoData.h"

#include "Editor/MapValidation.h"
#include "Editor/rmg/AbstractGenerator.h"
#include "Editor/rmg/GeneratorObjects.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "Libraries/ResourceManager/StreamBufFile.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "model/MapHeader.h"
#include "model/MapLevel.h"
#include "model/ObjectType.h"
#include "model/Quest.h"
#include "model/SeersHut.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The demo data's obstacles and catalogue with one template of its table, changed by the test.
class TOneTemplateTables : public t_generator_tables {
public:
  explicit TOneTemplateTables(t_generator_tables& demo) : demo(demo) {}
  void load_object_types(TObjectTypeList& list) override { demo.load_object_types(list); }
  bool load_obstacle_rows(TTableRows& rows) override { return demo.load_obstacle_rows(rows); }
  bool load_template_rows(TTableRows& rows) override {
    rows = templates;
    return true;
  }
  t_generator_tables& demo;
  TTableRows templates;
};

std::uint32_t readBackSeed = 0;
std::uint32_t ReadBackClock() { return readBackSeed; }

// Records keyed by position and def name: the type record, then the object's data.
using TRecords = std::map<std::tuple<int, int, int, std::string>, std::multiset<std::string>>;

std::string TypeBytes(const TObjectType& type) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  WriteObjectType(out, type);
  out.Flush();
  return buffer.str();
}

TRecords GeneratorRecords(const type_random_map_generator& gen, int format) {
  TRecords records;
  for (const auto& o : gen.objects()) {
    std::stringbuf buffer;
    ResourceManager::TStreamBufFile file(&buffer);
    t_file_writer writer(file);
    o->write(writer, format);
    // Past the record's position, type index and reserved bytes.
    records[{o->x, o->y, o->level, o->get_template().type().GetDefName()}].insert(
        TypeBytes(o->get_template().type()) + buffer.str().substr(12));
  }
  return records;
}

TRecords MapRecords(const TGameMap& map) {
  TRecords records;
  for (int level = 0; level < (map.HasUnderground() ? 2 : 1); ++level) {
    const TMapLevel& l = map.GetLevel(level);
    for (int i = l.GetFirstObject(); i != 0; i = l.GetNextObject(i)) {
      const TGameObject& o = *l.GetObject(i);
      int x = 0, y = 0;
      l.GetObjectPosition(i, x, y);
      std::stringbuf buffer;
      TRawOStream out(&buffer);
      o.WriteToStream(out, map.GetFormat());
      out.Flush();
      records[{x, y, level, o.GetObjectType().GetDefName()}].insert(TypeBytes(o.GetObjectType()) + buffer.str());
    }
  }
  return records;
}

class RandomMapReadBackTest : public TArchiveShapesTest {};

// Each demo template, its connections border-guarded and its treasure rich enough for
// quests, with demo creatures strong enough to guard: monsters, key tents and border
// guards, seer's huts, prisons, boxes, gates and monoliths all come through the reader,
// and through a text export and import.
TEST_F(RandomMapReadBackTest, GeneratedMapsReadAsTheGeneratorWroteThem) {
  TOneTemplateTables tables(get_generator_tables());
  TTableRows demo;
  ASSERT_TRUE(tables.demo.load_template_rows(demo));
  std::vector<TTableRows> templates;
  for (std::size_t r = 3; r < demo.size(); ++r) {
    if (demo[r].empty() || demo[r][0].empty()) continue;
    if (demo[r][0][0] != ' ')
      templates.emplace_back(demo.begin(), demo.begin() + 3);
    ASSERT_FALSE(templates.empty());
    std::vector<std::string> row = demo[r];
    row.resize(85);
    if (!row[76].empty()) row[80] = "x";
    row[67] = "2000";
    row[68] = "20000";
    row[69] = "40";
    templates.back().push_back(row);
  }
  ASSERT_EQ(templates.size(), 5u);

  // Put back on every way out.
  struct TRestore {
    decltype(CreatureTraits) creatures = CreatureTraits;
    ~TRestore() {
      set_generator_clock(nullptr);
      set_generator_tables(nullptr);
      CreatureTraits = creatures;
    }
  } restore;
  for (TCreatureTraits& t : CreatureTraits) {
    const int level = t.level < 0 ? 0 : t.level;
    t.values1[8] = 20 * (level + 1) * (level + 1);  // fight value
  }
  set_generator_tables(&tables);
  set_generator_clock(ReadBackClock);
  struct TCase {
    int size, levels, humans, computers, water, monsters, format;
    std::uint32_t seed;
  } cases[] = {{36, 1, 2, 0, 0, 0, 2, 7000}, {36, 2, 1, 1, 1, 1, 0, 7131}, {72, 2, 2, 2, 1, 1, 1, 7000},
               {72, 1, 4, 0, 2, -1, 2, 7262}, {72, 2, 1, 3, 0, 1, 0, 7000}, {72, 1, 3, 3, 0, 0, 1, 7000}};
  std::set<int> classes;
  for (const TTableRows& rows : templates)
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << rows[3][0] << " " << c.size << "x" << c.levels << " players " << c.humans
                                      << "+" << c.computers << " water " << c.water << " monsters " << c.monsters
                                      << " format " << c.format << " seed " << c.seed);
      tables.templates = rows;
      readBackSeed = c.seed;
      type_random_map_generator gen(c.size, c.size, c.levels, c.humans, 2, c.computers, 8, c.water, c.monsters + 3,
                                    nullptr, c.format);
      if (!gen.generate())
        continue;  // the template does not take these players
      std::stringbuf written;
      ResourceManager::TStreamBufFile file(&written);
      ASSERT_TRUE(gen.write_map(file));
      const std::string bytes = written.str();
      int code = 0;
      std::memcpy(&code, bytes.data(), 4);
      ASSERT_EQ(code, GetFormatCode(c.format));
      const TGameMap map = MapFromBytes(bytes.substr(4), c.format);

      type_random_map& grid = gen.grid();
      ASSERT_EQ(map.HasUnderground(), c.levels == 2);
      for (int level = 0; level < c.levels; ++level)
        for (int y = 0; y < c.size; ++y)
          for (int x = 0; x < c.size; ++x) {
            const type_tile& g = grid.get_tile(x, y, level);
            const TMapTile& t = map.GetLevel(level).GetTile(x, y);
            ASSERT_EQ(std::make_tuple(t.GetTerrain(), t.GetTerrainFrame(), t.GetRiverType(), t.GetRoadType()),
                      std::make_tuple(g.terrain(), g.terrain_picture(), g.river_type(), g.road_type()))
                << x << "," << y << "," << level;
            if (g.river_type()) {
              ASSERT_EQ(t.GetRiverFrame(), g.river_picture()) << x << "," << y << "," << level;
            }
            if (g.road_type()) {
              ASSERT_EQ(t.GetRoadFrame(), g.road_picture()) << x << "," << y << "," << level;
            }
          }
      EXPECT_TRUE(GeneratorRecords(gen, c.format) == MapRecords(map)) << "objects read otherwise than written";

      // Every hero of the edition is offered for hire but those kept from random maps and
      // those a prison holds; the artifacts allowed are a new map's.
      std::set<int> prisoners;
      for (const auto& o : gen.objects())
        if (const auto* hero = dynamic_cast<const type_hero*>(o.get())) prisoners.insert(hero->hero);
      std::stringbuf body(bytes.substr(4));
      TRawIStream in(&body);
      const TMapHeader header(in, code);
      for (int h = 0; h < (c.format == 0 ? 128 : HeroCount); ++h) {
        const THeroTraits& t = HeroTraits[h];
        const bool exists = (c.format == 0 ? t.existsInFormat0 : t.existsInFormat1) != 0;
        EXPECT_EQ(header.heroesForHire[h], exists && !t.withheldByDefault && !prisoners.count(h)) << "hero " << h;
      }
      EXPECT_EQ(map.GetAllowedArtifacts(), TGameMap(nullptr, c.format, 0, false).GetAllowedArtifacts());
      for (const auto& o : gen.objects()) classes.insert(o->object_class());

      // A hut asks for an artifact that lies on the map; a border guard's tent stands there too.
      std::set<int> artifacts, tents, guards;
      for (const auto& o : gen.objects()) {
        if (o->object_class() == 5) artifacts.insert(o->get_template().subclass());
        if (o->object_class() == 10) tents.insert(o->get_template().subclass());
        if (o->object_class() == 9) guards.insert(o->get_template().subclass());
      }
      EXPECT_EQ(guards, tents);
      for (int level = 0; level < c.levels; ++level) {
        const TMapLevel& l = map.GetLevel(level);
        for (int i = l.GetFirstObject(); i != 0; i = l.GetNextObject(i))
          if (const auto* hut = dynamic_cast<const TSeersHut*>(l.GetObject(i))) {
            const auto* quest = dynamic_cast<const TQuestBringArtifacts*>(hut->GetQuest());
            ASSERT_NE(quest, nullptr);
            for (int artifact : quest->GetArtifacts()) EXPECT_TRUE(artifacts.count(artifact)) << artifact;
          }
      }

      const std::string saved = MapBytes(map);
      EXPECT_TRUE(MapBytes(MapFromBytes(saved, c.format)) == saved) << "a second save differs";
      // A map maker exports the texts to edit them: taken back unchanged, they change nothing.
      TGameMap imported = map;
      ImportTextsOf(map, imported);
      EXPECT_TRUE(MapBytes(imported) == saved) << "the texts read back otherwise than exported";
      EXPECT_EQ(TMapValidationFunc(map).Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
    }
  for (int c : {5, 6, 9, 10, 54, 62, 83, 87, 93, 103}) EXPECT_TRUE(classes.count(c)) << "no object of class " << c;
}

}  // namespace

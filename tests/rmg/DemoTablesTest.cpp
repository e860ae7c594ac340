// The demo data set's template and obstacle tables read as the generator reads them.
#include "Editor/rmg/RandomMapGenerator.h"
#include "Editor/rmg/Templates.h"
#include "RmgWorld.h"
#include "foundation/tables/GameTables.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "foundation/tables/TableResources.h"
#include <gtest/gtest.h>

using namespace ResourceManager;

namespace {

TEST(DemoTables, TemplatesQualifyForEverySizeAndObstacleRowsAreComplete) {
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  t_open_errors code = -1;
  ASSERT_TRUE(OpenArchives(true, true, &code));
  TTableRows templates, obstacles;
  ASSERT_TRUE(AcquireTableRows("rmg.txt", templates));
  ASSERT_TRUE(AcquireTableRows("rand_trn.txt", obstacles));
  CloseArchives();
  for (int size : {36, 72, 108, 144})
    for (int levels : {1, 2}) {
      t_template_request request;
      request.width = request.height = size;
      request.levels = levels;
      request.humans = 2;
      request.computers = 0;
      EXPECT_FALSE(parse_templates(templates, request).empty()) << size << " " << levels;
    }
  ASSERT_GT(obstacles.size(), 3u);
  const std::size_t n = obstacles.size() - 3;
  for (std::size_t r = 3; r < obstacles.size(); ++r) EXPECT_EQ(obstacles[r].size(), 16 + 2 * n);
}

} // namespace

namespace {

// The whole generator on the demo data set, through the resource library.
TEST(DemoTables, GeneratesAMapFromTheDemoDataSet) {
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  t_open_errors code = -1;
  ASSERT_TRUE(OpenArchives(true, true, &code));
  LoadObjectClassTraits();
  ASSERT_TRUE(LoadCreatureTraits());
  ASSERT_TRUE(LoadArtifactTraits());
  ASSERT_TRUE(LoadSpellTraits());
  UseArchiveObjectShapes();
  {
    type_random_map_parameters parameters(72, 72, 2);
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
    EXPECT_GT(file.bytes.size(), 72u * 72 * 2 * 7);
  }
  SetObjectShapeSource(nullptr);
  ResetDefNameTable();
  ResetGameTables();
  CloseArchives();
}

}  // namespace

#include "EditorDemoData.h"

#include "Editor/MapPainting.h"
#include "Editor/MapEditorApp.h"
#include "foundation/tables/TileSprites.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/ObjectType.h"

void TDemoDataTest::SetUp() {
  TEditorTest::SetUp();

  {
    ResourceManager::SetDataDirectory(QV_BIN_DIR "/Data/");
    ResourceManager::t_open_errors errors = 0;
    ASSERT_TRUE(ResourceManager::OpenArchives(true, true, &errors));
    ResourceManager::SetPixelFormat(0x7C00, 0x3E0, 0x1F);
    LoadEditorTextTable();
    LoadGameTables();
  }
  SeedRand(1);
}

void TDemoDataTest::TearDown() {
  // Every sprite reference goes back before the archives close.
  ReleaseObjectSpriteCaches();
  ReleaseTileSprites();
  ResourceManager::CloseArchives();
  TEditorTest::TearDown();
}

void TArchiveShapesTest::SetUp() {
  TDemoDataTest::SetUp();
  TMapDoc::SetAutosaveInterval(0);
  // Model tests before this one may have put their own factory in.
  if (!dynamic_cast<TTheObjectFactory*>(TGameMap::GetObjectFactory()))
    ownFactory.emplace();
  // The catalogue is loaded again both ways, with shapes and without.
  ResetDefNameTable();
  UseArchiveObjectShapes();
  LoadEditorObjectTypes();
}

void TArchiveShapesTest::TearDown() {
  SetObjectShapeSource(nullptr);
  ResetDefNameTable();
  LoadEditorObjectTypes();
  TDemoDataTest::TearDown();
}

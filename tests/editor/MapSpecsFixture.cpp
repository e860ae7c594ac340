#include "MapSpecsFixture.h"

#include "Libraries/ResourceManager/Resource.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "tools/gamedata/EditorTexts.h"
#include "Editor/MapPainting.h"
#include "model/MapFile.h"
#include "foundation/tables/TileSprites.h"

#include <span>
#include <string>

void TMapSpecsFixture::SetUp() {
  ModelTest::SetUp();
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  FillArtifactsAndSpells();
  // Maps written by these tests need no object templates from the data.
  SetMapObjectTemplates(TObjectTypeList());
}

void TMapSpecsFixture::TearDown() {
  ResetMapObjectTemplates();
  TModalScript::Stop();
  // Sprites an earlier test left in the tile and object caches go before the cache.
  ReleaseObjectSpriteCaches();
  ReleaseTileSprites();
  ResourceManager::ClearResourceCache();
  ModelTest::TearDown();
}

void TMapSpecsFixture::Choose(CDialog& dialog, int id, int item) {
  dialog.GetDlgItemAs<CListBox>(id)->SetCurSel(item);
  dialog.OnChildNotify(id, TNotifyInfo{LBN_SELCHANGE});
}

void TMapSpecsFixture::ChooseCombo(CDialog& dialog, int id, int item) {
  dialog.GetDlgItemAs<CComboBox>(id)->SetCurSel(item);
  dialog.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
}

TGameMap TMapSpecsFixture::PopulatedMap(int format) {
  TGameMap map = LandMap(format);
  Add(map, Town(), 4, 4, 0);
  Add(map, Town(1), 12, 4, 1);
  Add(map, Hero(), 20, 10, 0);
  Add(map, Monster(), 25, 20);
  return map;
}

// Artifacts 3..19 and every fourth one above are of the ordinary classes; the
// spells have levels 1..5 in turn and a school, but spell 57 is excluded.
void TMapSpecsFixture::FillArtifactsAndSpells() {
  for (int a = 0; a < ArtifactCount; ++a) {
    ArtifactTraits[a].name = "Artifact " + std::to_string(1000 + a);
    ArtifactTraits[a].classBit = (a >= 3 && a < 20) || (a >= 20 && a % 4 == 0) ? 2 << (a % 4) : 1;
    ArtifactTraits[a].hidden = a >= 141 ? 1 : 0;
  }
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell " + std::to_string(100 + s);
    SpellTraits[s].level = 1 + s % 5;
    SpellTraits[s].schools = s < 70 ? 8 : 0;
    SpellTraits[s].flags = s == 57 ? 0x2000 : 0;
  }
}

/*
 * Fixture code for the hero editor tests. Setup fills the global game tables with made-up but
 * predictable names and values, so a test can work out the expected text from an index. Teardown
 * undoes this and empties the sprite and resource caches. The remaining helpers run code inside a
 * modal owner dialog and put small portrait pictures into the resource cache, where they are found
 * by name.
 */
#include "HeroEditorTest.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ModalScript.h"
#include "tools/gamedata/EditorTexts.h"
#include "Editor/MapPainting.h"
#include "foundation/tables/TileSprites.h"

#include <QVBoxLayout>

#include <span>
#include <string>

namespace {

// An owner dialog with the placeholder child editors go over.
class TOwnerDlg : public CDialog {
protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    // The placeholder needs this exact id, since it marks the place that child editors go over.
    placeholder.Create(this, ChildEditorPlaceholderId);
    layout->addWidget(placeholder.GetWidget());
  }

private:
  CStatic placeholder;
};

} // namespace

void HeroEditorTest::SetUp() {
  ModelTest::SetUp();
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  for (int a = 0; a < ArtifactCount; ++a) {
    TArtifactTraits& t = ArtifactTraits[a];
    t.name = "Art" + std::to_string(1000 + a);
    // Slot kinds cycle through 1 to 6: artifact 8 becomes "Art1008" with kind 3. Starting the
    // names at 1000 keeps their digits equal in number, so text order follows index order.
    t.slotKind = 1 + a % 6;
    t.classBit = 2;
  }
  // These exceptions must come after the loop, which would overwrite them. Artifact 71, for
  // example, gets 6 from the loop and 7 here.
  ArtifactTraits[0].slotKind = 14;
  ArtifactTraits[1].slotKind = 0;
  ArtifactTraits[RingArtifact].slotKind = 9;
  ArtifactTraits[PairArtifact].slotKind = 7;
  ArtifactTraits[UnwearableArtifact].slotKind = 0;
  ArtifactTraits[Combination].slotKind = 2;
  ArtifactTraits[71].slotKind = 7;
  ArtifactTraits[123].slotKind = 3;
  ArtifactTraits[Classless].classBit = 1;
  for (int s = 0; s < ArtifactSlotCount; ++s)
    ArtifactSlots[s].name = "Pos" + std::to_string(100 + s);
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell" + std::to_string(100 + s);
    // Levels cycle through 1 to 5, so spell 57 has level 3.
    SpellTraits[s].level = 1 + s % 5;
    SpellTraits[s].schools = 8;
  }
  SpellTraits[57].flags |= 1u << 13;
  SpellTraits[3].schools = 0;
  for (int s = 0; s < SecondarySkillCount; ++s)
    SecondarySkillNames[s] = "Skill" + std::to_string(100 + s);
  SkillLevelNames = {"Basic", "Advanced", "Expert"};
  PrimarySkillNames = {"Might", "Guard", "Sorcery", "Lore"};
  for (int p = 0; p < PlayerCount; ++p)
    PlayerColorNames[p] = "Colour" + std::to_string(p);
}

void HeroEditorTest::TearDown() {
  TModalScript::Stop();
  // The tables are global, so the values written in SetUp would otherwise reach later tests.
  ResetGameTables();
  // Sprites an earlier test left in the tile and object caches go before the cache.
  ReleaseObjectSpriteCaches();
  ReleaseTileSprites();
  ResourceManager::ClearResourceCache();
  ModelTest::TearDown();
}

void HeroEditorTest::InOwner(const std::function<void(CDialog& owner)>& act) {
  TOwnerDlg owner;
  // The script has to be queued before DoModal, which blocks until the dialog closes. Cancel is
  // pressed after the action so that the loop ends; capturing by reference works because the
  // action runs before this function returns.
  TModalScript::PushDialog([&](CDialog& d) {
    act(d);
    d.PressButton(IDCANCEL);
  });
  owner.DoModal();
}

void HeroEditorTest::AddPortraitPictures() { AddPortraits(HeroPortraitCount); }

std::string HeroEditorTest::AddPortraitPicturesLastDamaged() {
  // Clearing first drops pictures cached earlier, so a good last portrait cannot remain. The count
  // below leaves exactly the last index free for the damaged one.
  ResourceManager::ClearResourceCache();
  AddPortraits(HeroPortraitCount - 1);
  const std::string damaged = HeroPortraitPictureName(HeroPortraitCount - 1);
  // This bitmap is built from a name alone, without size, pixels or palette.
  ResourceManager::AddCachedResource(new ResourceManager::Bitmap816(damaged.c_str()));
  return damaged;
}

void HeroEditorTest::AddPortraits(int count) {
  const ResourceManager::TPalette16 palette;
  for (int i = 0; i < count; ++i) {
    // The first pixel carries the portrait's index, so neighbouring portraits differ; as a byte it
    // would repeat after 256.
    const std::uint8_t pixels[4] = {std::uint8_t(i), 1, 2, 3};
    ResourceManager::AddCachedResource(
        new ResourceManager::Bitmap816(HeroPortraitPictureName(i).c_str(), 2, 2, pixels, palette));
  }
}

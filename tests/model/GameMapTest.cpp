/*
 * Exercises the map as a value: copies share levels, specs, statistics and objects until a mutable
 * getter or a setter splits off the part concerned. Other tests follow objects through their
 * slots, which are numbered per level from 1 with 0 meaning none, and through removal with or
 * without a client to notify. Raising the format must renumber hero 4 in the object, in the record
 * of used heroes and in the statistics alike. The last test sends objects through the clipboard
 * record and back.
 */
#include "TestObjects.h"

#include <sstream>
#include <typeinfo>

#include "foundation/tables/GameTables.h"

namespace {

class GameMapTest : public ModelTest {};

TEST_F(GameMapTest, CopiesShareUntilAPartChanges) {
  TGameMap map(&client, 2, 0, true);
  EXPECT_TRUE(map.GetLevel(0).SharesTilesWith(map.GetLevel(1))) << "two levels, one block";
  TGameMap copy = map;
  EXPECT_TRUE(copy.SharesStorageWith(map));

  // Level 1 shares its tiles with level 0 of the same map as well as with the original, so this
  // write must part it from both.
  copy.GetMutableLevel(1).GetMutableTile(3, 3).SetTerrain(9);
  EXPECT_EQ(copy.GetLevel(1).GetTile(3, 3).GetTerrain(), 9);
  EXPECT_EQ(copy.GetLevel(0).GetTile(3, 3).GetTerrain(), WaterTerrain);
  EXPECT_EQ(map.GetLevel(1).GetTile(3, 3).GetTerrain(), WaterTerrain);
  EXPECT_TRUE(copy.SharesLevelWith(map, 0));
  EXPECT_FALSE(copy.SharesLevelWith(map, 1));
  EXPECT_TRUE(copy.SharesSpecsWith(map));

  TGameMap renamed = map;
  renamed.SetName("Copy");
  EXPECT_EQ(map.GetName(), "");
  EXPECT_EQ(renamed.GetName(), "Copy");
  EXPECT_FALSE(renamed.SharesSpecsWith(map));
  EXPECT_TRUE(renamed.SharesLevelWith(map, 0));
  EXPECT_TRUE(renamed.SharesLevelWith(map, 1));
  EXPECT_TRUE(renamed.SharesStatisticsWith(map));
}

TEST_F(GameMapTest, UnchangedHeroPrototypeLeavesTheMapUntouched) {
  TGameMap map(&client, 2, 0, false);
  TGameMap copy = map;
  // A copy of the stored prototype is set back first: an equal value must not split the storage.
  // With 500 experience it differs, and the specs part.
  THeroPrototype same = map.GetHeroPrototype(7);
  copy.SetHeroPrototype(7, same);
  EXPECT_TRUE(copy.SharesStorageWith(map));
  same.SetExperience(500);
  copy.SetHeroPrototype(7, same);
  EXPECT_FALSE(copy.SharesSpecsWith(map));
  EXPECT_EQ(copy.GetHeroPrototype(7).GetExperience(), 500);
  EXPECT_EQ(map.GetHeroPrototype(7).GetExperience(), 0);
  // Prototype 8 still uses the body of the global table after the specs were split for number 7.
  EXPECT_TRUE(copy.GetHeroPrototype(8).SharesBodyWith(HeroPrototypes[8]));
}

TEST_F(GameMapTest, NewMapDefaults) {
  TGameMap map(nullptr, 0, 1, false);
  EXPECT_EQ(map.GetSize(), 72);
  EXPECT_EQ(map.GetDifficulty(), 1);
  EXPECT_FALSE(map.GetTeams().teamsOn);
  EXPECT_EQ(map.GetTeams().teamCount, 2);
  EXPECT_TRUE(map.GetAllowedArtifacts()[129]);
  EXPECT_TRUE(map.GetAllowedArtifacts()[127]);
  EXPECT_TRUE(map.GetAllowedArtifacts()[128]);
  EXPECT_FALSE(map.GetAllowedArtifacts()[31]);
  // Despite the getter's name, a set bit bars the hero: 130 does not exist in format 0 and 150 is
  // withheld, while hero 4 is free to use.
  EXPECT_TRUE(map.GetAllowedHeroes()[130]) << "absent from format 0";
  EXPECT_FALSE(map.GetAllowedHeroes()[4]);
  EXPECT_TRUE(map.GetAllowedHeroes()[150]) << "withheld by default";
  // Format 1 swaps the two: hero 4 is barred and 130 is open.
  TGameMap later(nullptr, 1, 0, false);
  EXPECT_TRUE(later.GetAllowedHeroes()[4]);
  EXPECT_FALSE(later.GetAllowedHeroes()[130]);
}

TEST_F(GameMapTest, RaisingTheFormatConvertsOnceAndRenumbersHeroFour) {
  TGameMap map = LandMap(0);
  const TObjectType hero = Hero(0);
  const int index = map.AddObject(false, factory.CreateNonRandomHero(hero, 1, 4), 5, 5).index;
  ASSERT_EQ(dynamic_cast<const TBasicHero*>(map.FindObject(false, index))->GetHeroId(), 4);
  // The jump from 0 to 2 must leave one consistent answer: 144 replaces 4 in the object, the used
  // set and player 1's ids.
  map.SetFormat(2);
  EXPECT_EQ(map.GetFormat(), 2);
  EXPECT_EQ(dynamic_cast<const TBasicHero*>(map.FindObject(false, index))->GetHeroId(), 144);
  EXPECT_FALSE(map.GetUsedHeroes()[4]);
  EXPECT_TRUE(map.GetUsedHeroes()[144]);
  EXPECT_TRUE(map.PlayerStatistics(1).heroIds->count(144));
  EXPECT_FALSE(map.GetAllowedHeroes()[130]) << "heroes of the newer formats become allowed";
  EXPECT_TRUE(map.GetAllowedHeroes()[4]) << "hero 4 is gone from the newer formats";
  EXPECT_TRUE(map.GetAllowedHeroes()[150]);
}

// Hero 4 is missing from the newer editions wherever it stands: the search reaches the
// underground and the hero standing in a town there.
TEST_F(GameMapTest, RaisingTheFormatRenumbersHeroFourStandingInATownUnderground) {
  TGameMap map = LandMap(0, true);
  // The rock takes slot 1 on the surface and the town slot 1 underground, so a lookup on the wrong
  // level would meet the rock.
  Add(map, Rock(), 5, 5);
  const int town = Add(map, Town(), 10, 10, 3, true);
  auto hero = factory.CreateNonRandomHero(Hero(0), 3, 4);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), true, town);
  map.SetFormat(1);
  const auto* held = dynamic_cast<const TTown*>(map.FindObject(true, town))->GetHeldHero();
  EXPECT_EQ(dynamic_cast<const TBasicHero*>(held)->GetHeroId(), 144);
  EXPECT_FALSE(map.GetUsedHeroes()[4]);
  EXPECT_TRUE(map.GetUsedHeroes()[144]);
  EXPECT_EQ(*map.PlayerStatistics(3).heroIds, std::set<int>{144});
  // A held hero has no slot of its own, so the index leads to the town.
  EXPECT_EQ(map.GetStatistics().heroIndex->at(144), (TObjectKey{true, town}));
}

TEST_F(GameMapTest, FindObjectOnMissingSlots) {
  TGameMap map = LandMap();
  const int a = Add(map, Rock(), 3, 3);
  const int b = Add(map, Rock(), 4, 3);
  map.RemoveObject(false, a);
  EXPECT_EQ(map.FindObject(false, 0), nullptr);
  EXPECT_EQ(map.FindObject(false, b + 10), nullptr);
  EXPECT_EQ(map.FindObject(false, a), nullptr);
  // Slot b is filled on the surface, so the null comes from the level being absent.
  EXPECT_EQ(map.FindObject(true, b), nullptr) << "no underground level";
  EXPECT_NE(map.FindObject(false, b), nullptr);
}

TEST_F(GameMapTest, RemovingUndergroundTellsTheClientPerObject) {
  TGameMap map = LandMap(2, true);
  for (int x = 2; x < 5; ++x)
    Add(map, Rock(), x, 2, -1, true);
  Add(map, Rock(), 2, 2);
  map.RemoveUnderground();
  EXPECT_FALSE(map.HasUnderground());
  // Four rocks were placed, and the one on the surface must not be reported.
  EXPECT_EQ(client.removed.size(), 3u);
  for (const TObjectKey& key : client.removed)
    EXPECT_TRUE(key.underground);
  EXPECT_NE(map.FindObject(false, 1), nullptr);
  map.AddUnderground();
  EXPECT_TRUE(map.HasUnderground());
  EXPECT_EQ(map.GetLevel(1).GetFirstObject(), 0);
}

TEST_F(GameMapTest, RemovalWithoutAClientIsSafe) {
  TGameMap map(nullptr, 2, 0, false);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x)
      map.GetMutableLevel(0).GetMutableTile(x, y).SetTerrain(2);
  const int index = Add(map, Rock(), 3, 3);
  const TRect rect = map.RemoveObject(false, index);
  EXPECT_EQ(rect, (TRect{3, 3, 1, 1}));
  Add(map, Rock(), 4, 4);
  // The second rock stands in slot 1, freed by the removal above. Lifting takes it off the level,
  // and discarding ends the lift without putting it back.
  map.LiftObject(false, 1);
  map.DiscardLiftedObject(false);
  EXPECT_EQ(map.GetLevel(0).GetFirstObject(), 0);
}

TEST_F(GameMapTest, ChangingAnObjectOfACopyClonesOnlyThatObject) {
  TGameMap map = LandMap();
  const int a = Add(map, Monster(), 3, 3);
  const int b = Add(map, Monster(), 6, 3);
  TGameMap copy = map;
  // Asking for mutable access is enough to clone the object, even though nothing is changed
  // through it.
  ASSERT_NE(copy.GetMutableObject(false, a), nullptr);
  EXPECT_FALSE(copy.GetLevel(0).SharesObjectWith(map.GetLevel(0), a));
  EXPECT_TRUE(copy.GetLevel(0).SharesObjectWith(map.GetLevel(0), b));
  EXPECT_TRUE(copy.GetLevel(0).SharesTilesWith(map.GetLevel(0)));
}

// A map assigned to itself keeps everything, whether its storage is its own alone or
// shared with a copy (the handle used to come out empty and its storage leaked).
TEST_F(GameMapTest, AMapAssignedToItselfKeepsEverything) {
  TGameMap map = LandMap(2, true);
  const int a = Add(map, Monster(), 3, 3);
  map.GetMutableLevel(1).GetMutableTile(3, 3).SetTerrain(9);
  map.SetName("Alone");
  // The first pass compares with an unrelated map, so the storage has one holder; the second takes
  // a real copy.
  for (int shared = 0; shared < 2; ++shared) {
    SCOPED_TRACE(shared ? "shared with a copy" : "held alone");
    const TGameMap copy = shared ? map : TGameMap(LandMap());
    const TGameMap& same = map;
    map = same;
    EXPECT_EQ(map.GetName(), "Alone");
    EXPECT_EQ(map.GetLevel(1).GetTile(3, 3).GetTerrain(), 9);
    ASSERT_NE(map.FindObject(false, a), nullptr);
    EXPECT_EQ(map.FindObject(false, a)->GetObjectClass(), Monster().GetObjectClass());
    EXPECT_EQ(map.SharesStorageWith(copy), shared == 1);
    // Writing after the self-assignment shows that sharing still works: in the second pass the
    // copy must keep the name Alone.
    map.SetName("Changed");
    EXPECT_EQ(copy.GetName(), shared ? "Alone" : "");
    // The next pass starts by expecting this name again.
    map.SetName("Alone");
  }
}

TEST_F(GameMapTest, ClipboardRecordReadsBackThroughTheFactory) {
  // The record holds the newest layout whatever the map's format: it is read with 28.
  for (int format = 0; format < MapFormatCount; ++format) {
    SCOPED_TRACE(format);
    TGameMap map = LandMap(format);
    for (const TObjectType& type : {Monster(), Town(1)}) {
      auto object = map.CreateObject(type, type == Monster() ? -1 : 2);
      std::stringbuf buffer;
      TRawOStream out(&buffer);
      map.WriteObject(out, *object);
      const std::string record = buffer.str();
      TRawIStream in(&buffer);
      auto read = map.ReadObject(in, 28);
      ASSERT_TRUE(read);
      // Bytes left over would mean the reader took a shorter layout than the writer produced.
      EXPECT_EQ(buffer.in_avail(), 0) << "the whole record is read";
      const auto &readBack = *read, &written = *object;  // named: typeid evaluates no expression
      EXPECT_EQ(typeid(readBack), typeid(written));
      EXPECT_EQ(read->GetObjectType(), object->GetObjectType());
      std::stringbuf again;
      TRawOStream rewrite(&again);
      // Writing the object again compares the fields the checks above do not reach.
      map.WriteObject(rewrite, *read);
      EXPECT_TRUE(again.str() == record);
    }
  }
}

}  // namespace

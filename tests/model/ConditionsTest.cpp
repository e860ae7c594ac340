/*
 * Checks two rules of victory and loss conditions: one that names a map object is dropped once
 * that object is gone, and the equivalence functions compare both the kind and the fields.
 * Conditions point at objects by a key of underground flag and slot, so the removal tests place
 * objects first and build the keys from the slots handed back. The map owns its conditions, and a
 * reset shows as a getter returning null. The equivalence test needs no map, because there the
 * keys are plain data.
 */
#include "TestObjects.h"

namespace {

class ConditionsTest : public ModelTest {};

// Conditions are validated again when an object is removed, so most rows first remove an unrelated
// object and then the named one.
TEST_F(ConditionsTest, ConditionsResetWhenTheirObjectGoes) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 4, 4, 0);
  const int other = Add(map, Town(), 8, 4, 0);
  const int monster = Add(map, Monster(), 12, 4);
  const int hero = Add(map, RandomHero(), 14, 4, 1);
  struct TCase {
    const char* name;
    // Each row fills one of the two factories and leaves the other null, which makes an empty
    // std::function that tests false. A factory is needed because the map's setters take ownership
    // of a fresh condition.
    std::function<std::unique_ptr<TVictoryCondition>()> victory;
    std::function<std::unique_ptr<TLossCondition>()> loss;
    int removed;  // slot removed first: the condition must survive it
    int named;    // slot whose removal resets the condition (0: never)
  };
  const TObjectKey townKey{false, town}, monsterKey{false, monster}, heroKey{false, hero};
  // For example, the upgrade town row loses the other town and keeps its condition, then loses the
  // named town and must report null. The grail anywhere row has an empty key, so even a removed
  // town leaves it standing.
  const TCase cases[] = {
      {"capture town", [&] { return std::make_unique<TVCCaptureTown>(false, false, townKey); }, nullptr, other, town},
      {"upgrade town", [&] { return std::make_unique<TVCUpgradeTown>(false, true, townKey, 2, 3); }, nullptr, other, town},
      {"transport artifact", [&] { return std::make_unique<TVCTransportArtifact>(true, false, 5, townKey); }, nullptr, other, town},
      {"grail in a town", [&] { return std::make_unique<TVCBuildHolyGrailStruct>(true, true, townKey); }, nullptr, other, town},
      {"grail anywhere", [&] { return std::make_unique<TVCBuildHolyGrailStruct>(true, true, TObjectKey()); }, nullptr, town, 0},
      {"defeat monster", [&] { return std::make_unique<TVCDefeatMonster>(false, true, monsterKey); }, nullptr, town, monster},
      {"defeat hero", [&] { return std::make_unique<TVCDefeatHero>(false, false, heroKey); }, nullptr, town, hero},
      {"defeat monster on a town", [&] { return std::make_unique<TVCDefeatMonster>(false, true, townKey); }, nullptr, -1, -1},
      {"flag all mines", [&] { return std::make_unique<TVCFlagAllMines>(false, false); }, nullptr, town, 0},
      {"lose town", nullptr, [&] { return std::make_unique<TLCLoseTown>(townKey); }, other, town},
      {"lose hero", nullptr, [&] { return std::make_unique<TLCLoseHero>(heroKey); }, town, hero},
      {"time expires after 0 days", nullptr, [&] { return std::make_unique<TLCTimeExpires>(0); }, town, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy per row keeps the removals out of the next row, where the slots taken above must
    // still be filled.
    TGameMap copy = map;
    if (c.victory)
      copy.SetVictoryCondition(c.victory());
    if (c.loss)
      copy.SetLossCondition(c.loss());
    // The captures are by reference, so each call asks the map as it stands after the latest
    // removal.
    auto present = [&] { return c.victory ? copy.GetVictoryCondition() != nullptr : copy.GetLossCondition() != nullptr; };
    // This case has to leave the loop body early, since -1 is a marker and not a slot to remove.
    if (c.removed < 0) {
      // Wrong class: the next validation (any removal) resets it.
      copy.RemoveObject(false, other);
      EXPECT_FALSE(present());
      continue;
    }
    copy.RemoveObject(false, c.removed);
    EXPECT_TRUE(present());
    // A row with 0 here, such as the one for expiring time, ends with the survival check.
    if (c.named > 0 && c.named != c.removed) {
      copy.RemoveObject(false, c.named);
      EXPECT_FALSE(present());
    }
  }
}

TEST_F(ConditionsTest, DefeatHeroInATownLastsWhileTheTownHoldsAHero) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 4, 4, 2);
  auto hero = map.CreateObject(RandomHero(), 2);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town);
  EXPECT_EQ(map.PlayerStatistics(2).heroes, 1u);
  // The key names the town's slot although the conditions ask for a hero: the hero held there
  // satisfies them.
  map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, town}));
  map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, town}));
  const auto* held = dynamic_cast<const TTown*>(map.FindObject(false, town))->GetHeldHero();
  EXPECT_EQ(map.FindLinkableObject(held->GetIdentifier()), held);
  // The town itself stays in its slot, so only the hero's departure can account for the two
  // resets.
  map.RemoveHeroFromTown(false, town);
  EXPECT_EQ(map.GetVictoryCondition(), nullptr);
  EXPECT_EQ(map.GetLossCondition(), nullptr);
  EXPECT_EQ(map.PlayerStatistics(2).heroes, 0u);
}

TEST_F(ConditionsTest, Equivalence) {
  // Same slot on different levels, so a comparison that ignored the level would take a and b for
  // equal.
  const TObjectKey a{false, 3}, b{true, 3};
  TVCFlagAllMines mines(false, false), minesComputer(false, true);
  TVCDefeatHero hero(false, false, a);
  TVCDefeatMonster monster(false, false, a);
  TVCUpgradeTown upgrade(true, true, a, 1, 2), upgradeOther(true, true, a, 1, 3);
  TVCTransportArtifact transport(true, false, 4, a), transportElsewhere(true, false, 4, b);
  TVCAccumulateResource gold(false, false, 6, 100), wood(false, false, 0, 100);
  TVCAccumulateCreature creature(false, false, 5, 10);
  TVCAquireArtifact artifact(true, false, 3);
  TVCBuildHolyGrailStruct grail(true, true, TObjectKey());
  TVCCaptureTown capture(false, false, a);
  TVCFlagAllCreatureGenerators generators(false, false);
  const TVictoryCondition* all[] = {&mines, &hero, &monster, &upgrade, &transport, &gold, &creature,
                                    &artifact, &grail, &capture, &generators};
  // These are 121 ordered pairs: an object equals itself and nothing else in the list. The hero,
  // monster and capture conditions share flags and key, so the kind alone separates them.
  for (const auto* x : all)
    for (const auto* y : all)
      EXPECT_EQ(VictoryConditionsAreEquivalent(*x, *y), x == y);
  EXPECT_TRUE(VictoryConditionsAreEquivalent(hero, TVCDefeatHero(false, false, a)));
  EXPECT_FALSE(VictoryConditionsAreEquivalent(mines, minesComputer));
  EXPECT_FALSE(VictoryConditionsAreEquivalent(upgrade, upgradeOther));
  EXPECT_FALSE(VictoryConditionsAreEquivalent(transport, transportElsewhere));
  EXPECT_FALSE(VictoryConditionsAreEquivalent(gold, wood));
  // Each field alone tells two conditions of one kind apart: the condition pages note a
  // change by this test.
  const std::pair<std::unique_ptr<TVictoryCondition>, std::unique_ptr<TVictoryCondition>> differing[] = {
      {std::make_unique<TVCFlagAllMines>(true, false), std::make_unique<TVCFlagAllMines>(false, false)},
      {std::make_unique<TVCAccumulateCreature>(false, false, 5, 10), std::make_unique<TVCAccumulateCreature>(false, false, 6, 10)},
      {std::make_unique<TVCAccumulateCreature>(false, false, 5, 10), std::make_unique<TVCAccumulateCreature>(false, false, 5, 11)},
      {std::make_unique<TVCAccumulateResource>(false, false, 6, 100), std::make_unique<TVCAccumulateResource>(false, false, 6, 101)},
      {std::make_unique<TVCUpgradeTown>(false, false, a, 1, 2), std::make_unique<TVCUpgradeTown>(false, false, b, 1, 2)},
      {std::make_unique<TVCUpgradeTown>(false, false, a, 1, 2), std::make_unique<TVCUpgradeTown>(false, false, a, 2, 2)},
      {std::make_unique<TVCBuildHolyGrailStruct>(false, false, a), std::make_unique<TVCBuildHolyGrailStruct>(false, false, b)},
      {std::make_unique<TVCDefeatHero>(false, false, a), std::make_unique<TVCDefeatHero>(false, false, b)},
      {std::make_unique<TVCDefeatMonster>(false, false, a), std::make_unique<TVCDefeatMonster>(false, false, b)},
      {std::make_unique<TVCCaptureTown>(false, false, a), std::make_unique<TVCCaptureTown>(false, false, b)},
      {std::make_unique<TVCTransportArtifact>(false, false, 4, a), std::make_unique<TVCTransportArtifact>(false, false, 5, a)},
      {std::make_unique<TVCAquireArtifact>(false, false, 3), std::make_unique<TVCAquireArtifact>(false, false, 4)},
  };
  // Both orders are tried, so that a one-sided comparison shows.
  for (std::size_t i = 0; i < std::size(differing); ++i) {
    EXPECT_FALSE(VictoryConditionsAreEquivalent(*differing[i].first, *differing[i].second)) << i;
    EXPECT_FALSE(VictoryConditionsAreEquivalent(*differing[i].second, *differing[i].first)) << i;
  }

  TLCLoseTown loseTown(a);
  TLCLoseHero loseHero(a);
  TLCTimeExpires days(7);
  EXPECT_TRUE(LossConditionsAreEquivalent(loseTown, TLCLoseTown(a)));
  EXPECT_FALSE(LossConditionsAreEquivalent(loseTown, TLCLoseTown(b)));
  // Both carry key a, so the difference found is the kind.
  EXPECT_FALSE(LossConditionsAreEquivalent(loseTown, loseHero));
  EXPECT_FALSE(LossConditionsAreEquivalent(loseHero, TLCLoseHero(b)));
  EXPECT_FALSE(LossConditionsAreEquivalent(days, TLCTimeExpires(8)));
  EXPECT_TRUE(LossConditionsAreEquivalent(days, days));
}

}  // namespace

/*
 * Exercises the campaign model in memory: fresh campaigns and the type table, copies that share
 * data until one is changed, prerequisite links between slots, the fitting of starting options to
 * maps, and the cloning and comparing of bonuses and options. Tests build maps with TestMap,
 * change a TCampaign through its setters and read the result back through GetScenario. Setting a
 * map gives a slot its first starting option; replacing the map, clearing a link or removing
 * another slot's map can rewrite it, so the tests set a map before options and fetch the option
 * pointer again after such changes. The random prerequisite test compares the campaign with a
 * simple closure computed here.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "CampaignEditor/campaign/Campaign.h"
#include "CampaignTestSupport.h"
#include "foundation/Random.h"

namespace {

TEST(CampaignModel, NewCampaignOfEveryTypeHasOneEmptyRecordPerSlot) {
  // Indexed by campaign type. Types start at 1, so entry 0 only fills the place.
  const int slotCounts[21] = {0, 3, 4, 3, 7, 4, 3, 3, 4, 4, 4, 4, 3, 8, 4, 5, 4, 4, 4, 12, 4};
  for (int type = 1; type <= 20; ++type) {
    const TCampaign campaign(type);
    ASSERT_EQ(campaign.GetSlotCount(), slotCounts[type]) << type;
    EXPECT_EQ(campaign.GetMusic(), 34);
    EXPECT_EQ(campaign.GetOptionFlag(), 0);
    EXPECT_TRUE(campaign.GetName().empty());
    EXPECT_EQ(GetCampaignTypeInfo(type).regions.size(), static_cast<std::size_t>(slotCounts[type]));
    for (int slot = 0; slot < campaign.GetSlotCount(); ++slot) {
      const TCampaignScenario& s = campaign.GetScenario(slot);
      EXPECT_FALSE(s.HasMap());
      EXPECT_EQ(s.GetChoiceValue(), 1);
      EXPECT_EQ(s.GetRegionColour(), 0);
      EXPECT_EQ(s.GetCrossover(), TScenarioCrossover());
      // The four low flags are set by default. FillScenarioFields clears bit 0, which gives 0x0e,
      // so a crossover that fell back to the default would be noticed.
      EXPECT_EQ(s.GetCrossover().flags.to_ulong(), 0x0fu);
      EXPECT_EQ(s.GetStartingOptions(), nullptr);
      EXPECT_TRUE(s.GetPrerequisites().none());
    }
  }
  // 0 and 21 are the nearest values outside the valid types 1 to 20.
  EXPECT_THROW(TCampaign(0), TRuntimeError);
  EXPECT_THROW(TCampaign(21), TRuntimeError);
  // Every call that takes a slot refuses one outside the type's slots.
  TCampaign three(1);
  // Type 1 has slots 0 to 2, so -1 and 3 lie just outside on either side. IsPrerequisite gets the
  // bad slot once in each position, because both arguments must be checked.
  for (const int slot : {-1, 3}) {
    EXPECT_THROW(three.GetScenario(slot), TRuntimeError);
    EXPECT_THROW(three.GetScenarioForWriting(slot), TRuntimeError);
    EXPECT_THROW(three.GetRegionName(slot), TRuntimeError);
    EXPECT_THROW(three.IsPrerequisite(0, slot), TRuntimeError);
    EXPECT_THROW(three.IsPrerequisite(slot, 0), TRuntimeError);
  }
}

TEST(CampaignModel, CampaignTypeTableNamesItsPictures) {
  for (int type = 1; type <= 20; ++type) {
    const TCampaignTypeInfo& info = GetCampaignTypeInfo(type);
    EXPECT_TRUE(info.backgroundPicture.ends_with("_bg.pcx")) << info.backgroundPicture;
    for (const TCampaignRegionInfo& region : info.regions) {
      EXPECT_GE(region.x, 0);
      EXPECT_GE(region.y, 0);
      EXPECT_LT(region.x, RegionMapWidth);
      EXPECT_LT(region.y, RegionMapHeight);
      // A region has a picture for each of eight colours, 0 to 7, in each of three states; the
      // state shows as a marker inside the file name.
      for (int c = 0; c < 8; ++c) {
        EXPECT_NE(region.AvailablePicture(c).find("_en"), std::string::npos);
        EXPECT_NE(region.SelectedPicture(c).find("_se"), std::string::npos);
        EXPECT_NE(region.EmptyPicture(c).find("_co"), std::string::npos);
      }
    }
  }
  EXPECT_THROW(GetCampaignTypeInfo(-1), TRuntimeError);
  EXPECT_THROW(GetCampaignTypeInfo(21), TRuntimeError);
  // Type 1 has three regions, so slot 3 is the first one past the end. Renaming must refuse it as
  // reading does.
  for (const int slot : {-1, 3})
    EXPECT_THROW(SetCampaignRegionName(1, slot, "Outside"), TRuntimeError);
}

// Sharing works on two levels: campaigns share a body, and within separate bodies the scenarios
// still share theirs. Writing to one scenario must split the campaign bodies and that one
// scenario, and leave the rest shared.
TEST(CampaignModel, CopiesShareUntilChangedOnTwoLevels) {
  TCampaign original(4);
  original.SetName("Original");
  // The chained calls return a reference to the map, and shared_from_this turns it back into an
  // owning pointer, so the map outlives the temporary that TestMap returned. Setting the map also
  // gives slot 0 a bonus choice for player 0, which the last check of this test relies on.
  original.SetScenarioMap(0, TestMap("a.ztm")->Human(0).shared_from_this());
  TCampaign copy = original;
  EXPECT_TRUE(copy.SharesBodyWith(original));

  // Asking for write access is what detaches: the copy gets its own body and its own record for
  // slot 2 before the text is set.
  copy.GetScenarioForWriting(2).SetText("changed");
  EXPECT_FALSE(copy.SharesBodyWith(original));
  EXPECT_EQ(original.GetScenario(2).GetText(), "");
  EXPECT_EQ(copy.GetScenario(2).GetText(), "changed");
  // The other scenarios are still shared, and so is the map.
  EXPECT_TRUE(copy.GetScenario(0).SharesBodyWith(original.GetScenario(0)));
  EXPECT_FALSE(copy.GetScenario(2).SharesBodyWith(original.GetScenario(2)));
  // Compares pointers: both campaigns refer to the same map object, not to equal copies.
  EXPECT_EQ(copy.GetScenario(0).GetMap(), original.GetScenario(0).GetMap());

  copy.SetName("Copy");
  EXPECT_EQ(original.GetName(), "Original");

  // A detached scenario gets its own starting option, not the original's.
  copy.SetScenarioStartingOptions(0, std::make_unique<TScenarioOptionsBonus>(3));
  // Slot 0 was still shared when the copy got its option for player 3, so the setter has to detach
  // the scenario first. Without that the original would show player 3 here instead of 0.
  EXPECT_EQ(dynamic_cast<const TScenarioOptionsBonus*>(original.GetScenario(0).GetStartingOptions())->GetPlayer(), 0);
}

// Sets a scenario's colour, choice value, texts and crossover; returns the crossover.
TScenarioCrossover FillScenarioFields(TCampaignScenario& s) {
  // The values set here differ from those of a new record, such as colour 0, choice value 1 and
  // empty text, so a field that is lost or reset shows up in the checks. The map, the
  // prerequisites and the starting option are left alone; callers set them themselves.
  s.SetRegionColour(5);
  s.SetChoiceValue(3);
  s.SetText("Text");
  s.SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{1, 2, "Before"}));
  s.SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 4, "After"}));
  TScenarioCrossover crossover;
  crossover.flags.reset(0);
  crossover.creatures.set(144);
  crossover.artifacts.set(9);
  s.SetCrossover(crossover);
  return crossover;
}

// A scenario of a copy that is changed becomes its own with every other field as it was.
TEST(CampaignModel, ADetachedScenarioKeepsEveryField) {
  // Detaching copies a whole record, so a field forgotten in that copy would silently fall back to
  // its default. The test fills each field with something recognisable before it copies.
  TCampaign original(4);
  original.SetScenarioMap(0, TestMap("a.ztm")->Human(0).shared_from_this());
  original.SetScenarioMap(1, TestMap("b.ztm")->Human(0).shared_from_this());
  // Gives slot 1 a non-empty prerequisite set, without which the later comparison of prerequisites
  // would prove little. The crossover entry {0, 0} below names the same slot 0, paired with player
  // 0, who is human on b.ztm.
  original.SetPrerequisite(1, 0, true);
  const TScenarioCrossover crossover = FillScenarioFields(original.GetScenarioForWriting(1));
  using TCross = TScenarioOptionsCrossoverScenario;
  original.SetScenarioStartingOptions(1, std::make_unique<TCross>(std::vector<TCross::TEntry>{{0, 0}}));

  // Each change detaches the scenario and sets its field to the value it had.
  const std::function<void(TCampaignScenario&)> changes[] = {
      [](TCampaignScenario& c) { c.SetChoiceValue(3); },
      [&](TCampaignScenario& c) { c.SetCrossover(crossover); },
  };
  // Each round starts from a new copy that still shares everything, so the one change under test
  // is what causes the detaching. A copy reused from the round before would already be detached.
  for (const auto& change : changes) {
    TCampaign copy = original;
    change(copy.GetScenarioForWriting(1));
    const TCampaignScenario& a = original.GetScenario(1);
    const TCampaignScenario& b = copy.GetScenario(1);
    // Stops the round if the two are still one body, since every comparison below would then hold
    // a record against itself.
    ASSERT_FALSE(b.SharesBodyWith(a));
    EXPECT_EQ(b.GetMap(), a.GetMap());
    EXPECT_EQ(b.GetPrerequisites(), a.GetPrerequisites());
    EXPECT_EQ(b.GetRegionColour(), 5);
    EXPECT_EQ(b.GetChoiceValue(), 3);
    EXPECT_EQ(b.GetText(), "Text");
    ASSERT_NE(b.GetPrologue(), nullptr);
    EXPECT_EQ(*b.GetPrologue(), *a.GetPrologue());
    ASSERT_NE(b.GetEpilogue(), nullptr);
    EXPECT_EQ(*b.GetEpilogue(), *a.GetEpilogue());
    EXPECT_EQ(b.GetCrossover(), crossover);
    ASSERT_NE(b.GetStartingOptions(), nullptr);
    // The option must be a clone: another object with equal content. The map, in contrast, stays
    // the same object in both records.
    EXPECT_NE(b.GetStartingOptions(), a.GetStartingOptions());
    EXPECT_TRUE(StartingOptionsAreEquivalent(*b.GetStartingOptions(), *a.GetStartingOptions()));
  }
}

// Prerequisites ---------------------------------------------------------------------

using TRelation = std::array<std::array<bool, MaxCampaignSlots>, MaxCampaignSlots>;

// Warshall's algorithm: r[a][b] means that slot a requires slot b, and i is the slot in between.
// After round i, all paths whose inner slots are at most i are known, which is why i must be the
// outermost loop. With links 2->1 and 1->0, round i = 1 adds 2->0. The relation is passed by
// value, so the caller's direct links stay as they were.
TRelation ReferenceClosure(TRelation r, int n) {
  for (int i = 0; i < n; ++i)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        if (r[a][i] && r[i][b])
          r[a][b] = true;
  return r;
}

// Builds random relations without cycles, enters them link by link and compares each ordered pair
// of slots with the reference. The seed is printed on failure, so that a failing case can be run
// again by itself.
TEST(CampaignPrerequisites, ClosureMatchesReferenceOverAllSlotPairs) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SeedRand(seed);
    const int type = 1 + Rand() % 20;
    TCampaign campaign(type);
    const int n = campaign.GetSlotCount();
    // A random order of the slots; links only go from later to earlier in it, so
    // the relation has no cycle.
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      order[static_cast<std::size_t>(i)] = i;
    // Shuffles the slots by swapping each position i, from the last down to 1, with a random
    // position from 0 to i. Slot numbers then say nothing about the direction of the links, so
    // code that assumed lower slots come first would fail.
    for (int i = n - 1; i > 0; --i)
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(Rand() % (i + 1))]);
    std::vector<std::pair<int, int>> links;
    // As b is less than a, order[a] may require order[b] but not the reverse. About one pair in
    // three becomes a link.
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < a; ++b)
        if (Rand() % 3 == 0)
          links.emplace_back(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    // The links are entered in random order too, because the campaign extends its closure with
    // each one. A link may join two chains that already exist, or repeat one that was already
    // implied.
    for (std::size_t i = links.size(); i > 1; --i)
      std::swap(links[i - 1], links[static_cast<std::size_t>(Rand()) % i]);

    TRelation direct{};
    for (const auto& [s, k] : links) {
      campaign.SetPrerequisite(s, k, true);
      direct[s][k] = true;
    }
    const TRelation closure = ReferenceClosure(direct, n);
    for (int s = 0; s < n; ++s) {
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(campaign.IsPrerequisite(s, k), closure[s][k]) << "seed " << seed << " " << s << "->" << k;
        // A link is direct when no third slot lies on a path between the two. If 2 requires 1 and
        // 1 requires 0, then 2->0 is in the closure but not direct, even if it was also set
        // explicitly.
        bool reduced = closure[s][k];
        for (int i = 0; i < n; ++i)
          if (i != s && i != k && closure[s][i] && closure[i][k])
            reduced = false;
        ASSERT_EQ(campaign.IsDirectPrerequisite(s, k), reduced) << "seed " << seed << " " << s << "->" << k;
      }
    }
  }
}

// A new link works in both directions: the slot gains what its new prerequisite requires, and the
// slots that depend on it gain the same. The last link here joins 3->1 to 2->0 and so makes the
// chain 3, 1, 2, 0.
TEST(CampaignPrerequisites, SettingALinkCarriesItToDependentsAndRequirements) {
  TCampaign campaign(4);  // 7 slots
  campaign.SetPrerequisite(2, 0, true);  // 2 requires 0
  campaign.SetPrerequisite(3, 1, true);  // 3 requires 1 directly
  campaign.SetPrerequisite(1, 2, true);  // now 1 requires 2 and so 0
  EXPECT_TRUE(campaign.IsPrerequisite(1, 0));
  EXPECT_TRUE(campaign.IsPrerequisite(3, 2));
  EXPECT_TRUE(campaign.IsPrerequisite(3, 0));
  EXPECT_TRUE(campaign.IsDirectPrerequisite(3, 1));
  // 3 reaches 2 only by way of 1, and 1 reaches 0 only by way of 2, so both links are in the
  // closure without being direct.
  EXPECT_FALSE(campaign.IsDirectPrerequisite(3, 2));
  EXPECT_FALSE(campaign.IsDirectPrerequisite(1, 0));
}

TEST(CampaignPrerequisites, CyclesAreRefusedAndChangeNothing) {
  TCampaign campaign(4);
  campaign.SetPrerequisite(0, 1, true);
  campaign.SetPrerequisite(1, 2, true);
  // Serves as a snapshot: the copy keeps the old state if the refused calls below change the
  // campaign after all.
  const TCampaign before = campaign;
  // With 0->1->2 in place, the three attempts close a cycle over three slots, over two, and of a
  // slot with itself.
  EXPECT_THROW(campaign.SetPrerequisite(2, 0, true), TCampaign::TPrerequisiteCycle);
  EXPECT_THROW(campaign.SetPrerequisite(1, 0, true), TCampaign::TPrerequisiteCycle);
  EXPECT_THROW(campaign.SetPrerequisite(3, 3, true), TCampaign::TPrerequisiteCycle);
  // Compares the stored sets slot by slot, so a call that had already carried part of the link to
  // other slots before throwing would be caught.
  for (int s = 0; s < campaign.GetSlotCount(); ++s)
    EXPECT_EQ(campaign.GetScenario(s).GetPrerequisites(), before.GetScenario(s).GetPrerequisites());

  // A carried link cleared by hand leaves the path it came from: 1 still reaches 0
  // through 3, so 0 may not require 1, and 2 (which requires 0) is not touched first.
  TCampaign cleared(4);
  cleared.SetPrerequisite(3, 0, true);
  cleared.SetPrerequisite(1, 3, true);
  cleared.SetPrerequisite(2, 0, true);
  // Setting 1->3 had carried 0 over to slot 1. Clearing 1->0 takes away that entry alone, while
  // 1->3 and 3->0 remain.
  cleared.SetPrerequisite(1, 0, false);
  const TCampaign kept = cleared;
  // Slot 1 no longer lists 0 itself, so a test of that single entry would let 0->1 in and close
  // the ring 0, 1, 3, 0. The check has to follow the path through 3.
  EXPECT_THROW(cleared.SetPrerequisite(0, 1, true), TCampaign::TPrerequisiteCycle);
  for (int s = 0; s < cleared.GetSlotCount(); ++s)
    EXPECT_EQ(cleared.GetScenario(s).GetPrerequisites(), kept.GetScenario(s).GetPrerequisites()) << s;
}

// Crossover entries pair a prerequisite slot with a player. When a link goes, the last entry
// naming its slot goes with it, and an option left without entries becomes an empty bonus choice.
TEST(CampaignPrerequisites, ClearingRemovesTheLastCrossoverEntryOfThatSlot) {
  TCampaign campaign(4);
  campaign.SetScenarioMap(3, TestMap("m.ztm")->Computer(0).Human(2).Human(5).shared_from_this());
  campaign.SetPrerequisite(3, 0, true);
  campaign.SetPrerequisite(3, 1, true);
  using TEntry = TScenarioOptionsCrossoverScenario::TEntry;
  campaign.SetScenarioStartingOptions(
      3, std::make_unique<TScenarioOptionsCrossoverScenario>(std::vector<TEntry>{{0, 2}, {1, 5}, {0, 5}}));

  // Entries {0, 2} and {0, 5} both name slot 0. Only the later one, {0, 5}, is removed; {0, 2}
  // keeps its place before {1, 5}.
  campaign.SetPrerequisite(3, 0, false);
  const auto* crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(campaign.GetScenario(3).GetStartingOptions());
  ASSERT_NE(crossover, nullptr);
  EXPECT_EQ(crossover->GetEntries(), (std::vector<TEntry>{{0, 2}, {1, 5}}));
  EXPECT_FALSE(campaign.IsPrerequisite(3, 0));
  // A link that no entry names goes without touching the entries.
  campaign.SetPrerequisite(3, 2, true);
  campaign.SetPrerequisite(3, 2, false);
  crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(campaign.GetScenario(3).GetStartingOptions());
  ASSERT_NE(crossover, nullptr);
  EXPECT_EQ(crossover->GetEntries(), (std::vector<TEntry>{{0, 2}, {1, 5}}));

  // Now a single entry names slot 1, so clearing that link empties the list and the option changes
  // its kind.
  campaign.SetScenarioStartingOptions(3, std::make_unique<TScenarioOptionsCrossoverScenario>(std::vector<TEntry>{{1, 5}}));
  campaign.SetPrerequisite(3, 1, false);
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(3).GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetPlayer(), 2);  // the first human-playable player
  EXPECT_TRUE(choice->GetBonuses().empty());

  // A bonus choice is left as it is when a prerequisite goes.
  campaign.SetPrerequisite(3, 2, true);
  campaign.SetPrerequisite(3, 2, false);
  // Compares addresses, not content: clearing the link must leave the very same option object in
  // place.
  EXPECT_EQ(campaign.GetScenario(3).GetStartingOptions(), choice);
}

// Maps --------------------------------------------------------------------------------

TEST(CampaignMaps, SettingAMapGivesAnEmptyBonusChoiceForTheFirstHumanPlayer) {
  TCampaign campaign(1);
  // Player 0 is for the computer only, so the expected player 3 is the first human one and not
  // simply the first player on the map.
  campaign.SetScenarioMap(1, TestMap("a.ztm")->Computer(0).Human(3).Human(4).shared_from_this());
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(1).GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetPlayer(), 3);
  EXPECT_TRUE(choice->GetBonuses().empty());
}

// When a map is replaced, each bonus is kept only if what it refers to still exists on the new
// map. The six bonuses cover the different references: a town building, any hero, the main town's
// hero, two named heroes, and none at all.
TEST(CampaignMaps, ReplacingAMapFitsTheBonusChoice) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(0, TestMap("old.ztm")->Human(1, 2, true).Hero(1, 10).Hero(1, 11).shared_from_this());
  auto choice = std::make_unique<TScenarioOptionsBonus>(1);
  choice->AddBonus(std::make_unique<TScenarioBonusBuilding>(5));
  choice->AddBonus(std::make_unique<TScenarioBonusSpell>(AnyPlayerHero, 15));
  choice->AddBonus(std::make_unique<TScenarioBonusArtifact>(MainTownHero, 7));
  choice->AddBonus(std::make_unique<TScenarioBonusCreature>(10, 3, 20));
  choice->AddBonus(std::make_unique<TScenarioBonusPrimarySkill>(11, std::array<int, 4>{1, 0, 0, 2}));
  choice->AddBonus(std::make_unique<TScenarioBonusResource>(6, 100));
  campaign.SetScenarioStartingOptions(0, std::move(choice));

  // Same player, another town type, no generated hero, hero 11 kept, 10 gone.
  campaign.SetScenarioMap(0, TestMap("new.ztm")->Human(1, 4, false).Hero(1, 11).shared_from_this());
  const auto* fitted = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(0).GetStartingOptions());
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->GetPlayer(), 1);
  // The building goes because the town type changes from 2 to 4, the artifact because the main
  // town no longer generates a hero, and the creatures because hero 10 is gone. The spell, the
  // primary skills of hero 11 and the resource stay in their old order.
  ASSERT_EQ(fitted->GetBonuses().size(), 3u);
  EXPECT_TRUE(BonusesAreEquivalent(*fitted->GetBonuses()[0], TScenarioBonusSpell(AnyPlayerHero, 15)));
  EXPECT_TRUE(BonusesAreEquivalent(*fitted->GetBonuses()[1], TScenarioBonusPrimarySkill(11, {1, 0, 0, 2})));
  EXPECT_TRUE(BonusesAreEquivalent(*fitted->GetBonuses()[2], TScenarioBonusResource(6, 100)));

  // A map without that player moves the choice to the first human player.
  campaign.SetScenarioMap(0, TestMap("other.ztm")->Computer(1).Human(6, 4, true).shared_from_this());
  fitted = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(0).GetStartingOptions());
  EXPECT_EQ(fitted->GetPlayer(), 6);
}

TEST(CampaignMaps, BuildingBonusesStayWhileTheTownTypeStays) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(0, TestMap("a.ztm")->Human(0, 3).shared_from_this());
  auto choice = std::make_unique<TScenarioOptionsBonus>(0);
  choice->AddBonus(std::make_unique<TScenarioBonusBuilding>(5));
  campaign.SetScenarioStartingOptions(0, std::move(choice));
  // The main town keeps type 3 and now also generates a hero, a change that must not touch
  // building bonuses.
  campaign.SetScenarioMap(0, TestMap("b.ztm")->Human(0, 3, true).shared_from_this());
  const auto* fitted = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(0).GetStartingOptions());
  EXPECT_EQ(fitted->GetBonuses().size(), 1u);

  // Nor do they go when the player had no main town on the old map, or when the old
  // main town's type 0 stays.
  for (const int oldTown : {-1, 0}) {
    TCampaign other(1);
    other.SetScenarioMap(0, TestMap("a.ztm")->Human(0, oldTown).shared_from_this());
    auto buildings = std::make_unique<TScenarioOptionsBonus>(0);
    buildings->AddBonus(std::make_unique<TScenarioBonusBuilding>(5));
    other.SetScenarioStartingOptions(0, std::move(buildings));
    // For -1 the player goes from no main town to one of type 2; for 0 the town keeps type 0,
    // which is a real type and not a sign of no town. The building bonus survives in both cases.
    other.SetScenarioMap(0, TestMap("b.ztm")->Human(0, oldTown == -1 ? 2 : 0).shared_from_this());
    const auto* kept = dynamic_cast<const TScenarioOptionsBonus*>(other.GetScenario(0).GetStartingOptions());
    EXPECT_EQ(kept->GetBonuses().size(), 1u) << oldTown;
  }
}

TEST(CampaignMaps, ReplacingAMapFitsCrossoverAndStartingHeroOptions) {
  using TCross = TScenarioOptionsCrossoverScenario;
  using THero = TScenarioOptionsStartingHero;
  TCampaign campaign(4);
  campaign.SetScenarioMap(2, TestMap("a.ztm")->Human(0).Human(1).shared_from_this());
  campaign.SetScenarioStartingOptions(2, std::make_unique<TCross>(std::vector<TCross::TEntry>{{0, 0}, {1, 1}}));
  campaign.SetScenarioMap(2, TestMap("b.ztm")->Computer(0).Human(1).Human(5).shared_from_this());
  const auto* cross = dynamic_cast<const TCross*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(cross, nullptr);
  // Player 0 is computer-only on the new map, so {0, 0} moves to player 1, the first human. {1, 1}
  // stays, and two entries may end up with the same player.
  EXPECT_EQ(cross->GetEntries(), (std::vector<TCross::TEntry>{{0, 1}, {1, 1}}));

  // Heroes: 40 and 42 disallowed on the new map, -1 always stays; player 1 offers no hero.
  campaign.SetScenarioStartingOptions(
      2, std::make_unique<THero>(std::vector<THero::TEntry>{{40, 0}, {SpecialStartingHero, 1}, {41, 3}, {42, 1}}));
  auto next = TestMap("c.ztm");
  // Player 1 is human without a hero, player 3 has a main town that generates one, and player 4
  // offers a random hero. That makes player 3 the first who offers a hero.
  next->Human(1).Human(3, 2, true).Human(4, -1, false, true);
  next->AllowedHeroes().reset(40);
  next->AllowedHeroes().reset(42);
  campaign.SetScenarioMap(2, next);
  const auto* heroes = dynamic_cast<const THero*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(heroes, nullptr);
  // {40, 0} and {42, 1} are dropped because their heroes are disallowed. The special hero moves
  // from player 1, who has no hero to replace, to player 3, and {41, 3} already fits.
  EXPECT_EQ(heroes->GetEntries(), (std::vector<THero::TEntry>{{SpecialStartingHero, 3}, {41, 3}}));

  // Every hero disallowed: an empty bonus choice.
  auto none = TestMap("d.ztm");
  none->Human(2, 1, true);
  none->AllowedHeroes().reset();
  campaign.SetScenarioStartingOptions(2, std::make_unique<THero>(std::vector<THero::TEntry>{{41, 3}}));
  campaign.SetScenarioMap(2, none);
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetPlayer(), 2);
  EXPECT_TRUE(choice->GetBonuses().empty());

  // No player offers a hero at all: the option goes too.
  campaign.SetScenarioStartingOptions(2, std::make_unique<THero>(std::vector<THero::TEntry>{{SpecialStartingHero, 2}}));
  // The special hero passes any check of allowed heroes, so here the option can only go because
  // player 7 offers no hero.
  campaign.SetScenarioMap(2, TestMap("e.ztm")->Human(7).shared_from_this());
  EXPECT_NE(dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(2).GetStartingOptions()), nullptr);

  // Player 0 offering the hero is a player like the others: the first that offers one.
  campaign.SetScenarioStartingOptions(2, std::make_unique<THero>(std::vector<THero::TEntry>{{41, 3}}));
  campaign.SetScenarioMap(2, TestMap("f.ztm")->Human(0, 1, true).Human(2, 1, true).shared_from_this());
  const auto* first = dynamic_cast<const THero*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(first, nullptr);
  // Player 3 is not on the new map, so the pair moves to player 0. Code that took 0 for "no player
  // found" would drop the option or choose player 2.
  EXPECT_EQ(first->GetEntries(), (std::vector<THero::TEntry>{{41, 0}}));

  // A random hero is a hero on offer too: a player with only that takes the pairs.
  campaign.SetScenarioStartingOptions(2, std::make_unique<THero>(std::vector<THero::TEntry>{{41, 1}, {43, 6}}));
  campaign.SetScenarioMap(
      2, TestMap("g.ztm")->Human(1).Human(5, -1, false, true).Human(6, -1, false, true).shared_from_this());
  const auto* random = dynamic_cast<const THero*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(random, nullptr);
  // Player 1 offers nothing, so {41, 1} moves to player 5, the first with a random hero. {43, 6}
  // stays, since player 6 offers one as well.
  EXPECT_EQ(random->GetEntries(), (std::vector<THero::TEntry>{{41, 5}, {43, 6}}));
}

TEST(CampaignMaps, RemovingAMapResetsTheRecordAndUnlinksIt) {
  TCampaign campaign(4);
  for (int slot = 0; slot < 3; ++slot)
    campaign.SetScenarioMap(slot, TestMap("m" + std::to_string(slot) + ".ztm")->Human(0).Human(1).shared_from_this());
  campaign.SetPrerequisite(1, 0, true);
  // Carries 0 over to slot 2, as slot 1 already requires it. Slot 2 now depends on both, and its
  // crossover option names both.
  campaign.SetPrerequisite(2, 1, true);
  using TCross = TScenarioOptionsCrossoverScenario;
  campaign.SetScenarioStartingOptions(2, std::make_unique<TCross>(std::vector<TCross::TEntry>{{1, 1}, {0, 0}}));
  FillScenarioFields(campaign.GetScenarioForWriting(1));

  campaign.ClearScenarioMap(1);
  const TCampaignScenario& cleared = campaign.GetScenario(1);
  EXPECT_FALSE(cleared.HasMap());
  // The region's colour is the one filled value that survives; the rest of the record returns to
  // that of a new slot.
  EXPECT_EQ(cleared.GetRegionColour(), 5);
  EXPECT_EQ(cleared.GetChoiceValue(), 1);
  EXPECT_EQ(cleared.GetText(), "");
  EXPECT_EQ(cleared.GetPrologue(), nullptr);
  EXPECT_EQ(cleared.GetEpilogue(), nullptr);
  EXPECT_EQ(cleared.GetStartingOptions(), nullptr);
  EXPECT_EQ(cleared.GetCrossover(), TScenarioCrossover());
  EXPECT_TRUE(cleared.GetPrerequisites().none());
  // Slot 2 loses its link to the cleared slot but keeps the one to 0, though that one came by way
  // of slot 1. Its crossover entry {1, 1} goes along with the link, and {0, 0} stays.
  EXPECT_FALSE(campaign.IsPrerequisite(2, 1));
  EXPECT_TRUE(campaign.IsPrerequisite(2, 0));
  const auto* cross = dynamic_cast<const TCross*>(campaign.GetScenario(2).GetStartingOptions());
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->GetEntries(), (std::vector<TCross::TEntry>{{0, 0}}));
}

// Kinds ------------------------------------------------------------------------------

std::vector<std::unique_ptr<TScenarioStartingBonus>> OneBonusOfEachKind() {
  // The kinds share the values 3 and 15 where their fields allow, so a comparison that ignored the
  // kind would take, say, the spell and the artifact for equal. Other tests rely on the spell
  // being first and on there being eight bonuses.
  std::vector<std::unique_ptr<TScenarioStartingBonus>> bonuses;
  bonuses.push_back(std::make_unique<TScenarioBonusSpell>(3, 15));
  bonuses.push_back(std::make_unique<TScenarioBonusCreature>(3, 15, 7));
  bonuses.push_back(std::make_unique<TScenarioBonusBuilding>(15));
  bonuses.push_back(std::make_unique<TScenarioBonusArtifact>(3, 15));
  bonuses.push_back(std::make_unique<TScenarioBonusSpellScroll>(3, 15));
  bonuses.push_back(std::make_unique<TScenarioBonusPrimarySkill>(3, std::array<int, 4>{15, 0, 0, 0}));
  bonuses.push_back(std::make_unique<TScenarioBonusSecondarySkill>(3, 15, 2));
  bonuses.push_back(std::make_unique<TScenarioBonusResource>(3, 15));
  return bonuses;
}

TEST(CampaignKinds, BonusesEqualTheirClonesAndNoOtherKind) {
  const auto bonuses = OneBonusOfEachKind();
  TScenarioStartingBonusCloner cloner;
  for (std::size_t i = 0; i < bonuses.size(); ++i) {
    const auto clone = cloner.Clone(*bonuses[i]);
    EXPECT_NE(clone.get(), bonuses[i].get());
    // Compares each clone with all the originals, not just its own, so equality must hold on the
    // diagonal and nowhere else.
    for (std::size_t j = 0; j < bonuses.size(); ++j)
      EXPECT_EQ(BonusesAreEquivalent(*clone, *bonuses[j]), i == j) << i << " " << j;
  }
}

TEST(CampaignKinds, EveryFieldTakesPartInBonusEquivalence) {
  // The two bonuses of a pair differ in a single field, so a field left out of the comparison
  // makes its pair equal and fails the test. A plain array is used because a vector's initializer
  // list would have to copy the move-only pointers.
  const std::pair<std::unique_ptr<TScenarioStartingBonus>, std::unique_ptr<TScenarioStartingBonus>> differing[] = {
    {std::make_unique<TScenarioBonusSpell>(3, 15), std::make_unique<TScenarioBonusSpell>(4, 15)},
    {std::make_unique<TScenarioBonusSpell>(3, 15), std::make_unique<TScenarioBonusSpell>(3, 16)},
    {std::make_unique<TScenarioBonusCreature>(3, 15, 7), std::make_unique<TScenarioBonusCreature>(3, 15, 8)},
    {std::make_unique<TScenarioBonusCreature>(3, 15, 7), std::make_unique<TScenarioBonusCreature>(3, 16, 7)},
    {std::make_unique<TScenarioBonusCreature>(3, 15, 7), std::make_unique<TScenarioBonusCreature>(-3, 15, 7)},
    {std::make_unique<TScenarioBonusBuilding>(1), std::make_unique<TScenarioBonusBuilding>(2)},
    {std::make_unique<TScenarioBonusArtifact>(3, 15), std::make_unique<TScenarioBonusArtifact>(3, 14)},
    {std::make_unique<TScenarioBonusArtifact>(3, 15), std::make_unique<TScenarioBonusArtifact>(4, 15)},
    {std::make_unique<TScenarioBonusSpellScroll>(3, 15), std::make_unique<TScenarioBonusSpellScroll>(2, 15)},
    {std::make_unique<TScenarioBonusSpellScroll>(3, 15), std::make_unique<TScenarioBonusSpellScroll>(3, 16)},
    {std::make_unique<TScenarioBonusPrimarySkill>(3, std::array<int, 4>{1, 2, 3, 4}),
     std::make_unique<TScenarioBonusPrimarySkill>(3, std::array<int, 4>{1, 2, 3, 5})},
    {std::make_unique<TScenarioBonusPrimarySkill>(3, std::array<int, 4>{1, 2, 3, 4}),
     std::make_unique<TScenarioBonusPrimarySkill>(4, std::array<int, 4>{1, 2, 3, 4})},
    {std::make_unique<TScenarioBonusSecondarySkill>(3, 15, 2), std::make_unique<TScenarioBonusSecondarySkill>(3, 15, 3)},
    {std::make_unique<TScenarioBonusSecondarySkill>(3, 15, 2), std::make_unique<TScenarioBonusSecondarySkill>(3, 14, 2)},
    {std::make_unique<TScenarioBonusResource>(3, 15), std::make_unique<TScenarioBonusResource>(3, 16)},
    {std::make_unique<TScenarioBonusResource>(3, 15), std::make_unique<TScenarioBonusResource>(-2, 15)},
  };
  for (const auto& [a, b] : differing) {
    EXPECT_FALSE(BonusesAreEquivalent(*a, *b));
    // The comparison must give the same answer whichever bonus comes first.
    EXPECT_FALSE(BonusesAreEquivalent(*b, *a));
  }
}

TEST(CampaignKinds, OptionsCompareByKindPlayerAndEntriesInOrder) {
  using TCross = TScenarioOptionsCrossoverScenario;
  using THero = TScenarioOptionsStartingHero;
  TScenarioOptionsBonus choice(2, OneBonusOfEachKind());
  TScenarioStartingOptionsCloner cloner;
  const auto clone = cloner.Clone(choice);
  EXPECT_TRUE(StartingOptionsAreEquivalent(choice, *clone));
  const auto& cloned = dynamic_cast<const TScenarioOptionsBonus&>(*clone);
  ASSERT_EQ(cloned.GetBonuses().size(), 8u);
  // The clone must hold bonuses of its own; sharing them would let a change in one option show in
  // the other.
  EXPECT_NE(cloned.GetBonuses()[0].get(), choice.GetBonuses()[0].get());

  TScenarioOptionsBonus otherPlayer(3, OneBonusOfEachKind());
  EXPECT_FALSE(StartingOptionsAreEquivalent(choice, otherPlayer));
  TScenarioOptionsBonus shorter(2, OneBonusOfEachKind());
  // The seven bonuses that remain match the first seven of the other option, so only the length
  // tells them apart.
  shorter.GetBonuses().pop_back();
  EXPECT_FALSE(StartingOptionsAreEquivalent(choice, shorter));
  TScenarioOptionsBonus firstDiffers(2, OneBonusOfEachKind());
  // Index 0 holds Spell(3, 15), and only its spell changes. The other seven still match, which
  // catches a comparison that lets a later match hide an earlier difference.
  firstDiffers.GetBonuses()[0] = std::make_unique<TScenarioBonusSpell>(3, 16);
  EXPECT_FALSE(StartingOptionsAreEquivalent(choice, firstDiffers));

  // The first two hold the same pairs in opposite order, so they differ only if order counts. The
  // hero option holds the same numbers as the first, so only its kind sets it apart.
  const TCross cross({{1, 2}, {0, 3}});
  const TCross swapped({{0, 3}, {1, 2}});
  const THero heroes({{1, 2}, {0, 3}});
  EXPECT_TRUE(StartingOptionsAreEquivalent(cross, *cloner.Clone(cross)));
  EXPECT_TRUE(StartingOptionsAreEquivalent(heroes, *cloner.Clone(heroes)));
  EXPECT_FALSE(StartingOptionsAreEquivalent(cross, swapped));
  EXPECT_FALSE(StartingOptionsAreEquivalent(cross, heroes));
  EXPECT_FALSE(StartingOptionsAreEquivalent(heroes, cross));
  EXPECT_FALSE(StartingOptionsAreEquivalent(choice, cross));
}

}  // namespace

/*
 * Checks the rules for getting an object onto a map and what becomes of it there. Two steps can
 * refuse: creating an object for a map, and adding a finished object to it; Outcome turns either
 * refusal into a short string for comparison. To reach the second step when the first would
 * already refuse, the tests take the object from the factory, which is not given the map. Later
 * tests follow what adding changes in a pasted object, such as its identifier, hero, town link or
 * quest, and what repainting terrain or lifting does to objects already placed.
 */
#include "TestObjects.h"

#include "foundation/tables/GameTables.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/Town.h"

#include <functional>

namespace {

class PlacementTest : public ModelTest {};

// Runs the action and reports which failure class it raised, with its data.
std::string Outcome(const std::function<void()>& action) {
  // The prefix of the result tells which step refused, "create:" or "place:". An exception of a
  // class not listed here passes through and fails the calling test. Handlers are tried in order,
  // so a class derived from another one listed would have to stand before it.
  try {
    action();
    return "ok";
  } catch (const TCreateObjFailureNotSupportedByReleaseVersion& f) {
    return "create:format " + std::to_string(f.minimumFormat);
  } catch (const TCreateObjFailureTooManyHeroesOnMap&) {
    return "create:heroes";
  } catch (const TCreateObjFailureTooManyTownsOnMap&) {
    return "create:towns";
  } catch (const TCreateObjFailureTooManyInstancesOfTypeOnMap& f) {
    // The class in the exception is the first one of the counter that is full, which can differ
    // from the class of the refused object.
    return "create:instances " + std::to_string(f.objectClass) + " " + std::to_string(f.limit);
  } catch (const TCreateObjFailureHolyGrailAlreadyPlaced&) {
    return "create:grail";
  } catch (const TCreateObjFailureNoOwnerForHero&) {
    return "create:no owner";
  } catch (const TCreateObjFailureTooManyHeroesForPlayer&) {
    return "create:player heroes";
  } catch (const TCreateObjFailureNoAvailableHeroesInClass&) {
    return "create:no hero";
  } catch (const TPlaceObjFailurePlacementNotOnMap&) {
    return "place:not on map";
  } catch (const TPlaceObjFailureHolyGrailTooCloseToEdge&) {
    return "place:grail edge";
  } catch (const TPlaceObjFailureInvalidPlacement&) {
    return "place:invalid";
  } catch (const TPlaceObjFailureNotSupportedByReleaseVersion& f) {
    return "place:format " + std::to_string(f.minimumFormat);
  } catch (const TPlaceObjFailureTooManyHeroesOnMap&) {
    return "place:heroes";
  } catch (const TPlaceObjFailureTooManyTownsOnMap&) {
    return "place:towns";
  } catch (const TPlaceObjFailureTooManyInstancesOfTypeOnMap& f) {
    return "place:instances " + std::to_string(f.objectClass) + " " + std::to_string(f.limit);
  } catch (const TPlaceObjFailureHolyGrailAlreadyPlaced&) {
    return "place:grail";
  } catch (const TPlaceObjFailureTooManyHeroesForPlayer&) {
    return "place:player heroes";
  } catch (const TPlaceObjFailureNoAvailableHeroesInClass&) {
    return "place:no hero";
  }
}

TEST_F(PlacementTest, EveryRefusalHasItsClassAndData) {
  // A row prepares the map it is given and returns the outcomes of its attempts, joined with " / "
  // when there are several, so one string checks both steps and their order.
  struct TCase {
    const char* name;
    std::function<std::string(TGameMap&)> run;
    std::string expected;
  };
  const TCase cases[] = {
      {"town type 8 in format 0",
       [&](TGameMap& m) { m.SetFormat(0); return Outcome([&] { Create(m, Town(8), 0); }); }, "create:format 1"},
      {"the 49th town",
       [&](TGameMap& m) {
         // Twelve columns and four rows, three tiles apart: the last town, i = 47, stands at x = 2
         // + 11 * 3 = 35 and y = 2 + 3 * 3 = 11.
         for (int i = 0; i < 48; ++i) Add(m, Town(), 2 + (i % 12) * 3, 2 + (i / 12) * 3, 0);
         // Creation refuses first, so the second attempt takes a town straight from the factory to
         // show that adding counts the towns for itself.
         return Outcome([&] { Create(m, Town(), 0); }) + " / " +
                Outcome([&] { m.AddObject(false, factory.CreateTown(Town(), 0), 30, 30); });
       }, "create:towns / place:towns"},
      {"the 33rd object of a class limited to 32",
       [&](TGameMap& m) {
         for (int i = 0; i < 32; ++i) Add(m, Limited(41), i, 1);
         return Outcome([&] { Create(m, Limited(41)); }) + " / " +
                Outcome([&] { m.AddObject(false, factory.CreateGenericObject(Limited(41)), 5, 10); });
       }, "create:instances 41 32 / place:instances 41 32"},
      {"a counter of several classes names its first class",
       [&](TGameMap& m) {
         // Classes 59 and 91 share one counter. 32 objects of the first and 96 of the second fill
         // its 128, and the refusal of a 59 names class 91.
         for (int i = 0; i < 32; ++i) Add(m, Limited(59), i, 1);
         for (int i = 0; i < 96; ++i) Add(m, Limited(91), i % 32, 3 + i / 32);
         return Outcome([&] { Create(m, Limited(59)); });
       }, "create:instances 91 128"},
      {"a hero without an owner", [&](TGameMap& m) { return Outcome([&] { Create(m, Hero(), -1); }); }, "create:no owner"},
      {"eight heroes counting the main-town hero",
       [&](TGameMap& m) {
         // A copy of the players, so the changed option takes effect only when it is set back on
         // the map.
         TMapPlayers players = m.GetPlayers();
         players[2].SetMainTownOption(true);
         m.SetPlayers(players);
         // Seven heroes on the map and the one that comes with the main town make eight, so the
         // next is refused whether it is a specific hero, a placeholder or a random one.
         for (int i = 0; i < 7; ++i) Add(m, RandomHero(), 2 + 2 * i, 2, 2);
         return Outcome([&] { Create(m, Hero(), 2); }) + " / " + Outcome([&] { Create(m, Placeholder(), 2); }) +
                " / " + Outcome([&] { m.AddObject(false, factory.CreateRandomHero(RandomHero(), 2), 20, 20); });
       }, "create:player heroes / create:player heroes / place:player heroes"},
      {"no free hero of the class",
       [&](TGameMap& m) {
         // A set bit in this set withholds the hero, whatever the type's name suggests: setting
         // the bits of a whole class leaves none of its heroes free.
         TAllowedHeroes withheld = m.GetAllowedHeroes();
         for (int h : HeroClassInfos[1].heroIds) withheld.set(h);
         m.SetAllowedHeroes(withheld);
         return Outcome([&] { Create(m, Hero(1), 0); }) + " / " +
                Outcome([&] { m.AddObject(false, factory.CreateNonRandomHero(Hero(1), 0, 9), 5, 5); });
       }, "create:no hero / place:no hero"},
      {"a prison with every hero withheld",
       [&](TGameMap& m) {
         // With all heroes withheld, creating a prison reports the limit for the whole map, while
         // adding a finished one reports that no hero is free.
         TAllowedHeroes withheld;
         withheld.set();
         m.SetAllowedHeroes(withheld);
         return Outcome([&] { Create(m, Prison()); }) + " / " +
                Outcome([&] { m.AddObject(false, factory.CreatePrison(Prison(), 3), 20, 20); });
       }, "create:heroes / place:no hero"},
      {"the 157th hero",
       [&](TGameMap& m) {
         // The heroes have no owner, so the limit of eight for a player does not get in the way of
         // the limit for the map.
         for (int i = 0; i < 156; ++i)
           m.AddObject(false, factory.CreateRandomHero(RandomHero(), -1), i % 36, i / 36);
         return Outcome([&] { Create(m, RandomHero(), 1); }) + " / " + Outcome([&] { Create(m, Prison()); }) +
                " / " + Outcome([&] { m.AddObject(false, factory.CreatePrison(Prison(), 3), 20, 20); });
       }, "create:heroes / create:heroes / place:heroes"},
      {"a second grail",
       [&](TGameMap& m) {
         Add(m, Grail(), 10, 10);
         return Outcome([&] { Create(m, Grail()); }) + " / " +
                Outcome([&] { m.AddObject(false, factory.CreateHolyGrail(Grail()), 20, 20); });
       }, "create:grail / place:grail"},
      {"grail edges",
       [&](TGameMap& m) {
         std::string r;
         for (int x : {8, 9, 26, 27}) {
           // A grail that was accepted is taken away again; otherwise the next position would be
           // refused as a second grail and not for its distance from the edge. The map is 36 tiles
           // wide, so 9 and 26 both leave nine tiles to the nearer edge.
           r += Outcome([&] { const int i = Add(m, Grail(), x, 12); m.RemoveObject(false, i); }) + " ";
         }
         return r;
       }, "place:grail edge ok ok place:grail edge "},
      {"a covered tile off the map",
       [&](TGameMap& m) {
         // The position is that of the rightmost tile, so the object covers x - 2 to x. On columns
         // 0 to 35, x = 1 and x = 37 leave it partly outside, x = 38 covers 36 to 38 and lies
         // wholly outside, and x = 2 just fits.
         const TObjectType wide = MakeType({.def = "wide.def", .width = 3, .height = 1, .terrains = 0xff});
         return Outcome([&] { Add(m, wide, 1, 5); }) + " / " + Outcome([&] { Add(m, wide, 37, 5); }) + " / " +
                Outcome([&] { Add(m, wide, 38, 5); }) + " / " + Outcome([&] { Add(m, wide, 2, 5); });
       }, "place:invalid / place:invalid / place:not on map / ok"},
      {"water-only type on land, then on water",
       [&](TGameMap& m) {
         // The terrains form a mask with one bit for each terrain number, so this type accepts
         // water alone.
         const TObjectType boat = MakeType({.def = "boat.def", .terrains = 1u << WaterTerrain});
         m.GetMutableLevel(0).GetMutableTile(6, 6).SetTerrain(WaterTerrain);
         return Outcome([&] { Add(m, boat, 5, 5); }) + " / " + Outcome([&] { Add(m, boat, 6, 6); });
       }, "place:invalid / ok"},
      {"a passable overlay needs its terrain, a passable tile of another type does not",
       [&](TGameMap& m) {
         // The blocked tile lies away from the tile the object stands on, which stays passable.
         // The overlay and the mat differ in nothing else that matters here, so the different
         // answers at 5, 5 come from the overlay flag.
         const TObjectType patch =
             MakeType({.def = "patch.def", .blocked = Tiles({{7, 5}}), .terrains = 1u << 3, .overlay = true});
         const TObjectType mat = MakeType({.def = "mat.def", .blocked = Tiles({{7, 5}}), .terrains = 1u << 3});
         m.GetMutableLevel(0).GetMutableTile(8, 8).SetTerrain(3);
         return Outcome([&] { Add(m, patch, 5, 5); }) + " / " + Outcome([&] { Add(m, mat, 5, 5); }) + " / " +
                Outcome([&] { Add(m, patch, 8, 8); });
       }, "place:invalid / ok / ok"},
      {"an object on another's trigger tile",
       [&](TGameMap& m) {
         Add(m, Monster(), 5, 5);
         return Outcome([&] { Add(m, Rock(), 5, 5); });
       }, "place:invalid"},
      {"a class-87 object needs water around",
       [&](TGameMap& m) {
         const std::string dry = Outcome([&] { Add(m, Shipyard(), 10, 10); });
         // The tile is three to the left and one up from 10, 10, a far corner of the area searched
         // for water.
         m.GetMutableLevel(0).GetMutableTile(7, 9).SetTerrain(WaterTerrain);
         return dry + " / " + Outcome([&] { Add(m, Shipyard(), 10, 10); });
       }, "place:invalid / ok"},
      {"data the map's format cannot store, as a paste from a newer map brings it",
       [&](TGameMap& m) {
         // The newer map accepts both objects with their data. The map under test gets clones, so
         // the same monster can be tried in format 0 and again in format 1.
         TGameMap newer = LandMap();
         auto monster = newer.CreateObject(Monster(), -1);
         dynamic_cast<TMonster&>(*monster).SetArtifact(130);
         auto hero = newer.CreateObject(Hero(), 0);
         dynamic_cast<THero&>(*hero).SetCustom(CustomPrimarySkills, true);
         m.SetFormat(0);
         std::string r = Outcome([&] { m.AddObject(false, monster->Clone(), 5, 5); });
         m.SetFormat(1);
         r += " / " + Outcome([&] { m.AddObject(false, hero->Clone(), 7, 7); });
         r += " / " + Outcome([&] { m.AddObject(false, monster->Clone(), 5, 5); });
         // The count of 0 at 7, 7 shows that the refused hero left nothing on its tile.
         return r + " " + std::to_string(m.GetLevel(0).GetObjectCountAt(7, 7));
       }, "place:format 1 / place:format 2 / ok 0"},
      {"a hero wearing an artifact in the worn slot only the newest format keeps",
       [&](TGameMap& m) {
         TGameMap newer = LandMap();
         auto hero = newer.CreateObject(Hero(), 0);
         THeroArtifacts worn;
         worn.SetWorn(18, 10);
         dynamic_cast<THero&>(*hero).SetArtifacts(worn);
         dynamic_cast<THero&>(*hero).SetCustom(CustomArtifacts, true);
         std::string r;
         for (int format : {0, 1, 2}) {
           m.SetFormat(format);
           // The position moves by two tiles with the format, so an accepted hero could not block
           // a later attempt.
           r += Outcome([&] { m.AddObject(false, hero->Clone(), 7 + 2 * format, 7); }) + " ";
         }
         return r;
       }, "place:format 2 place:format 2 ok "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new map for each row, since the rows use up limits and change the format, players and
    // heroes.
    TGameMap map = LandMap();
    const std::size_t before = map.GetLevel(0).GetSlotCount();
    (void)before;
    EXPECT_EQ(c.run(map), c.expected);
  }
}

// The palette asks CanCreateObject before offering a type: it answers as CreateObject
// does, for every owner, on maps at each limit.
TEST_F(PlacementTest, CanCreateAnswersAsCreateDoes) {
  // A way of bringing a new map to the state in which some kind of object can no longer be
  // created.
  struct TState {
    const char* name;
    std::function<void(TGameMap&)> fill;
  };
  const TState states[] = {
      {"an empty map", [](TGameMap&) {}},
      {"48 towns",
       [&](TGameMap& m) {
         // Random towns and towns of a fixed type alternate, so the limit of 48 has to count both.
         for (int i = 0; i < 48; ++i) Add(m, Town(0, i % 2 == 0), 2 + (i % 12) * 3, 2 + (i / 12) * 3, 0);
       }},
      {"a grail", [&](TGameMap& m) { Add(m, Grail(), 10, 10); }},
      {"eight heroes of player 2", [&](TGameMap& m) { for (int i = 0; i < 8; ++i) Add(m, RandomHero(), 2 + 2 * i, 2, 2); }},
      {"156 heroes",
       [&](TGameMap& m) {
         for (int i = 0; i < 156; ++i) m.AddObject(false, factory.CreateRandomHero(RandomHero(), -1), i % 36, i / 36);
       }},
      {"32 objects of a limited class", [&](TGameMap& m) { for (int i = 0; i < 32; ++i) Add(m, Limited(41), i, 1); }},
      {"format 0", [](TGameMap& m) { m.SetFormat(0); }},
  };
  // Together with three owners and seven map states these eleven types give 231 combinations,
  // including types that the full limit does not concern and that must still be allowed.
  const TObjectType types[] = {Town(0), Town(8), Town(0, true), Hero(), RandomHero(), Placeholder(), Prison(),
                               Grail(), Limited(41), Monster(), Rock()};
  for (const TState& state : states) {
    TGameMap map = LandMap();
    state.fill(map);
    for (const TObjectType& type : types)
      for (int owner : {-1, 0, 2}) {
        SCOPED_TRACE(std::string(state.name) + ", class " + std::to_string(type.GetObjectClass()) + " subclass " +
                     std::to_string(type.GetObjectSubclass()) + ", owner " + std::to_string(owner));
        // Create builds the object without adding it, so the map keeps its state through the
        // loops. Which refusal is raised does not matter here, only whether there is one.
        EXPECT_EQ(map.CanCreateObject(type, owner), Outcome([&] { Create(map, type, owner); }) == "ok");
      }
  }
}

// Each counter lets its limit of objects onto the map, of any of its classes, and
// refuses the next one naming the counter's first class.
TEST_F(PlacementTest, EveryCounterRefusesTheObjectPastItsLimit) {
  // The classes that share one counter, with the class named in refusals first, and the number of
  // objects they may have together.
  struct TCounter {
    std::vector<int> classes;
    int limit;
  };
  const TCounter counters[] = {
      {{26}, 200}, {{6}, 200}, {{57}, 48}, {{8}, 64}, {{100}, 32}, {{23}, 32}, {{32}, 32}, {{51}, 32},
      {{61}, 32}, {{102}, 32}, {{41}, 32}, {{4}, 32}, {{47}, 32}, {{107}, 32}, {{92}, 32}, {{55}, 32},
      {{48}, 32}, {{22}, 32}, {{39}, 32}, {{83}, 48}, {{7}, 32}, {{91, 59}, 128}, {{33, 219}, 48},
      {{53, 42, 220}, 144}, {{17, 20, 216, 217, 218}, 144}};
  // Ties this list to the table in the model: a counter added there fails the test until it has a
  // row here.
  ASSERT_EQ(InstanceLimitTable().size(), std::size(counters));
  // Values below the classes, inside them and just past their end. Class 34, the heroes, has no
  // counter in this table because heroes are limited by rules of their own.
  for (int unlisted : {-1, 0, 34, ObjectClassCount})
    EXPECT_EQ(GetInstanceCounter(unlisted), -1) << unlisted;
  for (const TCounter& c : counters) {
    SCOPED_TRACE(c.classes.front());
    TGameMap map = LandMap(2);
    // The classes take turns until the limit is reached, so {91, 59} gets 64 objects of each. A
    // separate count for each class would not be full by then.
    for (int i = 0; i < c.limit; ++i)
      map.AddObject(false, Create(map, Limited(c.classes[static_cast<std::size_t>(i) % c.classes.size()])), i % 36,
                    i / 36);
    // Asks for the last class of the counter but expects the first in the message, for example an
    // object of class 59 refused in the name of 91.
    EXPECT_EQ(Outcome([&] { Create(map, Limited(c.classes.back())); }),
              "create:instances " + std::to_string(c.classes.front()) + " " + std::to_string(c.limit));
  }
}

TEST_F(PlacementTest, AFailedPlacementLeavesTheMapUnchanged) {
  TGameMap map = LandMap();
  Add(map, Monster(), 5, 5);
  // A full copy of the map, taken after the monster is placed, to compare with after the refusal.
  const TGameMap before = map;
  // Creating the rock succeeds; the refusal comes from adding it on the tile the monster already
  // holds.
  EXPECT_THROW(map.AddObject(false, map.CreateObject(Rock(), -1), 5, 5), TPlaceObjFailureInvalidPlacement);
  EXPECT_EQ(map.GetLevel(0).GetObjectCountAt(5, 5), 1);
  // An unchanged slot count means that no empty slot was left behind for the refused object.
  EXPECT_EQ(map.GetLevel(0).GetSlotCount(), before.GetLevel(0).GetSlotCount());
  EXPECT_EQ(map.GetInstanceCount(0), 0u);
}

// A placed object's identifier is one no other object of the map has, and never 0,
// which means "none" to the links of generators and quests (a pasted record from
// outside the editor may carry either).
TEST_F(PlacementTest, PlacedObjectsGetAnIdentifierOfTheirOwn) {
  const struct {
    const char* name;
    TObjectType type;
    int owner;
  } cases[] = {{"monster", Monster(), -1}, {"town", Town(), 0},     {"random town", Town(0, true), 0},
               {"hero", Hero(), 1},        {"random hero", RandomHero(), 2}, {"prison", Prison(), -1}};
  // The two values that must be replaced: 0, and 5000, which the monster at 20, 20 is given first.
  for (std::uint32_t identifier : {0u, 5000u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", identifier " + std::to_string(identifier));
      TGameMap map = LandMap();
      auto first = map.CreateObject(Monster(), -1);
      // Set before the monster is added, so that the map meets 5000 as an identifier in use when
      // the second object arrives.
      dynamic_cast<TLinkableObject&>(*first).SetIdentifier(5000);
      map.AddObject(false, std::move(first), 20, 20);
      auto object = map.CreateObject(c.type, c.owner);
      dynamic_cast<TLinkableObject&>(*object).SetIdentifier(identifier);
      const int index = map.AddObject(false, std::move(object), 10, 10).index;
      const auto& placed = dynamic_cast<const TLinkableObject&>(*map.FindObject(false, index));
      EXPECT_NE(placed.GetIdentifier(), 0u);
      EXPECT_NE(placed.GetIdentifier(), 5000u);
      // The new identifier has to lead back to this object, so changing it in the object alone
      // would not be enough.
      EXPECT_EQ(map.FindObjectByIdentifier(placed.GetIdentifier()), (TObjectKey{false, index}));
    }
  }
}

// A copy of a hero already on the map, as a paste brings it: the copy takes another
// free hero of the class, a placeholder drops its fixed hero, and a town's visitor
// either moves to another hero or leaves the town when its class has none free.
TEST_F(PlacementTest, CopiedHeroesTakeFreeHeroIds) {
  TGameMap map = LandMap();
  TAllowedHeroes withheld = map.GetAllowedHeroes();
  const std::vector<int> firstClass(HeroClassInfos[0].heroIds.begin(), HeroClassInfos[0].heroIds.end());
  // Starts at 2 so that just the first two ids stay available. The original takes one and its copy
  // the other, which leaves none for the visitor at the end.
  for (std::size_t i = 2; i < firstClass.size(); ++i)
    withheld.set(firstClass[i]);  // two heroes of class 0 left
  map.SetAllowedHeroes(withheld);
  const auto idAt = [&](int index) { return dynamic_cast<const TBasicHero&>(*map.FindObject(false, index)).GetHeroId(); };
  const int original = map.AddObject(false, factory.CreateNonRandomHero(Hero(), 0, firstClass[0]), 5, 5).index;

  const int copy = map.AddObject(false, map.FindObject(false, original)->Clone(), 8, 5).index;
  EXPECT_EQ(idAt(original), firstClass[0]);
  EXPECT_EQ(idAt(copy), firstClass[1]);

  auto placeholder = factory.CreateHeroPlaceholder(Placeholder(), 1);
  dynamic_cast<THeroPlaceholder&>(*placeholder).SetHeroId(firstClass[0]);
  // Hero firstClass[0] already stands on the map, so the placeholder comes back with -1, which
  // means no fixed hero.
  EXPECT_EQ(idAt(map.AddObject(false, std::move(placeholder), 11, 5).index), -1);

  auto town = map.CreateObject(Town(), 0);
  // The visitor is taken from the copy at 8, 5 and so has the second id, which that copy is
  // already using.
  dynamic_cast<TTown&>(*town).SetHeldHero(dynamic_cast<const THero*>(map.FindObject(false, copy)));
  const int townIndex = map.AddObject(false, std::move(town), 15, 15).index;
  EXPECT_EQ(dynamic_cast<const TTown&>(*map.FindObject(false, townIndex)).GetHeldHero(), nullptr)
      << "no hero of the class is free";
  // Only the original and its copy use a hero; the placeholder and the town, which both lost
  // theirs, add nothing.
  EXPECT_EQ(map.GetUsedHeroes().count(), 2u);
}

TEST_F(PlacementTest, PrisonTakesTheLowestClassWithAFreeHero) {
  TGameMap map = LandMap();
  TAllowedHeroes withheld = map.GetAllowedHeroes();
  // Withholds the whole of classes 0 and 1, so the first class with a free hero is 2.
  for (int c = 0; c < 2; ++c)
    for (int h : HeroClassInfos[c].heroIds) withheld.set(h);
  map.SetAllowedHeroes(withheld);
  auto prison = map.CreateObject(Prison(), -1);
  const int heroId = dynamic_cast<const TBasicHero&>(*prison).GetHeroId();
  EXPECT_EQ(map.GetHeroPrototype(heroId).GetHeroClass(), 2);

  // A pasted prison whose hero's class has none free does the same.
  const int pasted = map.AddObject(false, factory.CreatePrison(Prison(), *HeroClassInfos[0].heroIds.begin()), 5, 5).index;
  const int pastedId = dynamic_cast<const TBasicHero&>(*map.FindObject(false, pasted)).GetHeroId();
  EXPECT_EQ(map.GetHeroPrototype(pastedId).GetHeroClass(), 2);
}

// The game data withhold some heroes by default: a new hero of the class is one of the
// others while any is free, and a withheld one only after them.
TEST_F(PlacementTest, NewHeroesTakeHeroesTheDataDoNotWithholdFirst) {
  const std::vector<int> ids(HeroClassInfos[0].heroIds.begin(), HeroClassInfos[0].heroIds.end());
  ASSERT_GE(ids.size(), 3u);
  // Exactly one hero is left free by the data, and it is the second of the class, so taking simply
  // the first id would fail.
  for (int id : ids)
    HeroTraits[id].withheldByDefault = id == ids[1] ? 0 : 1;
  TTextLines heroTypes(20), bios(HeroCount);
  heroTypes[0] = "19";
  // Comes after the change to the traits and before the map is made, so that the prototypes the
  // map works with reflect the new flags.
  BuildHeroPrototypes(heroTypes, bios);
  TGameMap map = LandMap();
  // Clears the map's own set, so the heroes differ only in what the data say about them.
  map.SetAllowedHeroes(TAllowedHeroes());
  const auto idOf = [](const TGameMap::TObjectPtr& hero) { return dynamic_cast<const TBasicHero&>(*hero).GetHeroId(); };
  // The choice involves a draw, so one correct result could be luck. The heroes made here are not
  // added to the map, which keeps the id free for the next round.
  for (int round = 0; round < 4; ++round)
    EXPECT_EQ(idOf(Create(map, Hero(0), 0)), ids[1]) << "the one not withheld, whatever the draw";
  // Adding the hero uses up the only one not withheld and forces the next choice onto the others.
  map.AddObject(false, Create(map, Hero(0), 0), 5, 5);
  const int next = idOf(Create(map, Hero(0), 0));
  EXPECT_NE(next, ids[1]);
  EXPECT_EQ(map.GetHeroPrototype(next).GetHeroClass(), 0) << "then a withheld one of the class";
}

// A pasted random dwelling keeps its link only to a random town of the map; a link to
// a town of fixed type, to another object or to nothing on the map is dropped.
TEST_F(PlacementTest, APastedRandomDwellingKeepsOnlyALinkToARandomTown) {
  TGameMap map = LandMap();
  const auto identifier = [&](int index) {
    return dynamic_cast<const TLinkableObject&>(*map.FindObject(false, index)).GetIdentifier();
  };
  const std::uint32_t fixed = identifier(Add(map, Town(0), 10, 10, 0));
  const std::uint32_t random = identifier(Add(map, Town(0, true), 14, 10, 0));
  const std::uint32_t monster = identifier(Add(map, Monster(), 20, 20));
  const TObjectType dwelling = MakeType({.def = "rnddwell.def", .objectClass = 216, .terrains = 0xff});
  // Pairs of the link set and the link expected after adding, where 0 means none. 99999 belongs to
  // no object on the map.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{fixed, 0}, {random, random}, {monster, 0}, {99999, 0}};
  int x = 5;
  for (const auto& [linked, kept] : cases) {
    auto object = factory.CreateRandomGenerator(dwelling, -1);
    // Set on the object before it is added, as in a pasted dwelling, because the check of the link
    // is part of adding.
    dynamic_cast<TAbstractRandomlyAlignedGenerator&>(*object).SetLinkedTown(linked);
    // The position moves two tiles at a time, to x = 7, 9, 11 and 13, so the dwellings do not get
    // in each other's way.
    const int index = map.AddObject(false, std::move(object), x += 2, 30).index;
    EXPECT_EQ(dynamic_cast<const TAbstractRandomlyAlignedGenerator&>(*map.FindObject(false, index)).GetLinkedTown(),
              kept)
        << linked;
  }
}

// A pasted hut or guard keeps a defeat quest only while its target, of the kind the
// quest asks for, is on the map; a hero standing in a town counts.
TEST_F(PlacementTest, APastedQuestLocationKeepsADefeatQuestOnlyForATargetOfItsKind) {
  TGameMap map = LandMap();
  const auto identifier = [&](const TGameObject* object) {
    return dynamic_cast<const TLinkableObject&>(*object).GetIdentifier();
  };
  const std::uint32_t hero = identifier(map.FindObject(false, Add(map, Hero(), 10, 10, 0)));
  const std::uint32_t monster = identifier(map.FindObject(false, Add(map, Monster(), 20, 20)));
  const int town = Add(map, Town(), 14, 14, 1);
  auto visitor = map.CreateObject(Hero(), 1);
  // Putting a hero in a town takes ownership as a THero, so the pointer is released from its base
  // type and wrapped again.
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(visitor.release())), false, town);
  // Read from the town after the hero has moved in, so the quest is given the identifier the
  // visitor has there.
  const std::uint32_t visiting = identifier(dynamic_cast<const TTown*>(map.FindObject(false, town))->GetHeldHero());
  const std::uint32_t townId = identifier(map.FindObject(false, town));
  const TObjectType hut = MakeType({.def = "hut.def", .objectClass = 83, .terrains = 0xff});
  // The kind of quest, its target and whether the quest survives. Targets of the wrong kind are on
  // the map and still do not count: a monster for a hero quest, a hero for a monster quest, and
  // the town itself even though a hero is inside.
  const struct {
    bool defeatHero;
    std::uint32_t target;
    bool kept;
  } cases[] = {{true, hero, true},      {true, visiting, true}, {true, monster, false}, {true, townId, false},
               {true, 99999, false},    {false, monster, true}, {false, hero, false},   {false, 99999, false}};
  int x = 3;
  for (const auto& c : cases) {
    auto object = factory.CreateSeersHut(hut);
    auto& location = dynamic_cast<TQuestLocation&>(*object);
    if (c.defeatHero)
      location.SetQuest(std::make_unique<TQuestDefeatHero>(c.target));
    else
      location.SetQuest(std::make_unique<TQuestDefeatMonster>(c.target));
    const int index = map.AddObject(false, std::move(object), x += 2, 30).index;
    // A dropped quest leaves the location on the map with a null quest; the object itself is not
    // refused.
    EXPECT_EQ(dynamic_cast<const TQuestLocation&>(*map.FindObject(false, index)).GetQuest() != nullptr, c.kept)
        << (c.defeatHero ? "defeat hero " : "defeat monster ") << c.target;
  }
}

TEST_F(PlacementTest, TerrainChangesRemoveUnfitObjects) {
  TGameMap map = LandMap();
  const TObjectType landOnly = MakeType({.def = "hut.def", .terrains = 1u << 2});
  const int hut = Add(map, landOnly, 4, 4);
  // The tile is painted first and the check called afterwards with the terrain it had before, here
  // 2. The check compares objects with the map as it now is.
  map.GetMutableLevel(0).GetMutableTile(4, 4).SetTerrain(3);
  TRect rect;
  EXPECT_TRUE(map.RemoveObjectsUnfitForTerrain(false, 4, 4, 2, rect));
  // The rectangle covers the area of what was removed: one tile at 4, 4.
  EXPECT_EQ(rect, (TRect{4, 4, 1, 1}));
  EXPECT_EQ(map.FindObject(false, hut), nullptr);
  // The client is told of the removal once.
  EXPECT_EQ(client.removed.size(), 1u);

  // Only a cell the object stands on counts: a passable one of a blocking object does
  // not, and every covered one of an overlay does.
  const TObjectType porch = MakeType({.def = "porch.def", .width = 2, .blocked = Tiles({{0, 0}}), .terrains = 1u << 2});
  const TObjectType overlay =
      MakeType({.def = "overlay.def", .width = 2, .blocked = Tiles({{0, 0}}), .terrains = 1u << 2, .overlay = true});
  for (const auto& [type, name] : {std::pair{porch, "porch"}, {overlay, "overlay"}}) {
    TGameMap painted = LandMap();
    const int index = Add(painted, type, 8, 8);
    painted.GetMutableLevel(0).GetMutableTile(7, 8).SetTerrain(3);
    EXPECT_EQ(painted.RemoveObjectsUnfitForTerrain(false, 7, 8, 2, rect), type.IsOverlay()) << name;
    EXPECT_EQ(painted.FindObject(false, index) == nullptr, type.IsOverlay()) << name;
  }

  // Painting away the last water near a class-87 object removes it; an object of
  // another class beside that water stays.
  map.GetMutableLevel(0).GetMutableTile(11, 11).SetTerrain(WaterTerrain);
  // The only water is at 11, 11, diagonally next to the yard, and that is enough to place it.
  const int yard = Add(map, Shipyard(), 10, 10);
  const int monster = Add(map, Monster(), 12, 12);
  map.GetMutableLevel(0).GetMutableTile(11, 11).SetTerrain(2);
  // Passing water as the former terrain is what brings the yard into question: its own tile was
  // not painted, only one near it.
  EXPECT_TRUE(map.RemoveObjectsUnfitForTerrain(false, 11, 11, WaterTerrain, rect));
  EXPECT_EQ(map.FindObject(false, yard), nullptr);
  EXPECT_NE(map.FindObject(false, monster), nullptr);
  EXPECT_FALSE(map.RemoveObjectsUnfitForTerrain(false, 11, 11, 2, rect));
}

// Any of the twelve tiles a class-87 object needs water on, painted land as the
// last water there, takes the object away; with water left elsewhere it stays.
TEST_F(PlacementTest, LastWaterOnAnyOfTheTwelveYardTilesPaintedAwayRemovesTheYard) {
  // Offsets from the yard's position. They form the ring around three tiles in a row, the position
  // and the two to its left: a block of five by three tiles less those three makes twelve.
  const TOffset around[] = {{1, 1},   {1, 0},   {1, -1}, {0, 1},  {0, -1}, {-1, 1},
                            {-1, -1}, {-2, 1}, {-2, -1}, {-3, 1}, {-3, 0}, {-3, -1}};
  // The second type is two tiles wide, which shows that the ring does not depend on the width of
  // the type.
  for (const TObjectType& yardType : {Shipyard(), MakeType({.def = "wideyard.def", .objectClass = 87, .width = 2,
                                                             .terrains = 0xff})})
    for (const TOffset& o : around)
      for (bool otherWater : {false, true}) {
        SCOPED_TRACE(::testing::Message() << yardType.GetDefName() << " water at " << o.dx << "," << o.dy
                                          << (otherWater ? " and one more" : ""));
        TGameMap map = LandMap();
        const int wx = 10 + o.dx, wy = 10 + o.dy;
        map.GetMutableLevel(0).GetMutableTile(wx, wy).SetTerrain(WaterTerrain);
        // The second water tile is 11, 11, also in the ring, unless that is the one being tested;
        // then 10, 11 is used so that the two stay distinct.
        if (otherWater)
          map.GetMutableLevel(0).GetMutableTile(o.dx == 1 && o.dy == 1 ? 10 : 11, 11).SetTerrain(WaterTerrain);
        const int yard = Add(map, yardType, 10, 10);
        ASSERT_NE(yard, 0);
        // Painted only after the yard stands, since it could not have been placed without water.
        map.GetMutableLevel(0).GetMutableTile(wx, wy).SetTerrain(2);
        TRect rect;
        EXPECT_EQ(map.RemoveObjectsUnfitForTerrain(false, wx, wy, WaterTerrain, rect), !otherWater);
        EXPECT_EQ(map.FindObject(false, yard) == nullptr, !otherWater);
      }
}

TEST_F(PlacementTest, LiftAndDropFollowTheRules) {
  TGameMap map = LandMap();
  const int grail = Add(map, Grail(), 12, 12);
  // The grail stays lifted through the four refused drops below, so it need not be lifted again
  // between them.
  map.LiftObject(false, grail);
  for (const auto& [x, y] : {std::pair{27, 12}, {8, 12}, {12, 8}, {12, 27}})
    EXPECT_THROW(map.DropObject(false, x, y), TPlaceObjFailureHolyGrailTooCloseToEdge) << x << "," << y;
  EXPECT_EQ(map.GetLevel(0).GetLiftedObject(), grail) << "stays lifted after a failure";
  // 26 is the last column allowed, one less than the 27 refused above. The returned rectangle is
  // the area the object now covers.
  EXPECT_EQ(map.DropObject(false, 26, 12), (TRect{26, 12, 1, 1}));
  EXPECT_TRUE(map.IsHolyGrailPlaced());
  // The dropped object keeps its index and becomes the last object of the level.
  EXPECT_EQ(map.GetLevel(0).GetLastObject(), grail);
}

TEST_F(PlacementTest, MinimumFormats) {
  // An object type and the lowest format index that supports it. Several rows stand on a boundary
  // within one class: in class 5 subclass 126 needs format 0, 127 needs 1 and 129 needs 2, and in
  // class 98 subclass 7 needs 0 and 8 needs 1.
  struct {
    int objectClass, objectSubclass, format;
  } cases[] = {{222, 0, 2}, {165, 0, 1}, {221, 0, 1}, {43, 3, 2}, {45, 2, 0}, {5, 129, 2}, {5, 127, 1},
               {5, 126, 0}, {17, 59, 1}, {34, 16, 1}, {54, 118, 1}, {98, 8, 1}, {98, 7, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    // Only the class and subclass are set, so the answer cannot come from a picture name or a tile
    // mask.
    TObjectType type;
    type.SetObjectClass(c.objectClass);
    type.SetObjectSubclass(c.objectSubclass);
    EXPECT_EQ(GetMinimumFormat(type), c.format) << c.objectClass << "/" << c.objectSubclass;
  }
}

}  // namespace

// The map specifications sheet over maps read from a file whose values lie at and
// past what the pages offer: what the pages cannot show is kept, what their rules
// bring into range is brought there and reported as a change.
#include "MapSpecsFixture.h"
#include "EditorTest.h"

#include "model/Conditions.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each check goes through a file. ObjectsMap builds a map in memory, a case's setter puts an
// unusual value into it, and FileBytes writes the result to bytes. The tests read those bytes
// back, and Untouched opens the sheet on that map, shows pages and presses a button without
// editing. They then compare the bytes, or the re-read map, with what the file held. The setters
// find their towns through town0 and neutralTown, which ObjectsMap fills.
class MapSpecsFileValuesTest : public TMapSpecsFixture {
protected:
  // Towns of players 0 and 1 and a neutral one, heroes of players 0 and 2, a random
  // hero of player 3, a placeholder of player 4 (not in the oldest format), a
  // prison and a monster.
  TGameMap ObjectsMap(int format) {
    TGameMap map = LandMap(format);
    town0 = Add(map, Town(), 4, 4, 0);
    Add(map, Town(1), 12, 4, 1);
    neutralTown = Add(map, Town(2), 16, 4, -1);
    Add(map, Hero(), 20, 10, 0);
    Add(map, Hero(), 22, 10, 2);
    Add(map, RandomHero(), 24, 10, 3);
    // Without the placeholder, player 4 has no object in format 0, so team cases must give that
    // player different expectations by format.
    if (format > 0)
      Add(map, Placeholder(), 26, 12, 4);
    Add(map, Prison(), 28, 12, -1);
    Add(map, Monster(), 25, 20);
    return map;
  }

  using TSetter = std::function<void(MapSpecsFileValuesTest&, TGameMap&)>;

  // The bytes of a file holding the objects and what `set` gives the map.
  std::string FileBytes(int format, const TSetter& set) {
    // The map has to be built before the setter runs: this call stores the ids in town0 and
    // neutralTown that setters read through the fixture reference.
    TGameMap written = ObjectsMap(format);
    set(*this, written);
    return MapBytes(written);
  }

  // What the sheet ended with: which of the first seven pages reported a change,
  // and the map it would have stored.
  struct TResult {
    // Page indexes in ascending order; empty when none of the pages reported a change.
    std::vector<int> changed;
    std::string bytes;
  };

  // Opens the sheet on the map, shows every page (page -1) or one page, and presses
  // the button without touching anything.
  static TResult Untouched(const TGameMap& map, int page, int button) {
    // The sheet takes a pointer to a map it may write to, so it works on a copy. The caller can
    // then reuse one map for many pages and buttons.
    TGameMap source = map;
    TMapSpecsSheet sheet(nullptr, &source, 0);
    // The script has to be queued before DoModal, which does not return until the sheet closes;
    // the script is what presses the button.
    TModalScript::PushDialog([page, button](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      if (page < 0) {
        for (int p = 0; p < s.GetPageCount(); ++p)
          s.SetActivePage(p);
      } else {
        s.SetActivePage(page);
      }
      d.PressButton(button);
    });
    EXPECT_EQ(sheet.DoModal(), button);
    TResult result;
    // The flags are read after the sheet has closed but while the object still exists. The cast
    // relies on the first seven pages being TPropsPage.
    for (int p = 0; p < 7; ++p)
      if (static_cast<TPropsPage*>(sheet.GetPage(p))->IsModified())
        result.changed.push_back(p);
    try {
      // OK is judged by the sheet's own copy, Cancel by the map handed to the sheet, so an edit
      // written straight through the pointer would show up after Cancel.
      result.bytes = MapBytes(button == IDOK ? sheet.GetCopy() : source);
    } catch (const std::exception& e) {
      // A map that cannot be written becomes a readable text instead of ending the test; it
      // differs from the saved bytes, so the comparison fails there.
      result.bytes = std::string("refused: ") + e.what();
    }
    return result;
  }

public:
  // These members are public because the setters are lambdas in the test bodies, which belong to
  // classes derived from this one. C++ does not let them reach protected members through a
  // reference to the base fixture.
  TObjectType HeroType() const { return Hero(); }
  int town0 = 0;
  int neutralTown = 0;
};

}  // namespace

// Values only another tool writes, each beyond what its page offers: every page
// shown and OK, each page alone and OK, and Cancel all keep the file's bytes and
// report no change.
TEST_F(MapSpecsFileValuesTest, ValuesBeyondThePagesChoicesSurviveAnUntouchedSheet) {
  // 100 + 2 + 197 + 1 = 300 characters, with a doubled line break inside and one at the very end,
  // where trimming or line-end conversion would change the bytes.
  const std::string longest = std::string(100, 'a') + "\n\n" + std::string(197, 'b') + "\n";
  const struct {
    const char* what;
    int lowestFormat;
    TSetter set;
  } cases[] = {
    {"difficulty and texts at their limits", 0,
     [&](auto&, TGameMap& map) {
       map.SetDifficulty(5);
       // 14 + 1 + 15 = 30 characters, with a line break in the middle of the name.
       map.SetName(std::string(14, 'n') + "\n" + std::string(15, 'm'));
       map.SetDescription(longest);
     }},
    {"difficulty below the choices", 0, [](auto&, TGameMap& map) { map.SetDifficulty(-1); }},
    {"no human player, a type the page cannot tick alone", 2,
     [](auto&, TGameMap& map) {
       TMapPlayers players = map.GetPlayers();
       for (TMapPlayer& player : players) {
         // The complement is computed as an int, so it is cast back to the width of the flags
         // before masking.
         player.flags &= static_cast<std::uint8_t>(~TMapPlayer::CanBeHuman);
         if (player.HasFlag(TMapPlayer::CanBeComputer)) {
           player.flags |= TMapPlayer::CustomTownTypes;
           player.townTypes.reset();
           player.townTypes.set(8);
         }
       }
       map.SetPlayers(players);
     }},
    {"eight teams, one beyond the buttons", 0,
     [](auto&, TGameMap& map) {
       TMapTeams teams;
       teams.teamsOn = true;
       // Team indexes start at 0, so eight teams allow 7 as the highest, given here to player 3.
       // Player 4 gets team 3 only where it is on the map; in format 0 a nonzero team for it would
       // be reset on OK and the bytes would differ.
       teams.teamCount = 8;
       // Players 0 to 3, and 4 from the second format on, are on the map.
       teams.team = {0, 1, 2, 7, map.GetFormat() > 0 ? 3 : 0, 0, 0, 0};
       map.SetTeams(teams);
     }},
    {"thirty rumours at their limit", 0,
     [&](auto&, TGameMap& map) { map.SetRumors(std::vector<TRumor>(30, TRumor{"\n", longest})); }},
    {"events repeating off the list, for every player", 0,
     [&](auto&, TGameMap& map) {
       std::vector<TTimedEvent> events;
       for (int repeat : {-1, 8, 32767}) {
         TTimedEvent event;
         event.name = " \n";
         event.message = longest;
         event.repeatInterval = repeat;
         event.firstDay = repeat < 0 ? 0 : 671;
         // The mask has a bit for each of eight players, including those without objects on this
         // map.
         event.players = 0xff;
         event.appliesToComputer = true;
         // Written as a subtraction because 2147483648 does not fit an int, so negating it
         // directly would not be an int expression.
         event.resources[0] = -2147483647 - 1;
         event.resources[6] = 2147483647;
         events.push_back(event);
       }
       map.SetTimedEvents(events);
     }},
    {"an event for no player and neither kind", 2,
     [](auto&, TGameMap& map) {
       TTimedEvent event;
       event.name = "e";
       // Only the human flag is cleared; appliesToComputer keeps its default, so the case means
       // neither kind only while that default is false.
       event.players = 0;
       event.appliesToHuman = false;
       map.SetTimedEvents({event});
     }},
    {"a creature no list offers", 0,
     [](auto&, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 149, 99999));
     }},
    {"an artifact no list offers", 0,
     [](auto&, TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(true, false, 1)); }},
    {"a hidden artifact to a town", 2,
     [](auto& t, TGameMap& map) {
       map.SetVictoryCondition(
         std::make_unique<TVCTransportArtifact>(true, true, 143, TObjectKey{false, t.neutralTown}));
     }},
    {"town levels beyond the buttons", 0,
     [](auto& t, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, true, TObjectKey{false, t.town0}, 3, 255));
     }},
    {"a hero to defeat that is a town without a hero", 0,
     [](auto& t, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, t.neutralTown}));
     }},
    {"a grail structure in any town", 0,
     [](auto&, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(true, true, TObjectKey{}));
     }},
    {"a time off the list", 0,
     [](auto&, TGameMap& map) { map.SetLossCondition(std::make_unique<TLCTimeExpires>(57)); }},
    {"no time at all", 0, [](auto&, TGameMap& map) { map.SetLossCondition(std::make_unique<TLCTimeExpires>(0)); }},
    {"the longest time", 0,
     [](auto&, TGameMap& map) { map.SetLossCondition(std::make_unique<TLCTimeExpires>(32767)); }},
    {"a hero to keep that is a town without a hero", 0,
     [](auto& t, TGameMap& map) {
       map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, t.neutralTown}));
     }},
  };
  for (const auto& c : cases)
    for (int format = c.lowestFormat; format < MapFormatCount; ++format) {
      SCOPED_TRACE(testing::Message() << c.what << ", format " << format);
      const std::string saved = FileBytes(format, c.set);
      const TGameMap map = MapFromBytes(saved, format);
      // If the value did not survive reading and writing, the comparisons below would say nothing
      // about the sheet, so the test stops here. Comparing inside ASSERT_TRUE also keeps a failure
      // from printing both files.
      ASSERT_TRUE(MapBytes(map) == saved) << "the file holds the value";
      // Page -1 shows the whole sheet and 0 to 6 show one page each, which with two buttons makes
      // 16 sheets per case and format.
      for (int page = -1; page < 7; ++page)
        for (int button : {IDOK, IDCANCEL}) {
          const TResult result = Untouched(map, page, button);
          EXPECT_EQ(result.changed, std::vector<int>()) << "page " << page << ", button " << button;
          EXPECT_TRUE(result.bytes == saved) << "page " << page << ", button " << button;
        }
    }
}

// What the pages' rules bring into range on an untouched OK is brought there by the
// page that shows it, which reports the change; Cancel keeps the file's value.
TEST_F(MapSpecsFileValuesTest, ValuesThePagesBringIntoRangeAreReported) {
  const struct {
    const char* what;
    int lowestFormat;
    int page;
    TSetter set;
    // Has to be false for the map as read and true after OK, so it tests for the corrected value,
    // not merely for a valid one.
    std::function<bool(const TGameMap&)> brought;
  } cases[] = {
    {"a level limit above 99", 1, 0, [](auto&, TGameMap& map) { map.SetHeroLevelLimit(150); },
     [](const TGameMap& map) { return map.GetHeroLevelLimit() == 99; }},
    {"a behaviour beyond the list", 0, 1,
     [](auto&, TGameMap& map) {
       TMapPlayers players = map.GetPlayers();
       players[0].aiTactic = 4;
       map.SetPlayers(players);
     },
     [](const TGameMap& map) { return map.GetPlayers()[0].aiTactic == 0; }},
    {"any town type with one type ticked", 2, 1,
     [](auto&, TGameMap& map) {
       TMapPlayers players = map.GetPlayers();
       players[0].flags |= TMapPlayer::CustomTownTypes;
       players[0].townTypes.reset();
       players[0].townTypes.set(8);
       // Together with the single ticked type this contradicts itself; OK settles it in favour of
       // any type, and the mask becomes full.
       players[0].anyTownType = true;
       map.SetPlayers(players);
     },
     [](const TGameMap& map) { return map.GetPlayers()[0].townTypes.all() && map.GetPlayers()[0].anyTownType; }},
    {"a hero generated in a main town holding a hero", 1, 1,
     [](auto& t, TGameMap& map) {
       auto object = map.CreateObject(t.HeroType(), 0);
       // Ownership moves from the generic object to a THero pointer, which relies on HeroType
       // producing a hero.
       map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(object.release())), false, t.town0);
       TMapPlayers players = map.GetPlayers();
       players[0].SetMainTown({false, t.town0});
       players[0].SetMainTownOption(true);
       map.SetPlayers(players);
     },
     [](const TGameMap& map) {
       // The main town itself must stay; only the option to generate a hero there is dropped.
       return map.GetPlayers()[0].HasFlag(TMapPlayer::HasMainTown) &&
              !map.GetPlayers()[0].HasFlag(TMapPlayer::MainTownOption);
     }},
    {"a team for a player who is not on the map", 0, 2,
     [](auto&, TGameMap& map) {
       TMapTeams teams;
       teams.teamsOn = true;
       teams.teamCount = 2;
       teams.team = {0, 0, 1, 1, 1, 1, 1, 1};
       map.SetTeams(teams);
     },
     [](const TGameMap& map) {
       for (int p = 0; p < MapPlayerCount; ++p) {
         const bool present = map.GetPlayers()[p].HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer);
         // Players on the map keep their team, 0 for players 0 and 1 and 1 from player 2 on, while
         // absent ones drop to 0. Player 5, say, goes from 1 to 0, and so does player 4 in format
         // 0.
         if (map.GetTeams().team[p] != (present && p >= 2 ? 1 : 0))
           return false;
       }
       return true;
     }},
    {"a creature count of 0", 0, 5,
     [](auto&, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(true, true, 3, 0));
     },
     [](const TGameMap& map) {
       const auto* c = dynamic_cast<const TVCAccumulateCreature*>(map.GetVictoryCondition());
       // The cast gives null for a missing or different condition, which counts as not brought
       // into range. The creature must be unchanged while the amount goes from 0 to 1.
       return c && c->creature == 3 && c->amount == 1;
     }},
    {"a resource amount above the field", 0, 5,
     [](auto&, TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCAccumulateResource>(true, true, 6, 10000000));
     },
     [](const TGameMap& map) {
       const auto* c = dynamic_cast<const TVCAccumulateResource*>(map.GetVictoryCondition());
       // 10000000 is one more than the largest amount kept, so it comes down by exactly 1.
       return c && c->resource == 6 && c->amount == 9999999;
     }},
  };
  for (const auto& c : cases)
    for (int format = c.lowestFormat; format < MapFormatCount; ++format) {
      SCOPED_TRACE(testing::Message() << c.what << ", format " << format);
      const std::string saved = FileBytes(format, c.set);
      const TGameMap map = MapFromBytes(saved, format);
      // Were the value already corrected by writing or reading the file, the checks after OK would
      // pass without the page doing anything.
      ASSERT_FALSE(c.brought(map)) << "the file holds the value";
      for (int page : {-1, c.page}) {
        const TResult ok = Untouched(map, page, IDOK);
        // Exactly one page may report, so when the whole sheet is shown the other pages must stay
        // silent.
        EXPECT_EQ(ok.changed, std::vector<int>{c.page}) << "page " << page;
        EXPECT_TRUE(c.brought(MapFromBytes(ok.bytes, format))) << "page " << page;
        const TResult cancel = Untouched(map, page, IDCANCEL);
        EXPECT_EQ(cancel.changed, std::vector<int>()) << "page " << page;
        EXPECT_TRUE(cancel.bytes == saved) << "page " << page;
      }
    }
}

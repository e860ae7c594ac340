/*
 * Checks that the texts of a map can be exported, edited and imported again without loss. A
 * typical test builds a map, exports it to a string, sometimes edits that string, and imports it
 * into a copy of the same map. The copy matters because a text only fits a map with the same
 * rumours and the same objects in the same places; otherwise the import throws TImportTextFailure.
 * Results are compared through getters or through the bytes that Write produces, which also catch
 * changes outside the texts. Loops over f from 0 to 2 repeat a check for each map format.
 */
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <streambuf>

#include "MapFileObjects.h"
#include "ScopedLocale.h"
#include "model/Quest.h"

namespace {

class MapTextTest : public MapFileTest {
protected:
  static std::string Export(const TGameMap& map) {
    std::ostringstream out;
    map.ExportText(out);
    return out.str();
  }
  static void Import(TGameMap& map, const std::string& text) {
    std::istringstream in(text);
    map.ImportText(in);
  }
  // Changes the first occurrence only. When the sought text is missing it records a test failure
  // and returns the text unchanged, so an edit that no longer matches the export can't pass
  // unnoticed.
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
};

TEST_F(MapTextTest, ExportThenImportIntoACopyWritesTheSameBytes) {
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const TGameMap map = SeededMap(f, 99);
    const std::string text = Export(map);
    EXPECT_EQ(text.find("===== Row 249 =====") != std::string::npos, f == 2) << "heroes only in format 2";
    EXPECT_NE(text.find("Line one\tLine two"), std::string::npos) << "a description is one line";
    EXPECT_NE(text.find("***Sign***"), std::string::npos);
    // The copy already holds the same texts, so this round trip shows that nothing is altered or
    // lost; the tests that edit the text show that the import really writes.
    TGameMap copy = map;
    Import(copy, text);
    EXPECT_TRUE(Write(copy) == Write(map));
    EXPECT_EQ(copy.GetDescription(), "Line one\nLine two");
  }
}

TEST_F(MapTextTest, ImportedTextsReplaceTheMapsTexts) {
  TGameMap map = SeededMap(2, 5);
  std::string text = Export(map);
  // The tab comes back as a blank and the name is cut to 30 characters, which ends it right after
  // "long".
  text = Replace(text, "Seeded 5", "A name\twith a tab that is longer than thirty");
  // Hero names are cut at 12 characters: "Renamed", a blank, "one" and the next blank make 12, so
  // the expected name keeps its trailing blank.
  text = Replace(text, "Custom\n", "Renamed\tone and more\n");
  text = Replace(text, "Born\tsomewhere", "Raised\tfar away");
  text = Replace(text, "Sign 0", "A new message");
  text = Replace(text, "Said\tin the tavern 1", "Heard\tat the well");
  text = Replace(text, "Message 1", "A changed message");  // events go out by first day
  Import(map, text);
  EXPECT_EQ(map.GetName(), "A name with a tab that is long");
  EXPECT_EQ(map.GetRumors()[1].text, "Heard\nat the well");
  EXPECT_EQ(map.GetTimedEvents()[1].message, "A changed message");
  EXPECT_EQ(map.GetTimedEvents()[0].message, "Message 0");
  EXPECT_EQ(map.GetHeroPrototype(20).GetName(), "Renamed one ");
  EXPECT_EQ(map.GetHeroPrototype(20).GetBiography(), "Raised\nfar away");
  // The sign is reached through a second export, so this needs no object index.
  EXPECT_NE(Export(map).find("A new message"), std::string::npos);
}

// Timed events go out by first day, one day's events in their stored order, and each
// block comes back to the event it came from.
TEST_F(MapTextTest, TimedEventsGoOutByFirstDayAndComeBackToTheirOwnEvents) {
  TGameMap map = LandMap(2);
  std::vector<TTimedEvent> events(3);
  // The days are deliberately out of order, with day 5 twice: the export must give stored indexes
  // 1, 0, 2, which a sort that swaps equal days would break.
  const std::pair<int, const char*> stored[] = {{5, "Fifth A"}, {2, "Second"}, {5, "Fifth B"}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    events[i].firstDay = stored[i].first;
    events[i].name = stored[i].second;
    events[i].message = std::string("Said ") + stored[i].second;
  }
  map.SetTimedEvents(events);
  std::string text = Export(map);
  const std::size_t second = text.find("Second"), fifthA = text.find("Fifth A"), fifthB = text.find("Fifth B");
  // Checking the last position is enough: npos is the largest size_t, so if either of the other
  // texts were missing, one of the two comparisons below would fail.
  ASSERT_NE(fifthB, std::string::npos);
  EXPECT_LT(second, fifthA);
  EXPECT_LT(fifthA, fifthB);
  text = Replace(text, "Said Second", "Heard first");
  text = Replace(text, "Said Fifth B", "Heard last");
  Import(map, text);
  // Index 0 keeps its own message although its block comes second in the text; matching blocks to
  // events by plain position would give it "Heard first".
  EXPECT_EQ(map.GetTimedEvents()[0].message, "Said Fifth A");
  EXPECT_EQ(map.GetTimedEvents()[1].message, "Heard first");
  EXPECT_EQ(map.GetTimedEvents()[2].message, "Heard last");
}

// An object's block is headed by its entrance tile, or by its position when its type
// has no entrance, and by its level.
TEST_F(MapTextTest, ObjectsAreHeadedByTheirEntranceTileAndLevel) {
  TGameMap map = LandMap(2, true);
  const TObjectType entered = MakeType(
      {.def = "sign2.def", .objectClass = 91, .width = 2, .height = 2, .trigger = Tiles({{1, 1}}), .terrains = 0xff});
  const TObjectType open = MakeType({.def = "sign3.def", .objectClass = 91, .terrains = 0xff});
  Add(map, entered, 10, 8);
  Add(map, open, 20, 12, -1, true);
  const std::string text = Export(map);
  // The object stands at (10, 8) and its trigger tile {1, 1} lies one column left and one row up,
  // hence (9, 7); the last number is the level.
  EXPECT_NE(text.find("\n(9, 7, 0) ***Sign***\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n(20, 12, 1) ***Sign***\n"), std::string::npos) << text;
  TGameMap copy = map;
  EXPECT_NO_THROW(Import(copy, text));
}

TEST_F(MapTextTest, MismatchesFailTheImport) {
  TGameMap map = SeededMap(2, 11);
  const std::string text = Export(map);
  // One way to make text and map disagree: either the text is edited and the map left alone, or
  // the text is intact and change alters the map before the import. A plain function pointer
  // suffices because the lambdas capture nothing.
  struct Case {
    const char* what;
    std::string text;
    void (*change)(TGameMap&);
  };
  const auto none = [](TGameMap&) {};
  // The row numbers and seeded texts belong to this seed and format. If SeededMap changes, Replace
  // reports the edits that no longer find their place.
  const Case cases[] = {
      {"wrong heading", Replace(text, "===== Row 143 =====", "===== Row 144 ====="), none},
      {"wrong label", Replace(text, "Row 146:\nRumour 2", "Row 147:\nRumour 2"), none},
      {"blank hero name", Replace(text, "Custom\n", "  \t \n"), none},
      {"blank rumour text", Replace(text, "Said\tin the tavern 1", "   "), none},
      {"object label", Replace(text, "Row 147:\nSign 1", "Row 148:\nSign 1"), none},
      {"type name", Replace(text, "***Sign***", "***Sing***"), none},
      {"ends early", text.substr(0, text.size() / 2), none},
      {"closing heading", Replace(text, "===== Row 150 =====", "===== Row 149 ====="), none},
      {"added rumour", text,
       [](TGameMap& m) {
         // The map now has one rumour more than the text has blocks for.
         std::vector<TRumor> rumors = m.GetRumors();
         rumors.push_back({"New", "Rumour"});
         m.SetRumors(rumors);
       }},
      {"moved object", text,
       [](TGameMap& m) {
         const TMapLevel& level = m.GetLevel(0);
         for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
           if (level.GetObject(i)->HasText()) {
             int x, y;
             level.GetObjectPosition(i, x, y);
             m.LiftObject(false, i);
             // Tries other columns of the same row, wrapped into 1 to 34: from x = 10 the first
             // try is 12, from x = 33 it is 1. The old column would need dx = 33, which the loop
             // doesn't reach, so a successful drop always moves the object.
             for (int dx = 1; dx < 30; ++dx)
               try {
                 m.DropObject(false, (x + dx) % 34 + 1, y);
                 // Leaves the whole lambda after one move, so the walk doesn't go on through a
                 // list that lifting and dropping have changed.
                 return;
               } catch (const TPlaceObjectFailure&) {
               }
           }
         // Reached when no object with text was found or none could be dropped elsewhere, so the
         // failure names the cause instead of only a missing exception.
         FAIL() << "no sign moved";
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's change from making the next one fail for the
    // wrong reason.
    TGameMap copy = map;
    c.change(copy);
    EXPECT_THROW(Import(copy, c.text), TGameMap::TImportTextFailure) << c.what;
  }

  // A text made for another map names its objects by place: a heading whose place or
  // form differs fails.
  const std::size_t sign = text.find(") ***Sign***");
  ASSERT_NE(sign, std::string::npos);
  // Searches backwards from the closing bracket to the opening one. For "(9, 7, 0)" the brackets
  // are 8 apart, and the + 1 below makes the length 9, so both are included.
  const std::size_t open = text.rfind('(', sign);
  const std::string heading = text.substr(open, sign + 1 - open);
  int x = 0, y = 0, z = 0;
  // The closing bracket in the pattern doesn't count towards the result; 3 means that all three
  // numbers were read.
  ASSERT_EQ(std::sscanf(heading.c_str(), "(%d, %d, %d)", &x, &y, &z), 3) << heading;
  const auto at = [](int ax, int ay, int az) {
    return "(" + std::to_string(ax) + ", " + std::to_string(ay) + ", " + std::to_string(az) + ")";
  };
  // Each entry spoils one part of the heading. For "(9, 7, 0)", the level entry gives "(9, 7, 1)",
  // the negative column "(-10, 7, 0)", and the separator entry drops only the blank after the
  // first comma. Subtracting 1 after negating keeps the column negative even for x = 0.
  const std::pair<const char*, std::string> headings[] = {
      {"as exported", heading},
      {"column", at(x + 1, y, z)},
      {"row", at(x, y - 1, z)},
      {"level", at(x, y, 1 - z)},
      {"negative column", at(-x - 1, y, z)},
      {"no digits", "(-, " + std::to_string(y) + ", " + std::to_string(z) + ")"},
      {"bracket", "[" + heading.substr(1)},
      {"separator", "(" + std::to_string(x) + "," + heading.substr(heading.find(',') + 2)},
  };
  for (const auto& [what, other] : headings) {
    TGameMap copy = map;
    const std::string edited = Replace(text, heading, other);
    // The unedited heading is the control case: it must import, which shows that the others fail
    // because of their heading.
    if (other == heading)
      EXPECT_NO_THROW(Import(copy, edited)) << what;
    else
      EXPECT_THROW(Import(copy, edited), TGameMap::TImportTextFailure) << what << ": " << other;
  }
}

// Names come from map files unchecked and may hold line breaks: the export still keeps
// each name on one line, so the unchanged file reads back.
TEST_F(MapTextTest, NamesWithLineBreaksStayOnOneLine) {
  TGameMap map = LandMap(2);
  TGameMap::TObjectPtr town = map.CreateObject(Town(1), 0);
  // A carriage return and line feed together must become one blank, not two.
  dynamic_cast<TTown&>(*town).SetName("Two\r\nlines");
  dynamic_cast<TTown&>(*town).SetFlag(TownCustomName, true);
  const int townIndex = map.AddObject(false, std::move(town), 4, 4).index;
  TGameMap::TObjectPtr hero = map.CreateObject(Hero(2), 0);
  dynamic_cast<THero&>(*hero).SetName("A\nB");
  dynamic_cast<THero&>(*hero).SetCustom(CustomName, true);
  const int heroIndex = map.AddObject(false, std::move(hero), 10, 10).index;
  TGameMap copy = map;
  Import(copy, Export(map));
  EXPECT_EQ(dynamic_cast<const TTown*>(copy.FindObject(false, townIndex))->GetName(), "Two lines");
  EXPECT_EQ(dynamic_cast<const THero*>(copy.FindObject(false, heroIndex))->GetName(), "A B");
}

// The map keeps line breaks as single line feeds (so do its dialogs): an unchanged
// export reads back to the same texts, even those that fill their limits.
TEST_F(MapTextTest, LineBreaksReadBackAsStoredUpToTheLimits) {
  // Puts a line feed at every tenth character, at 9, 19 and so on. The sizes used are multiples of
  // 10, so the last character is a line feed too and must survive at the very limit.
  const auto lines = [](std::size_t size) {
    std::string text(size, 'x');
    for (std::size_t i = 9; i < size; i += 10)
      text[i] = '\n';
    return text;
  };
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    TGameMap map = LandMap(f);
    map.SetDescription(lines(300));
    map.SetRumors({{"Rumour", lines(300)}});
    std::vector<TTimedEvent> events(1);
    events[0].name = "Event";
    events[0].message = lines(300);
    map.SetTimedEvents(events);
    if (f == 2) {
      THeroPrototype hero = map.GetHeroPrototype(20);
      hero.SetBiography(lines(500));
      map.SetHeroPrototype(20, hero);
    }
    TGameMap::TObjectPtr sign = map.CreateObject(Sign(), 0);
    SetSignMessage(*sign, lines(150));
    const int signIndex = map.AddObject(false, std::move(sign), 6, 6).index;

    TGameMap copy = map;
    Import(copy, Export(map));
    EXPECT_EQ(copy.GetDescription(), map.GetDescription());
    EXPECT_EQ(copy.GetRumors()[0].text, map.GetRumors()[0].text);
    EXPECT_EQ(copy.GetTimedEvents()[0].message, map.GetTimedEvents()[0].message);
    EXPECT_EQ(copy.GetHeroPrototype(20).GetBiography(), map.GetHeroPrototype(20).GetBiography());
    EXPECT_EQ(dynamic_cast<const TSign*>(copy.FindObject(false, signIndex))->GetMessage(), lines(150));
    EXPECT_TRUE(Write(copy) == Write(map));
  }
}

// Texts from map files or other tools hold line breaks of every form, tabs and blanks,
// in every holder an object class has: an unchanged export imports into a copy, as the
// document does, without touching the map it came from; what it takes saves, and its
// own export brings nothing more.
TEST_F(MapTextTest, OddTextsInEveryHolderImportIntoACopyAndHold) {
  const std::string texts[] = {"", "a\r\nb", "lone\rreturn", "a\tb", "end\r", "\n\n", " ", std::string(140, 'q')};
  // Declared outside the format loop, so the rotation carries on from one format to the next and
  // holders don't have to meet the same text each time.
  std::size_t next = 0;
  const auto text = [&] { return texts[next++ % std::size(texts)]; };
  // The leading letter keeps names from being blank, since a blank hero name or rumour text fails
  // the import.
  const auto name = [&] { return "N" + text(); };
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    TGameMap map = SeededMap(f, 7 + f);
    map.SetName(name());
    map.SetDescription(text());
    std::vector<TRumor> rumors = map.GetRumors();
    // The rumour's text comes from name() as well, because it may not be blank. The order in which
    // the two arguments are evaluated is unspecified, so don't rely on which one gets which text.
    for (TRumor& rumor : rumors)
      rumor.Assign(name(), name());
    map.SetRumors(rumors);
    std::vector<TTimedEvent> events = map.GetTimedEvents();
    for (TTimedEvent& event : events) {
      event.name = name();
      event.message = text();
    }
    map.SetTimedEvents(events);
    if (f == 2) {
      THeroPrototype hero = map.GetHeroPrototype(20);
      hero.SetName(name());
      hero.SetBiography(text());
      map.SetHeroPrototype(20, hero);
    }
    for (int z = 0; z < 2; ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i)) {
        TGameObject* object = map.GetMutableObject(z == 1, i);
        if (auto* treasure = dynamic_cast<TTreasure*>(object))
          treasure->SetMessage(text());
        if (auto* monster = dynamic_cast<TMonster*>(object))
          monster->SetMessage(text());
        if (auto* sign = dynamic_cast<TSign*>(object))
          sign->SetMessage(text());
        // Quest messages are filled from format 1 on, three to a location.
        if (auto* location = dynamic_cast<TQuestLocation*>(object); location && f > 0) {
          location->SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(5));
          for (int m = 0; m < 3; ++m)
            location->SetMessage(m, text());
        }
        if (auto* town = dynamic_cast<TTown*>(object)) {
          TTownEvent event;
          event.name = name();
          event.message = text();
          // Two identical events in one town: neither name nor message can tell their blocks
          // apart.
          town->SetEvents({event, event});
          town->SetFlag(TownCustomName, true);
          town->SetName(name());
        }
        if (auto* hero = dynamic_cast<TNonRandomHero*>(object)) {
          hero->SetCustom(CustomName, true);
          hero->SetName(name());
          hero->SetCustom(CustomBiography, f > 0);
          hero->SetBiography(f > 0 ? text() : "");
        }
      }
    // Taken before copying and importing, so the comparison below reveals any change that reaches
    // the original through its copy.
    const std::string body = Write(map);
    TGameMap copy = map;
    ASSERT_NO_THROW(Import(copy, Export(map)));
    EXPECT_TRUE(Write(map) == body) << "the map the copy came from";
    // The copy isn't compared with the original, as odd texts may come back changed: a line break
    // in a name becomes a blank. What must hold is that the result survives saving and reading,
    // and that a second export and import changes nothing further.
    const std::string imported = Write(copy);
    EXPECT_TRUE(Write(Read(imported, f)) == imported);
    TGameMap again = copy;
    ASSERT_NO_THROW(Import(again, Export(copy)));
    EXPECT_TRUE(Write(again) == imported);
  }
}

// Short lines, as many as fill the given size; counts what the reader takes.
class TLinesBuf : public std::streambuf {
public:
  explicit TLinesBuf(std::size_t size) : left(size) {}
  std::size_t served = 0;

protected:
  // Called when the stream has used up its current chunk. It makes the next one, up to 4096 bytes,
  // on demand, so a huge input needs no memory. served counts bytes handed over in chunks, which
  // can be more than the reader has consumed.
  int_type underflow() override {
    if (left == 0)
      return traits_type::eof();
    const std::size_t n = std::min(left, sizeof chunk);
    for (std::size_t i = 0; i < n; ++i)
      chunk[i] = i % 2 ? '\n' : 'x';
    left -= n;
    served += n;
    setg(chunk, chunk, chunk + n);
    return traits_type::to_int_type(chunk[0]);
  }

private:
  std::size_t left;
  char chunk[4096];
};

// A file picked by mistake fails at its first line, however large it is, rather
// than being read into memory whole first.
TEST_F(MapTextTest, AFileThatDoesNotMatchIsRefusedAtItsFirstLine) {
  TGameMap map = LandMap(2);
  // 64 MiB of input against a bound of 64 KiB, or 16 chunks. The first line is just "x", so one
  // chunk already holds it; the rest is slack for a reader that buffers ahead.
  TLinesBuf huge(std::size_t(1) << 26);
  std::istream in(&huge);
  EXPECT_THROW(map.ImportText(in), TGameMap::TImportTextFailure);
  EXPECT_LE(huge.served, std::size_t(1) << 16) << "the import read on past its first line";
}

TEST_F(MapTextTest, CrLfLineEndsImportLikeLf) {
  const TGameMap map = SeededMap(1, 3);
  std::string text = Export(map);
  std::string crlf;
  for (char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TGameMap copy = map;
  // Makes the copy differ first, so that the name check proves the import wrote something.
  copy.SetName("Other");
  Import(copy, crlf);
  EXPECT_EQ(copy.GetName(), map.GetName());
  EXPECT_TRUE(Write(copy) == Write(map));
}

// The toolkit sets the C library's locale from the user's system: texts and numbers go
// out and come back the same for a user whose language writes a decimal comma, folds
// "I" its own way or uses another character set.
TEST_F(MapTextTest, TextsGoOutAndComeBackTheSameInEveryLanguage) {
  std::vector<TGameMap> maps;
  std::vector<std::string> texts;
  for (int f = 0; f < 3; ++f) {
    maps.push_back(SeededMap(f, 11 + f));
    maps.back().SetName("Isle of \xC4\xFD\xDD");
    maps.back().SetDescription("1.234,5 Iron \xE9\xC9\xFF\xE0");
    // These exports are made before any locale is switched and serve as the reference for each one
    // below.
    texts.push_back(Export(maps.back()));
  }
  const bool ran = InEachLocale({"de_DE.UTF-8", "tr_TR.ISO-8859-9", "tr_TR.UTF-8", "ru_RU.KOI8-R", "ja_JP.EUC-JP"}, [&] {
    for (std::size_t f = 0; f < maps.size(); ++f) {
      EXPECT_EQ(Export(maps[f]), texts[f]);
      TGameMap copy = maps[f];
      // Clears both texts so that equal bytes can only come from the import restoring them.
      copy.SetName("Other");
      copy.SetDescription("");
      Import(copy, texts[f]);
      EXPECT_TRUE(Write(copy) == Write(maps[f]));
    }
  });
  if (!ran)
    GTEST_SKIP() << TScopedLocale("de_DE.UTF-8").Missing();
}

}  // namespace

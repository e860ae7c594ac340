// Texts of the objects for the map's text export, boxes shared copy-on-write, and the
// start-up name tables loaded from the demo data.
#include <functional>
#include <set>
#include <string>

#include "ObjectTestSupport.h"
#include "Libraries/ResourceManager/Archives.h"
#include "model/Generator.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"

#include "ScopedLocale.h"

namespace objtest {
namespace {

class ObjectTextTest : public ObjectsTest {};

TEST_F(ObjectTextTest, MessagesExportAndImport) {
  // Export and Import take a format index; these tests pass 0, the oldest, to 2, the newest. A box
  // takes one label line, "Row 147:", and then the message on a line of its own.
  auto box = factory.CreateBlackBox(Type(6));
  auto& b = As<TBlackBox>(box);
  EXPECT_TRUE(b.HasText());
  EXPECT_EQ(Export(b, 2), "Row 147:\n\n") << "an empty message is exported too";
  // A message has to fit on one line of the text file, so a tab stands for each line break inside
  // it: "Open\tme" comes in as "Open\nme".
  Import(b, "Row 147:\nOpen\tme\n", 2);
  EXPECT_EQ(b.GetMessage(), "Open\nme");
  // The label is checked before the message is replaced: "Row 146:" where 147 is due throws, and
  // the next check finds the earlier message still in place.
  EXPECT_THROW(Import(b, "Row 146:\nx\n", 2), TGameObject::TImportTextFailure);
  EXPECT_EQ(b.GetMessage(), "Open\nme");
  // Format 0 holds at most 300 characters of a message, so the import cuts 400 to 300 and does not
  // refuse the text.
  Import(b, "Row 147:\n" + std::string(400, 'a') + "\n", 0);
  EXPECT_EQ(b.GetMessage().size(), 300u);

  // A quest's messages each take a line: a text that ends before the last one fails.
  auto hut = factory.CreateSeersHut(Type(83));
  // Two messages are set before the import, so the text must supply two lines after the single
  // label. With "Bring more" alone the second read finds the end of the text and throws.
  As<TSeersHut>(hut).SetMessage(0, "Bring");
  As<TSeersHut>(hut).SetMessage(1, "Thanks");
  Import(*hut, "Row 147:\nBring more\nThanks a lot\n", 2);
  EXPECT_EQ(As<TSeersHut>(hut).GetMessage(1), "Thanks a lot");
  EXPECT_THROW(Import(*hut, "Row 147:\nBring more\n", 2), TGameObject::TImportTextFailure);

  auto sign = factory.CreateSign(Type(59));
  // A sign has a shorter limit of its own, 150 characters, and it holds even in the newest format,
  // where a monster's message of 400 passes uncut.
  Import(*sign, "Row 147:\n" + std::string(200, 's') + "\n", 2);
  EXPECT_EQ(As<TSign>(sign).GetMessage().size(), 150u);

  auto monster = factory.CreateMonster(Type(54, 12));
  EXPECT_FALSE(monster->HasText());
  EXPECT_FALSE(monster->IsCustomized());
  // The count is set, checked and put back to 0, so that the last check of this test can be met by
  // the imported message alone.
  As<TMonster>(monster).SetCount(10);
  EXPECT_TRUE(monster->IsCustomized()) << "a count alone customises a monster";
  As<TMonster>(monster).SetCount(0);
  EXPECT_EQ(monster->GetTypeName(), "Creature12");
  // Import does not ask HasText first: this monster had no message to export and still takes one
  // from the text.
  Import(*monster, "Row 147:\nBeware\n", 0);
  EXPECT_EQ(As<TMonster>(monster).GetMessage(), "Beware");
  EXPECT_TRUE(monster->IsCustomized());
}

// Which objects the map's text export lists: a sign, box or event always (so that an
// empty one can be given its message in the text file), the others only with a text.
TEST_F(ObjectTextTest, EachKindIsListedForTheTextExportByItsOwnRule) {
  using TMake = std::function<TGameMap::TObjectPtr()>;
  // Sets the custom-name flag along with the name. The hero rule goes by what is marked as custom,
  // so a new hero, which has neither, is expected to stay off the list.
  auto named = [this](int heroId) {
    auto hero = factory.CreateNonRandomHero(Type(34), 0, heroId);
    As<THero>(hero).SetCustom(CustomName, true);
    As<THero>(hero).SetName("Ann");
    return hero;
  };
  // Spell scroll, resource and artifact share the TTreasure base that holds the message, so one
  // helper serves the three. The reference cast throws std::bad_cast for an object of another
  // kind.
  auto withMessage = [](TGameMap::TObjectPtr object) {
    dynamic_cast<TTreasure&>(*object).SetMessage("Take me");
    return object;
  };
  // Builds a town and runs the given change on it before handing it over; an empty change gives
  // the plain new town of the "new town" case.
  auto town = [this](const std::function<void(TTown&)>& change) {
    auto object = factory.CreateTown(Type(98, 2), 1);
    change(As<TTown>(object));
    return object;
  };
  // Each row holds a name for the trace, a function that makes the object, and the expected
  // HasText. The objects are made inside the loop, one at a time, so a failure while building one
  // is reported under its row's name.
  const std::tuple<const char*, TMake, bool> cases[] = {
      {"empty sign", [&] { return factory.CreateSign(Type(59)); }, true},
      {"empty event", [&] { return factory.CreateEvent(Type(26)); }, true},
      {"spell scroll without message", [&] { return factory.CreateSpellScroll(Type(93)); }, false},
      {"spell scroll with message", [&] { return withMessage(factory.CreateSpellScroll(Type(93))); }, true},
      {"resource without message", [&] { return factory.CreateGameResource(Type(79, 1)); }, false},
      {"resource with message", [&] { return withMessage(factory.CreateGameResource(Type(79, 1))); }, true},
      {"artifact with message", [&] { return withMessage(factory.CreateGameArtifact(Type(5, 1))); }, true},
      {"new town", [&] { return town([](TTown&) {}); }, false},
      {"town with an event only", [&] { return town([](TTown& t) { t.SetEvents({TTownEvent()}); }); }, true},
      {"town holding a hero without text",
       [&] {
         auto hero = factory.CreateNonRandomHero(Type(34), 0, 7);
         return town([&](TTown& t) { t.SetHeldHero(&As<THero>(hero)); });
       },
       false},
      {"town holding a named hero",
       [&] {
         // The town has no text of its own here, as in the "new town" row, so the expected true
         // can come from the held hero's name alone.
         auto hero = named(7);
         return town([&](TTown& t) { t.SetHeldHero(&As<THero>(hero)); });
       },
       true},
      {"new hero", [&] { return factory.CreateNonRandomHero(Type(34), 0, 8); }, false},
      {"named hero", [&] { return named(8); }, true},
      {"guard with messages but no quest",
       [&] {
         // A guard's messages belong to its quest, so a message without a quest does not list it.
         // The hut in the next row shows the other half: a quest without a message does not list
         // it either.
         auto guard = factory.CreateQuestGuard(Type(215));
         As<TQuestGuard>(guard).SetMessage(0, "Halt");
         return guard;
       },
       false},
      {"hut with a quest but no message",
       [&] {
         auto hut = factory.CreateSeersHut(Type(83));
         As<TSeersHut>(hut).SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(2));
         return hut;
       },
       false},
  };
  for (const auto& [name, make, listed] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(make()->HasText(), listed);
  }
  // Being listed while empty gives the label and then an empty line, the place where a message can
  // be typed into the text file.
  auto sign = factory.CreateSign(Type(59));
  EXPECT_EQ(Export(*sign, 2), "Row 147:\n\n");
}

TEST_F(ObjectTextTest, HeroAndTownTexts) {
  auto hero = factory.CreateNonRandomHero(Type(34), 0, 7);
  auto& h = As<TNonRandomHero>(hero);
  EXPECT_EQ(h.GetPortrait(), 0);
  EXPECT_EQ(h.GetTypeName(), "Class0");
  // The flags decide which parts are exported and which parts an import expects, so both are set
  // before the texts. The hero further down with the biography flag alone has no name lines in
  // either direction.
  h.SetCustom(CustomName, true);
  h.SetCustom(CustomBiography, true);
  h.SetName("Ann");
  // The export folds the pair "\r\n" into a single tab, giving "Born\there". An import turns a tab
  // into "\n" alone, so the carriage return does not come back.
  h.SetBiography("Born\r\nhere");
  EXPECT_EQ(Export(h, 0), "Row 146:\nAnn\n") << "no biography in format 0";
  EXPECT_EQ(Export(h, 2), "Row 146:\nAnn\nRow 211:\nBorn\there\n");
  // A tab in a name becomes a space, since a name is one line, and the result is cut to 12
  // characters: "Abcdefghij", the space and "k". In the biography the tab becomes a line break.
  Import(h, "Row 146:\nAbcdefghij\tklmnopq\nRow 211:\nNew\tlife\n", 2);
  EXPECT_EQ(h.GetName(), "Abcdefghij k");
  EXPECT_EQ(h.GetBiography(), "New\nlife");
  // A name of nothing but spaces is refused. The hero keeps "Abcdefghij k", which the town export
  // further down relies on.
  EXPECT_THROW(Import(h, "Row 146:\n   \n", 2), TGameObject::TImportTextFailure);
  // A biography alone: only its lines, and no text at all in format 0.
  auto writer = factory.CreateNonRandomHero(Type(34), 0, 8);
  auto& w = As<TNonRandomHero>(writer);
  w.SetCustom(CustomBiography, true);
  w.SetBiography("Quiet");
  EXPECT_TRUE(w.HasText());
  EXPECT_EQ(Export(w, 2), "Row 211:\nQuiet\n");
  EXPECT_EQ(Export(w, 0), "");
  // Kept aside because the text imported next has no name lines: the import must neither ask for
  // them nor clear the name.
  const std::string name = w.GetName();
  Import(w, "Row 211:\nLoud\n", 2);
  EXPECT_EQ(w.GetBiography(), "Loud");
  EXPECT_EQ(w.GetName(), name) << "the name untouched";

  auto town = factory.CreateTown(Type(98, 2), 1);
  auto& t = As<TTown>(town);
  EXPECT_FALSE(t.IsCustomized());
  EXPECT_EQ(t.GetTypeName(), "Town2");
  t.SetFlag(TownCustomName, true);
  // The setter cuts a town's name to 14 characters, two more than a hero's: "A name of " is 10,
  // and "twen" fills the rest.
  t.SetName("A name of twenty ch.");
  EXPECT_EQ(t.GetName(), "A name of twen");
  // The held hero brings the name and biography left by the imports above, and its block stands
  // inside the town's text under a heading made from its type name, "Hero Class0:".
  t.SetHeldHero(&h);
  TTownEvent event;
  event.name = "Fair";
  event.message = "Gold";
  t.SetEvents({event});
  // The order of the town's text is fixed: the town's name, an empty line, the hero's heading and
  // lines, an empty line, "Row 144:" with an empty line after it, then the event's name and
  // message.
  const std::string text = Export(t, 2);
  EXPECT_EQ(text, "Row 146:\nA name of twen\n\nHero Class0:\nRow 146:\nAbcdefghij k\nRow 211:\nNew\tlife\n"
                  "\nRow 144:\n\nRow 146:\nFair\nRow 147:\nGold\n");
  // The import walks the same order as the export and hands the inner parts to the held hero and
  // the event, so one text renames three things: the town, its hero and its first event.
  Import(t, "Row 146:\nHome\n\nHero Class0:\nRow 146:\nBob\nRow 211:\nB\n\nRow 144:\n\nRow 146:\nMarket\nRow 147:\nSilver\n", 2);
  EXPECT_EQ(t.GetName(), "Home");
  EXPECT_EQ(t.GetHeldHero()->GetName(), "Bob");
  EXPECT_EQ(t.GetEvents()[0].name, "Market");
  // The separating lines are checked as well. Text where the empty line after the town's name
  // belongs means the reader has lost its place, so it throws.
  EXPECT_THROW(Import(t, "Row 146:\nHome\nnot empty\n", 2), TGameObject::TImportTextFailure);
  // The event's blank name fails inside the event's own import, and that failure comes out of the
  // town's import as the timed event's type. Code that imports a town has to be ready for it as
  // well as for TGameObject's failure.
  EXPECT_THROW(Import(t, "Row 146:\nHome\n\nHero Class0:\nRow 146:\nBob\nRow 211:\nB\n\nRow 144:\n\nRow 146:\n \n", 2),
               TTimedEvent::TImportTextFailure);
}

TEST_F(ObjectTextTest, RumoursAndTimedEvents) {
  TRumor rumor;
  // A rumour labels its text "Row 148:", where a timed event has "Row 147:", so a text meant for
  // one is refused by the other at the second label.
  rumor.Assign("Old", "Tale");
  std::ostringstream out;
  rumor.ExportText(out);
  EXPECT_EQ(out.str(), "Row 146:\nOld\nRow 148:\nTale\n");
  // The name line is good and the text is blank. A rumour takes both or neither, so the name must
  // still be "Old" after the failure.
  std::istringstream spaces("Row 146:\nN\tM\nRow 148:\n   \n");
  EXPECT_THROW(rumor.ImportText(spaces), TRumor::TImportTextFailure);
  EXPECT_EQ(rumor.name, "Old");
  std::istringstream wrongLabel("Row 146:\nN\nRow 147:\nText\n");
  EXPECT_THROW(rumor.ImportText(wrongLabel), TRumor::TImportTextFailure);
  EXPECT_EQ(rumor.text, "Tale");
  // The same tab rule as for objects: a space in the name, a line break in the text.
  std::istringstream good("Row 146:\nN\tM\nRow 148:\nA\tB\n");
  rumor.ImportText(good);
  EXPECT_EQ(rumor.name, "N M");
  EXPECT_EQ(rumor.text, "A\nB");

  TTimedEvent named;
  named.message = "Old";
  // A space and a tab together still make a blank name. The import stops there, so the message
  // after it is not taken.
  std::istringstream blankName("Row 146:\n \t\nRow 147:\nNew\n");
  EXPECT_THROW(named.ImportText(blankName, 2), TTimedEvent::TImportTextFailure);
  EXPECT_EQ(named.message, "Old");
  // Unlike a rumour, a timed event stores its name before it looks at the second label. A failure
  // there leaves the new name beside the old message, so a caller that needs the old event back
  // must keep a copy.
  std::istringstream wrongEventLabel("Row 146:\nKept\nRow 148:\n\n");
  EXPECT_THROW(named.ImportText(wrongEventLabel, 2), TTimedEvent::TImportTextFailure);
  EXPECT_EQ(named.name, "Kept") << "the new name stays";
  EXPECT_EQ(named.message, "Old");
  std::istringstream goodEvent("Row 146:\nN\tM\nRow 147:\nA\tB\n");
  named.ImportText(goodEvent, 2);
  EXPECT_EQ(named.name, "N M");
  EXPECT_EQ(named.message, "A\nB");
  // The same 400 characters go through each format: index 0 keeps 300, indices 1 and 2 keep them
  // all.
  for (int f = 0; f < 3; ++f) {
    std::istringstream longMessage("Row 146:\nN\nRow 147:\n" + std::string(400, 'm') + "\n");
    named.ImportText(longMessage, f);
    EXPECT_EQ(named.message.size(), f == 0 ? 300u : 400u) << "only the oldest format cuts the message";
  }

  TTimedEvent event;
  event.message = std::string(400, 'e');
  event.appliesToComputer = true;
  // Starts at 1 because format 0 would cut the 400-character message to 300 and the events could
  // not compare equal.
  for (int f = 1; f < 3; ++f) {
    event.appliesToHuman = f == 1;  // only the newest format can leave human players out
    std::stringbuf buffer;
    TRawOStream w(&buffer);
    event.Write(w, f);
    TRawIStream r(&buffer);
    TTimedEvent back;
    // Starts out false, so that in format 1, whose record has no human flag, the true has to be
    // set by the reader.
    back.appliesToHuman = false;
    // Write takes the format index, but Read takes the format code found in a map file, so the
    // index is converted here.
    back.Read(r, GetFormatCode(f));
    EXPECT_TRUE(TimedEventsEqual(back, event)) << f;
  }
  // The record's bytes: booleans as 1 and 0, days in 16 bits, 16 reserved zeros; the
  // human flag only in the newest format.
  TTimedEvent record;
  record.name = "N";
  record.message = "M";
  // The last of seven 32-bit resource amounts, which is why the expected bytes have 24 zeros, six
  // amounts of four bytes, before the -2. A negative amount must keep its sign.
  record.resources[6] = -2;
  // 0x81 sets bits 0 and 7, the two ends of the eight-player mask, so a mask that loses either end
  // shows up in the bytes.
  record.players = 0x81;
  record.appliesToComputer = true;
  record.SetFirstDay(-1);
  record.SetRepeatInterval(300);
  for (int f = 0; f < 3; ++f) {
    std::stringbuf buffer;
    TRawOStream w(&buffer);
    record.Write(w, f);
    // The order is name, message, resources, player mask, human flag in format 2, computer flag,
    // first day, repeat interval and the reserved zeros. The human flag sits in the middle, so
    // writing it in an older format would shift everything after it by one byte.
    EXPECT_EQ(buffer.str(), Str("N") + Str("M") + Zeros(24) + I32(-2) + U8(0x81) + (f == 2 ? U8(1) : std::string()) +
                                U8(1) + I16(-1) + I16(300) + Zeros(16))
        << f;
  }
  // An old record built by hand, with one flag byte after the player mask where the newest format
  // has two. A reader that expected two would take half of the first day as a flag and read the
  // bytes FF 02 as day 767 instead of -1.
  std::stringbuf old(Str("") + Str(std::string(400, 'e')) + Zeros(28) + U8(1) + U8(0) + I16(-1) + I16(2) + Zeros(16));
  TRawIStream r(&old);
  TTimedEvent back;
  back.appliesToHuman = false;
  // The code is given directly here. With 14 the reader must cut the message to 300 characters and
  // switch the human flag on by itself.
  back.Read(r, 14);
  EXPECT_EQ(back.message.size(), 300u);
  EXPECT_TRUE(back.appliesToHuman);
  EXPECT_EQ(back.firstDay, -1);
  // A rumour's record: the name, then the text, cut to 300 characters when read.
  TRumor tavern;
  tavern.Assign("Tavern", "Ale");
  std::stringbuf rumorOut;
  TRawOStream rumorWriter(&rumorOut);
  WriteRumor(rumorWriter, tavern);
  EXPECT_EQ(rumorOut.str(), Str("Tavern") + Str("Ale"));
  std::stringbuf rumorIn(Str("Inn") + Str(std::string(400, 'r')));
  TRawIStream rumorReader(&rumorIn);
  // Reads into a rumour that already has a name and text; both must be replaced, not added to.
  ReadRumor(rumorReader, tavern);
  EXPECT_EQ(tavern.name, "Inn");
  EXPECT_EQ(tavern.text, std::string(300, 'r'));
  // The event was never given a player mask, so the true for player 6 below shows that a new event
  // applies to players until they are taken out, and that clearing one bit leaves its neighbour
  // alone.
  event.SetPlayer(7, false);
  EXPECT_FALSE(event.IsPlayerSet(7));
  EXPECT_TRUE(event.IsPlayerSet(6));
  // Players run from 0 to 7. Index 8 throws, both for setting and for asking, so a wrong index
  // cannot pass for an ordinary "not set".
  EXPECT_THROW(event.SetPlayer(8, true), std::out_of_range);
  EXPECT_THROW(event.IsPlayerSet(8), std::out_of_range);

  // A town's events page notes a change by this test: the buildings and creatures count.
  TTownEvent fair;
  fair.buildings.set(30);
  fair.creatures[2] = 4;
  // Each round starts from a fresh copy of the event and changes one field, so every unequal
  // result can be put down to that field alone.
  TTownEvent other = fair;
  EXPECT_TRUE(TownEventsEqual(fair, other));
  other.buildings.set(31);
  EXPECT_FALSE(TownEventsEqual(fair, other));
  other = fair;
  other.creatures[2] = 5;
  EXPECT_FALSE(TownEventsEqual(fair, other));
  other = fair;
  other.name = "Other";
  EXPECT_FALSE(TownEventsEqual(fair, other));
}

// A text file that ends right after any label line fails the import of every holder.
// An imported text longer than the map file's reader keeps is cut on import, so that a
// saved map reads back as imported.
TEST_F(ObjectTextTest, ImportedTextsAreCutToWhatTheFileReadsBack) {
  // The rumour's import cuts at 300, the same length ReadRumor keeps. Without the cut, the text
  // would be 400 long in memory and 300 after saving and loading.
  TRumor rumor;
  std::istringstream rumorText("Row 146:\nTavern\nRow 148:\n" + std::string(400, 'r') + "\n");
  rumor.ImportText(rumorText);
  EXPECT_EQ(rumor.text, std::string(300, 'r'));

  for (int f = 0; f < 3; ++f) {
    auto monster = factory.CreateMonster(Type(54, 12));
    Import(*monster, "Row 147:\n" + std::string(400, 'm') + "\n", f);
    // The limit follows the format the text is imported for: 300 characters in format 0, no cut at
    // 400 in the later two.
    EXPECT_EQ(As<TMonster>(monster).GetMessage().size(), f == 0 ? 300u : 400u) << "format " << f;
  }

  auto town = factory.CreateTown(Type(98, 2), 1);
  auto& t = As<TTown>(town);
  t.SetFlag(TownCustomName, true);
  t.SetName("Old");
  // The town's limit of 14 applies to imported names as it does to SetName: 20 letters come in and
  // 14 stay.
  Import(t, "Row 146:\n" + std::string(20, 'n') + "\n", 2);
  EXPECT_EQ(t.GetName(), std::string(14, 'n'));
}

TEST_F(ObjectTextTest, TextsEndingAfterALabelFailTheImport) {
  auto hero = factory.CreateNonRandomHero(Type(34), 0, 7);
  auto& h = As<TNonRandomHero>(hero);
  h.SetCustom(CustomName, true);
  h.SetCustom(CustomBiography, true);
  h.SetName("Ann");
  h.SetBiography("Born");
  auto town = factory.CreateTown(Type(98, 2), 1);
  auto& t = As<TTown>(town);
  t.SetFlag(TownCustomName, true);
  t.SetName("Home");
  TTownEvent fair;
  fair.name = "Fair";
  fair.message = "Gold";
  t.SetEvents({fair});
  // The box keeps an empty message, which makes it the sharpest case: "Row 147:\n\n" is a whole
  // text with an empty message, while "Row 147:\n" ends before the message line and must fail.
  auto box = factory.CreateBlackBox(Type(6));
  TRumor rumor;
  rumor.Assign("Old", "Tale");
  // Copies just the timed-event part of the town event, so name and message carry over and the
  // town's additions stay behind.
  TTimedEvent event = fair;
  // Pairs a holder's export with its import as functions on strings, so objects, the rumour and
  // the timed event, whose calls differ, can go through one loop.
  struct THolder {
    const char* name;
    std::function<std::string()> exported;
    std::function<void(const std::string&)> import;
  };
  const THolder holders[] = {
      {"hero", [&] { return Export(h, 2); }, [&](const std::string& text) { Import(h, text, 2); }},
      {"town", [&] { return Export(t, 2); }, [&](const std::string& text) { Import(t, text, 2); }},
      {"box", [&] { return Export(*box, 2); }, [&](const std::string& text) { Import(*box, text, 2); }},
      {"rumour", [&] { std::ostringstream out; rumor.ExportText(out); return out.str(); },
       [&](const std::string& text) { std::istringstream in(text); rumor.ImportText(in); }},
      {"timed event", [&] { std::ostringstream out; event.ExportText(out, 2); return out.str(); },
       [&](const std::string& text) { std::istringstream in(text); event.ImportText(in, 2); }},
  };
  for (const THolder& holder : holders) {
    const std::string text = holder.exported();
    // The whole text has to import first. If it did not, the failures of the shortened texts below
    // would prove nothing about where they end.
    EXPECT_NO_THROW(holder.import(text)) << holder.name;
    int labels = 0;
    // Walks the text line by line: end is the position of the line break, and the next line starts
    // one past it. For the box, the label fills positions 0 to 7, the break is at 8, and the
    // second, empty line starts at 9.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text.substr(start, end - start);
      // Lines such as "Fair" or the empty separators are passed over. The test for "Row " comes
      // first, so back() is not reached for an empty line, where calling it would be undefined.
      if (line.rfind("Row ", 0) != 0 || line.back() != ':')
        continue;
      ++labels;
      // The cut keeps the label's own line break (end + 1), so the text ends exactly where the
      // value should begin. Any exception will do because the holders throw different failure
      // types.
      EXPECT_ANY_THROW(holder.import(text.substr(0, end + 1))) << holder.name << " ending after " << line;
    }
    // Without this, an export that lost its labels would skip the inner check and pass.
    EXPECT_GT(labels, 0) << holder.name;
  }
}

TEST_F(ObjectTextTest, BoxCopiesShareContentsUntilOneChanges) {
  auto box = factory.CreateBlackBox(Type(6));
  // Cloning a box does not duplicate its contents: both boxes refer to the same ones until one
  // asks to change them.
  auto copy = box->Clone();
  auto& a = As<TBlackBox>(box);
  auto& b = As<TBlackBox>(copy);
  EXPECT_TRUE(a.SharesContentsWith(b));
  // Asking for mutable contents is what parts the two: the box gets its own copy before the
  // change, so the clone still reads 0. Reading goes through GetContents, which leaves the sharing
  // as it is.
  a.GetMutableContents().SetExperience(5);
  EXPECT_FALSE(a.SharesContentsWith(b));
  EXPECT_EQ(b.GetContents().GetExperience(), 0);
  EXPECT_TRUE(a.IsCustomized());
  EXPECT_FALSE(b.IsCustomized());
  // Any one content marks a box as customised (its check mark on the map).
  const std::function<void(TBlackBoxContents&)> contents[] = {
      [](TBlackBoxContents& c) { c.SetMana(1); },
      [](TBlackBoxContents& c) { c.SetMorale(1); },
      [](TBlackBoxContents& c) { c.SetLuck(-1); },
      [](TBlackBoxContents& c) { c.SetSecondarySkills({TSecondarySkillLevel{1, 1}}); },
      [](TBlackBoxContents& c) { c.SetArtifacts({7}); },
      [](TBlackBoxContents& c) { c.SetSpells({3}); },
      [](TBlackBoxContents& c) { c.SetCreatures({TArmyStack{2, 5}}); },
      [](TBlackBoxContents& c) { TResourceAmounts r{}; r[6] = 10; c.SetResources(r); },
  };
  for (std::size_t i = 0; i < std::size(contents); ++i) {
    // A new box each round, so the mark can come from the one content just set and not from an
    // earlier one.
    auto one = factory.CreateBlackBox(Type(6));
    contents[i](As<TBlackBox>(one).GetMutableContents());
    EXPECT_TRUE(one->IsCustomized()) << i;
  }

  auto event = factory.CreateEvent(Type(26));
  auto& e = As<TEvent>(event);
  EXPECT_FALSE(e.IsCustomized());
  // A new event has this option on, so switching it off is the change that marks the event.
  e.SetCancelAfterVisit(false);
  EXPECT_TRUE(e.IsCustomized());
  EXPECT_THROW(e.SetPlayerAllowed(8, false), std::out_of_range);
}

// A new object shows no check mark on the map; each value its kind's rule names, changed
// alone, shows one, and the values the rule leaves out show none.
TEST_F(ObjectTextTest, EachKindIsMarkedCustomisedByItsOwnRule) {
  using TMake = std::function<TGameMap::TObjectPtr()>;
  using TChange = std::function<void(TGameObject&)>;
  const TMake town = [this] { return factory.CreateTown(Type(98, 2), 1); };
  const TMake hero = [this] { return factory.CreateNonRandomHero(Type(34), 0, 7); };
  const TMake event = [this] { return factory.CreateEvent(Type(26)); };
  const TMake placeholder = [this] { return factory.CreateHeroPlaceholder(Type(214), 1); };
  // Turns a change written for a town into one that takes any game object, as the table needs. The
  // function is captured by value because the returned lambda lives on after this call ends;
  // heroChange does the same for heroes.
  auto townChange = [](std::function<void(TTown&)> f) { return [f](TGameObject& o) { f(dynamic_cast<TTown&>(o)); }; };
  auto heroChange = [](std::function<void(THero&)> f) { return [f](TGameObject& o) { f(dynamic_cast<THero&>(o)); }; };
  TArmy army;
  army.SetStack(2, 1, 5);
  // The last value is the expected mark after the change. For a hero, a patrol radius of 0 and a
  // sex of 0 are chosen values and mark it. An experience of 500 without its custom flag does not,
  // while the flag alone does.
  const std::tuple<const char*, TMake, TChange, bool> cases[] = {
      {"mine with an owner", [&] { return factory.CreateMine(Type(53, 2), 3); }, [](TGameObject&) {}, false},
      {"abandoned mine with another resource", [&] { return factory.CreateAbandonedMine(Type(220, 7)); },
       [](TGameObject& o) { dynamic_cast<TAbandonedMine&>(o).SetResource(0, true); }, true},
      {"garrison that keeps its units", [&] { return factory.CreateGarrison(Type(33), 1); },
       [](TGameObject& o) { dynamic_cast<TGarrison&>(o).SetRemovableUnits(false); }, true},
      {"garrison with a stack", [&] { return factory.CreateGarrison(Type(33), 1); },
       [&](TGameObject& o) { dynamic_cast<TGarrison&>(o).SetArmy(army); }, true},
      {"guarded artifact", [&] { return factory.CreateGameArtifact(Type(5, 1)); },
       [](TGameObject& o) { dynamic_cast<TTreasure&>(o).SetHasGuards(true); }, true},
      {"spell scroll of another spell", [&] { return factory.CreateSpellScroll(Type(93)); },
       [](TGameObject& o) { dynamic_cast<TSpellScroll&>(o).SetSpell(16); }, true},
      {"resource with an amount", [&] { return factory.CreateGameResource(Type(79, 1)); },
       [](TGameObject& o) { dynamic_cast<TGameResource&>(o).SetAmount(5); }, true},
      {"scholar of a chosen kind", [&] { return factory.CreateScholar(Type(81)); },
       [](TGameObject& o) { dynamic_cast<TScholar&>(o).SetBonusKind(TScholar::PrimarySkillBonus); }, true},
      {"grail with a radius", [&] { return factory.CreateHolyGrail(Type(36)); },
       [](TGameObject& o) { dynamic_cast<THolyGrail&>(o).SetRadius(3); }, true},
      {"shrine with a spell", [&] { return factory.CreateShrine(Type(88)); },
       [](TGameObject& o) { dynamic_cast<TShrine&>(o).SetSpell(2); }, true},
      {"witch hut with all skills", [&] { return factory.CreateWitchHut(Type(113)); },
       [](TGameObject& o) { dynamic_cast<TWitchHut&>(o).SetSkills(TWitchHutSkills().set()); }, true},
      {"event for fewer players", event, [](TGameObject& o) { dynamic_cast<TEvent&>(o).SetPlayerAllowed(3, false); }, true},
      {"event for computers", event, [](TGameObject& o) { dynamic_cast<TEvent&>(o).SetComputerFlag(true); }, true},
      {"town without building 3", town,
       townChange([](TTown& t) {
         // Takes the current states, alters entry 3 and sets them all back, so the town differs
         // from a new one in a single building.
         TTownBuildingStates states = t.GetBuildingStates();
         states[3] = 0;
         t.SetBuildingStates(states);
       }),
       true},
      {"town with a forbidden spell", town, townChange([](TTown& t) { t.SetForbiddenSpells(TTownSpells().set(1)); }), true},
      {"town with a required spell only", town,
       townChange([](TTown& t) { t.SetRequiredSpells(TTownSpells().set(1)); }), false},
      {"town in formation", town, townChange([](TTown& t) { t.SetFlag(TownFormation, true); }), true},
      {"town with an alignment", town, townChange([](TTown& t) { t.SetAlignment(2); }), true},
      {"town with an event", town, townChange([](TTown& t) { t.SetEvents({TTownEvent()}); }), true},
      {"hero in formation", hero, heroChange([](THero& h) { h.SetFormation(true); }), true},
      {"hero on patrol", hero, heroChange([](THero& h) { h.SetPatrolRadius(0); }), true},
      {"hero of a chosen sex", hero, heroChange([](THero& h) { h.SetSex(0); }), true},
      {"hero with a custom experience", hero, heroChange([](THero& h) { h.SetCustom(CustomExperience, true); }), true},
      {"hero with a value but no custom flag", hero, heroChange([](THero& h) { h.SetExperience(500); }), false},
      {"placeholder of a hero", placeholder, [](TGameObject& o) { dynamic_cast<THeroPlaceholder&>(o).SetHeroId(7); }, true},
      {"placeholder of another rating", placeholder,
       [](TGameObject& o) { dynamic_cast<THeroPlaceholder&>(o).SetRating(2); }, true},
      {"leveled dwelling of another minimum", [&] { return factory.CreateRandomGenerator(Type(216), -1); },
       [](TGameObject& o) { dynamic_cast<TRandomGenerator&>(o).SetMinimumLevel(1); }, true},
      {"aligned dwelling with fewer alignments", [&] { return factory.CreateRandomGenerator(Type(216), -1); },
       [](TGameObject& o) { dynamic_cast<TRandomGenerator&>(o).SetAllowedAlignments(TAlignmentSet(0x0ff)); }, true},
  };
  for (const auto& [name, make, change, customised] : cases) {
    SCOPED_TRACE(name);
    auto object = make();
    // The new object is checked before the change; otherwise an object marked from the start would
    // pass every row that expects true.
    EXPECT_FALSE(object->IsCustomized());
    change(*object);
    EXPECT_EQ(object->IsCustomized(), customised);
  }
}

TEST_F(ObjectTextTest, GeneratorsAndOwners) {
  // Edits the shared info table before the object is made: the generator is asked to belong to
  // player 4, but its subtype cannot be owned, so it ends with owner -1.
  OneCreatureGeneratorInfos[3].ownable = 0;
  auto unowned = factory.CreateGenerator(Type(17, 3), 4);
  EXPECT_EQ(As<TGenerator>(unowned).GetOwner(), -1);
  auto four = factory.CreateGenerator(Type(20, 1), 4);
  EXPECT_EQ(four->GetTypeName(), "Factory");
  auto random = factory.CreateRandomGenerator(Type(216), -1);
  auto& g = As<TRandomGenerator>(random);
  EXPECT_FALSE(g.IsCustomized());
  // Four bytes of owner, then a linked town of 0 (four bytes) followed by the two-byte alignment
  // set, then one byte for each level limit: 12 in all.
  EXPECT_EQ(WriteRecord(g, 1).size(), 4u + 6u + 2u) << "owner, town 0 and set, levels";
  g.SetMaximumLevel(5);
  EXPECT_TRUE(g.IsCustomized());
  // With a town linked, its alignment stands in for the set and the two bytes of the set are left
  // out, so the record shrinks to 10. A reader has to look at the town number to know which layout
  // follows.
  g.SetLinkedTown(9);
  EXPECT_EQ(WriteRecord(g, 1).size(), 4u + 4u + 2u);
  // The address must be that of the generator's own owner part, not of a separate object, so a
  // change of owner made through it reaches the generator.
  EXPECT_EQ(&g.GetFlaggableObject(), static_cast<TFlaggableObject*>(&g));
}

TEST(DemoObjectTables, LoadersReadTheBuiltData) {
  // The directory has to be known before the archives are opened, and the loaders below read from
  // the open archives. ASSERT stops the test if opening fails, since no later check would mean
  // anything.
  ResourceManager::SetDataDirectory(QV_BUILD_DATA_DIR "/");
  ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
  LoadCreatureBankNames();
  LoadMonolithNames();
  LoadTentColorNames();
  LoadMineNames();
  LoadGarrisonNames();
  LoadTownTypeTexts();
  LoadCreatureGeneratorClassNames();
  LoadCreatureGeneratorNames();
  EXPECT_EQ(CreatureBankNames[6], "Ember Pit");
  EXPECT_EQ(MonolithNames[1][7], "Black");
  // The map checks name a lone two-way monolith by the first table and both ends of a
  // one-way pair by one name of the second, so no name may speak of one end.
  for (const auto& table : MonolithNames) {
    // A set drops repeated names, so its size equals the table's size just when every subtype has
    // a name of its own.
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size()) << "subtypes told apart";
    for (const std::string& name : table)
      for (const char* end : {"entrance", "exit", "way"})
        EXPECT_EQ(name.find(end), std::string::npos) << name;
  }
  EXPECT_EQ(TentColorNames[0], "light blue");
  EXPECT_EQ(MineNames[7], "Abandoned Shaft");
  EXPECT_EQ(GarrisonNames[1], "Border Garrison");
  EXPECT_EQ(TownTypeTraitsTable()[8].name, "Brightwater");
  EXPECT_TRUE(TownTypeTraitsTable()[1].HasMageGuildLevel(4));
  EXPECT_EQ(TownTypeTraitsTable()[0].buildings[7].name, "Common hall 19") << "after a row with one cell";
  // Dwellings count from 0, so index 6 is the one named level 7. Entry 9 comes after the nine town
  // types that have a line in the type table.
  EXPECT_EQ(TownTypeTraitsTable()[9].dwellings[6]->GetUpgradedDwellingName(), "Upgraded level 7 dwelling");
  EXPECT_EQ(CreatureGeneratorClassNames[0].name, "Level 1 dwelling");
  EXPECT_EQ(OneCreatureGeneratorInfos[79].name, "Creature lair 79");
  EXPECT_EQ(FourCreatureGeneratorInfos[1].name, "Golem Factory");
  // The tables are global to the test program, so the loaded names are cleared before the archives
  // are closed and do not show up in other tests.
  ResetTownTypeTraits();
  ResetGeneratorNames();
  ResetObjectNameTables();
  ResourceManager::CloseArchives();
}

// A creature bank takes the name of its own row of the bank table (every fourth row from
// the third); a subtype outside the table falls back to the class name.
TEST_F(ObjectTextTest, CreatureBanksAreNamedByTheirSubtype) {
  // Bank b stands in row 2 + 4b: bank 0 in row 2, bank 6 in row 26, which makes 27 rows the
  // smallest table that holds all seven. The "Guards" rows between them must not be taken for
  // names.
  TTableRows rows(27, {"Guards"});
  for (int bank = 0; bank < 7; ++bank)
    rows[2 + 4 * bank] = {"Bank " + std::to_string(bank)};
  ParseCreatureBankNames(rows);
  TTestFactory f;
  for (int bank = 0; bank < 7; ++bank)
    EXPECT_EQ(f.CreateGenericObject(Type(16, bank))->GetTypeName(), "Bank " + std::to_string(bank));
  EXPECT_EQ(f.CreateGenericObject(Type(16, 7))->GetTypeName(), GetObjectClassName(16));
}

// The random and other kinds without a subtype name go by their object class name (in
// the text export's headings, Find and the status bar), even where their subclass
// would index a name table.
TEST_F(ObjectTextTest, KindsWithoutASubtypeNameGoByTheirClassName) {
  const std::pair<int, TGameMap::TObjectPtr> objects[] = {
      {65, factory.CreateGameArtifact(Type(65, 7))},
      {77, factory.CreateTown(Type(77, 2), 1)},
      {71, factory.CreateMonster(Type(71, 12))},
      {76, factory.CreateGameResource(Type(76, 2))},
      {70, factory.CreateRandomHero(Type(70, 1), 1)},
      {62, factory.CreatePrison(Type(62, 1), 7)},
      {214, factory.CreateHeroPlaceholder(Type(214, 1), 1)},
      {42, factory.CreateMine(Type(42, 2), 1)},
      {216, factory.CreateRandomGenerator(Type(216, 3), -1)},
      {93, factory.CreateSpellScroll(Type(93, 4))},
  };
  // The class names are given after the objects were made, so an object that had stored its name
  // on creation would fail. The number in each name shows which class was looked up.
  for (const auto& [objectClass, object] : objects)
    ObjectClassTraits[std::size_t(objectClass)].name = "Class name " + std::to_string(objectClass);
  for (const auto& [objectClass, object] : objects)
    EXPECT_EQ(object->GetTypeName(), "Class name " + std::to_string(objectClass));
}

// Each name table of the start-up loads with the entries it names and is refused with
// the loaders' error when one is missing; a table that is refused leaves the names.
TEST_F(ObjectTextTest, NameTablesOneEntryShortAreRefused) {
  const auto lines = [](std::size_t n) { return TTextLines(n, "Name"); };
  const struct {
    const char* table;
    // The smallest number of rows or lines the parser accepts. The loop tries one fewer, which
    // must throw, and then exactly this many.
    std::size_t needed;
    // Parsers that take two lists get one of full length while the other varies, so the refusal
    // can be traced to the list named in the row.
    std::function<void(std::size_t)> parse;
  } cases[] = {
      {"crbanks.txt", 27, [](std::size_t n) { ParseCreatureBankNames(TTableRows(n, {"Name"})); }},
      {"monolith.txt", 16, [&](std::size_t n) { ParseMonolithNames(lines(n)); }},
      {"TentColr.txt", 8, [&](std::size_t n) { ParseTentColorNames(lines(n)); }},
      {"minename.txt", 8, [&](std::size_t n) { ParseMineNames(lines(n)); }},
      {"garrison.txt", 2, [&](std::size_t n) { ParseGarrisonNames(lines(n)); }},
      {"restypes.txt", 8, [&](std::size_t n) { ParseResourceTypeNames(lines(n)); }},
      {"crgenerc.txt", 14, [&](std::size_t n) { ParseCreatureGeneratorClassNames(lines(n)); }},
      {"ZCrGn0.txt", 80, [&](std::size_t n) { ParseCreatureGeneratorNames(lines(n), lines(2)); }},
      {"crgen4.txt", 2, [&](std::size_t n) { ParseCreatureGeneratorNames(lines(80), lines(n)); }},
      {"towntype.txt", 9, [&](std::size_t n) { ParseTownTypeTexts(lines(n), "Random", {}, lines(14)); }},
      {"crgenerc.txt for towns", 14, [&](std::size_t n) { ParseTownTypeTexts(lines(9), "Random", {}, lines(n)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Copies are taken anew for each row because the accepted table of an earlier row has replaced
    // names by then. A parser has to check the length before it stores its first entry, or these
    // comparisons fail.
    const std::string mine = MineNames[0], bank = CreatureBankNames[0], town = TownTypeTraitsTable()[0].name;
    EXPECT_THROW(c.parse(c.needed - 1), TRuntimeError);
    EXPECT_EQ(MineNames[0], mine);
    EXPECT_EQ(CreatureBankNames[0], bank);
    EXPECT_EQ(TownTypeTraitsTable()[0].name, town);
    EXPECT_NO_THROW(c.parse(c.needed));
  }
  EXPECT_EQ(MineNames[7], "Name");
  // This name comes from the separate argument and not from the nine lines, which fill entries 0
  // to 8.
  EXPECT_EQ(TownTypeTraitsTable()[9].name, "Random");
  EXPECT_EQ(OneCreatureGeneratorInfos[79].name, "Name");
}

// Tent colours are lower-cased as the game's code page knows no other letters than
// ASCII's to fold: the user's language (Turkish folds "I" to a dotless i of its own
// code page, Russian's KOI8-R folds what are small letters in the game's) changes nothing.
TEST_F(ObjectTextTest, TentColoursFoldTheSameInEveryLanguage) {
  // The names are shared by the whole test program, so they are put back after the locale runs.
  const auto held = TentColorNames;
  TTextLines lines(8, "Red");
  lines[0] = "Indigo";
  lines[1] = "Gr\xFCn";   // small u with diaeresis in the game's code page
  lines[2] = "Gr\xDCN";   // its capital stays as it is
  // The literal is split because a hex escape takes in every hex digit after it: written together,
  // the "C" of "CRU" would become part of the escape.
  lines[3] = "\xC9" "CRU";
  // The body runs once under each named locale that can be set. The result tells whether the
  // checks ran, as a system may not have these locales installed.
  const bool ran = InEachLocale({"tr_TR.ISO-8859-9", "tr_TR.UTF-8", "ru_RU.KOI8-R"}, [&] {
    ParseTentColorNames(lines);
    EXPECT_EQ(TentColorNames[0], "indigo");
    EXPECT_EQ(TentColorNames[1], "gr\xFCn");
    EXPECT_EQ(TentColorNames[2], "gr\xDCn");
    EXPECT_EQ(TentColorNames[3], "\xC9" "cru");
    EXPECT_EQ(TentColorNames[7], "red");
  });
  // Comes before the skip, because GTEST_SKIP leaves the function at once and the test's colours
  // would stay behind.
  TentColorNames = held;
  if (!ran)
    GTEST_SKIP() << TScopedLocale("tr_TR.ISO-8859-9").Missing();
}

}  // namespace
}  // namespace objtest

// Quest and reward descriptions and the default quest messages.
#include "EditorDemoData.h"
#include "QuestTest.h"

#include "Editor/dialogs/QuestDescriptions.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/Hero.h"
#include "model/Monster.h"
#include "model/Town.h"
#include "tools/gamedata/QuestMessageData.h"

#include <memory>

namespace {

using TReward = TSeersHut::TReward;

// Compares the texts built for quests and rewards with strings assembled from the text table and
// from demo message rows. A description says what a quest asks, as one phrase for a single item or
// as a heading with indented lines for several; a default message fills a cell chosen by quest
// kind, message and column. Expected values go through the same FormatCString and table entries,
// so the tests pin the choice of entry, the order of items and the joining, not the wording. The
// last fixture reads the message table from the data set instead of the demo rows.
class QuestDescriptionsTest : public QuestTest {
protected:
  // The demo cell of a quest kind (1-9), message and column.
  static std::string Cell(int kind, int message, int column) {
    // Two leading rows are skipped and each kind takes five rows. Kind 2 with message 2 gives 5 *
    // 1 + 2 + 2 = row 9; at() throws if the row or column does not exist.
    return gamedata::QuestMessageRows().at(5 * (kind - 1) + 2 + message).at(column);
  }
  // The joining word stands only before the last item of a message; earlier items are parted by
  // commas.
  static std::string And() { return std::string(" ") + EditorText::Shared<230>.c_str() + " "; }
};

}  // namespace

TEST_F(QuestDescriptionsTest, PrimarySkillLevelsJoinAndListOnlyTheRaisedSkills) {
  TGameMap map = LandMap();
  // The four levels stand in the order Att, Def, Pow, Kno. The zero for Def drops out of both
  // texts.
  const TQuestAchievePrimarySkillLevel several({2, 0, 3, 1});
  EXPECT_EQ(GetDefaultQuestMessage(map, several, 0, 1),
            FormatCString(Cell(2, 0, 1), ("Att 2, Pow 3" + And() + "Kno 1").c_str()));
  const std::string item = EditorText::Shared<218>.c_str();
  EXPECT_EQ(GetQuestDescription(map, &several),
            std::string(EditorText::Shared<220>.c_str()) + "\r\n\t" + FormatCString(item, "Att", 2) + "\r\n\t" +
                FormatCString(item, "Pow", 3) + "\r\n\t" + FormatCString(item, "Kno", 1));
  // With a single raised skill, the description uses another table entry that wraps the item in
  // one phrase, without heading or list.
  const TQuestAchievePrimarySkillLevel one({0, 7, 0, 0});
  EXPECT_EQ(GetQuestDescription(map, &one),
            FormatCString(EditorText::Shared<219>, FormatCString(item, "Def", 7).c_str()));
  EXPECT_EQ(GetDefaultQuestMessage(map, one, 2, 4), FormatCString(Cell(2, 2, 4), "Def 7"));
}

TEST_F(QuestDescriptionsTest, CreatureNamesFollowTheCount) {
  TGameMap map = LandMap();
  struct TCase {
    TQuestBringCreatures::TCreatures creatures;
    std::string description;
    std::string joined;
  } cases[] = {
    {{{4, 1}}, FormatCString(EditorText::Shared<225>, "1 C4"), "1 C4"},
    {{{4, 2}}, FormatCString(EditorText::Shared<225>, "2 Cs4"), "2 Cs4"},
    {{{9, 5}, {4, 1}}, std::string(EditorText::Shared<223>.c_str()) + "\r\n\t1 C4\r\n\t5 Cs9", "1 C4" + And() + "5 Cs9"},
    // A creature outside the table has no name.
    {{{150, 3}}, FormatCString(EditorText::Shared<225>, "3 "), "3 "},
  };
  // The case given as {9, 5}, {4, 1} expects creature 4 first, because the list follows the
  // creature number and not the order of entry. A count of 1 takes the singular name "C4", a count
  // of 2 the plural "Cs4".
  for (const TCase& c : cases) {
    const TQuestBringCreatures quest(c.creatures);
    EXPECT_EQ(GetQuestDescription(map, &quest), c.description);
    EXPECT_EQ(GetDefaultQuestMessage(map, quest, 1, 1), FormatCString(Cell(6, 1, 1), c.joined.c_str()));
  }
}

TEST_F(QuestDescriptionsTest, ArtifactsAndResourcesListInOrder) {
  TGameMap map = LandMap();
  // An empty list still takes the heading for several items, with no lines after it.
  const TQuestBringArtifacts none;
  EXPECT_EQ(GetQuestDescription(map, &none), EditorText::Shared<223>.c_str());
  // The artifacts come out sorted with duplicates kept: 12, 3, 12 is listed as A3, A12, A12.
  const TQuestBringArtifacts two({12, 3, 12});
  EXPECT_EQ(GetQuestDescription(map, &two), std::string(EditorText::Shared<223>.c_str()) + "\r\n\tA3\r\n\tA12\r\n\tA12");
  EXPECT_EQ(GetDefaultQuestMessage(map, two, 0, 4), FormatCString(Cell(5, 0, 4), ("A3, A12" + And() + "A12").c_str()));
  const TQuestBringArtifacts one({7});
  EXPECT_EQ(GetQuestDescription(map, &one), FormatCString(EditorText::Shared<224>, "A7"));
  // The position in the list is the resource number, so 500 in the last of seven places reads "500
  // R6". Zero amounts are left out.
  const TQuestBringResources gold({0, 0, 0, 0, 0, 0, 500});
  EXPECT_EQ(GetQuestDescription(map, &gold), FormatCString(EditorText::Shared<226>, "500 R6"));
  const TQuestBringResources mixed({5, 0, 2, 0, 0, 0, 0});
  EXPECT_EQ(GetDefaultQuestMessage(map, mixed, 2, 1), FormatCString(Cell(7, 2, 1), ("5 R0" + And() + "2 R2").c_str()));
}

TEST_F(QuestDescriptionsTest, MonsterDirectionAndLevel) {
  TGameMap map = LandMap(2, true);
  auto& monster = AddAt<TMonster>(map, Monster(), 3, 2, true);
  monster.SetCount(1);
  const TQuestDefeatMonster quest(monster.GetIdentifier());
  // The message says "Cs0", the plural, although the count is 1, while the description below uses
  // the singular "C0". The monster is underground, so the direction is followed by the level text.
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 0, 1),
            FormatCString(Cell(4, 0, 1), "Cs0", (std::string("NW ") + EditorText::Shared<231>.c_str()).c_str()));
  // The expected place is the entrance, not the anchor: the entrance offset of the type is taken
  // from the position the monster was added at. The last argument is the level, 1 for underground.
  const TObjectType& type = monster.GetObjectType();
  EXPECT_EQ(GetQuestDescription(map, &quest),
            FormatCString(EditorText::Shared<222>,
                          FormatCString(EditorText::Shared<77>, "C0", 3 - type.GetEntranceColumn(),
                                        2 - type.GetEntranceRow(), 1)
                              .c_str()));
  // A surface monster in the middle of the map has no level text.
  TGameMap surface = LandMap();
  auto& middle = AddAt<TMonster>(surface, Monster(), 18, 18);
  middle.SetCount(2);
  EXPECT_EQ(GetDefaultQuestMessage(surface, TQuestDefeatMonster(middle.GetIdentifier()), 1, 4),
            FormatCString(Cell(4, 1, 4), "Cs0", "Centre"));
}

TEST_F(QuestDescriptionsTest, HeroesOnTheMapAndVisitingTowns) {
  TGameMap map = LandMap();
  auto& hero = AddAt<THero>(map, Hero(), 5, 6, false, 0);
  const int heroId = hero.GetHeroId();
  // The id indexes the hero tables next, so a negative one has to stop the test here.
  ASSERT_GE(heroId, 0);
  const std::string className = HeroClassInfos[HeroPrototypes[heroId].GetHeroClass()].name;
  const std::string heroName = map.GetHeroPrototype(heroId).GetName();
  const TQuestDefeatHero quest(hero.GetIdentifier());
  const TObjectType& type = hero.GetObjectType();
  // Three formats are nested: name with class, then that with place and level, then the quest
  // phrase around it all.
  EXPECT_EQ(GetQuestDescription(map, &quest),
            FormatCString(EditorText::Shared<221>,
                          FormatCString(EditorText::Shared<77>,
                                        FormatCString(EditorText::Shared<78>, heroName.c_str(), className.c_str()).c_str(),
                                        5 - type.GetEntranceColumn(), 6 - type.GetEntranceRow(), 0)
                              .c_str()));
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 0, 1), FormatCString(Cell(3, 0, 1), heroName.c_str()));
  // A specific hero's custom name is the one its message uses.
  hero.SetName("Zed");
  hero.SetCustom(CustomName, true);
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 2, 4), FormatCString(Cell(3, 2, 4), "Zed"));

  // A random hero with a custom name; visiting a town, placed where the town is.
  auto random = map.CreateObject(RandomHero(), 1);
  // The reference cast throws if the object is not a THero, so the pointer cast at the hand-over
  // below cannot yield null and lose the released object.
  auto& randomHero = dynamic_cast<THero&>(*random);
  randomHero.SetName("Wanderer");
  randomHero.SetCustom(CustomName, true);
  // The identifier is read before the hero is handed to the town; the quest later finds the hero
  // by it.
  const std::uint32_t randomId = randomHero.GetIdentifier();
  const int townIndex = Add(map, Town(), 12, 9, 1);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(random.release())), false, townIndex);
  const TQuestDefeatHero visiting(randomId);
  // A visiting hero is described at the entrance of the town, so the offset comes from the town's
  // type.
  const TObjectType& townType = map.FindObject(false, townIndex)->GetObjectType();
  EXPECT_EQ(GetQuestDescription(map, &visiting),
            FormatCString(EditorText::Shared<221>,
                          FormatCString(EditorText::Shared<77>,
                                        FormatCString(EditorText::Shared<78>, "Wanderer", "Random Hero").c_str(),
                                        12 - townType.GetEntranceColumn(), 9 - townType.GetEntranceRow(), 0)
                              .c_str()));
  // The message names a random hero "Random Hero" even with a custom name, unlike the description,
  // which shows "Wanderer".
  EXPECT_EQ(GetDefaultQuestMessage(map, visiting, 1, 4), FormatCString(Cell(3, 1, 4), "Random Hero"));
  // A hero no longer on the map describes nothing rather than failing.
  const TQuestDefeatHero gone(999999);
  EXPECT_EQ(GetQuestDescription(map, &gone), FormatCString(EditorText::Shared<221>, ""));
}

TEST_F(QuestDescriptionsTest, SpecificHeroPlayerAndLevel) {
  TGameMap map = LandMap();
  // The class comes from the shared hero tables, while the name below is asked of the map's own
  // prototype.
  const std::string className = HeroClassInfos[HeroPrototypes[7].GetHeroClass()].name;
  const std::string heroName = map.GetHeroPrototype(7).GetName();
  const TQuestBeASpecificHero hero(7);
  EXPECT_EQ(GetQuestDescription(map, &hero),
            FormatCString(EditorText::Entry<36, 9>,
                          FormatCString(EditorText::Shared<78>, heroName.c_str(), className.c_str()).c_str()));
  EXPECT_EQ(GetDefaultQuestMessage(map, hero, 2, 1), FormatCString(Cell(8, 2, 1), heroName.c_str()));
  // Player 3 counts from zero: the description shows it as "Player 4", the message by its colour
  // name "Colour3".
  const TQuestBelongToASpecificPlayer player(3);
  EXPECT_EQ(GetQuestDescription(map, &player), FormatCString(EditorText::Entry<36, 10>, "Player 4"));
  EXPECT_EQ(GetDefaultQuestMessage(map, player, 0, 4), FormatCString(Cell(9, 0, 4), "Colour3"));
  const TQuestAchieveExperienceLevel level(12);
  EXPECT_EQ(GetQuestDescription(map, &level), FormatCString(EditorText::Shared<217>, 12));
  EXPECT_EQ(GetDefaultQuestMessage(map, level, 1, 4), FormatCString(Cell(1, 1, 4), 12));
  // A null quest is valid input and has a text of its own.
  EXPECT_EQ(GetQuestDescription(map, nullptr), EditorText::Shared<216>.c_str());
}

TEST_F(QuestDescriptionsTest, RewardDescriptions) {
  // Mind the argument order: TRewardResource takes the kind and then the amount, so (4, 250) reads
  // "250 R4", while TRewardPrimarySkill takes the amount first, so (5, 2) reads "+5 Pow". A null
  // reward has its own text.
  struct TCase {
    std::shared_ptr<TReward> reward;
    std::string text;
  } cases[] = {
    {nullptr, EditorText::Shared<232>.c_str()},
    {std::make_shared<TSeersHut::TRewardExperience>(1500), FormatCString(EditorText::Shared<233>, 1500)},
    {std::make_shared<TSeersHut::TRewardMana>(20), FormatCString(EditorText::Shared<234>, 20)},
    {std::make_shared<TSeersHut::TRewardMorale>(2), FormatCString(EditorText::Shared<235>, 2)},
    {std::make_shared<TSeersHut::TRewardLuck>(3), FormatCString(EditorText::Shared<236>, 3)},
    {std::make_shared<TSeersHut::TRewardResource>(4, 250), "250 R4"},
    {std::make_shared<TSeersHut::TRewardPrimarySkill>(5, 2), "+5 Pow"},
    {std::make_shared<TSeersHut::TRewardSecondarySkill>(11, 3), "Expert Sk11"},
    {std::make_shared<TSeersHut::TRewardArtifact>(42), "A42"},
    {std::make_shared<TSeersHut::TRewardSpell>(15), FormatCString(EditorText::Shared<237>, "S15")},
    {std::make_shared<TSeersHut::TRewardCreature>(TArmyStack{8, 1}), "1 C8"},
    {std::make_shared<TSeersHut::TRewardCreature>(TArmyStack{8, 40}), "40 Cs8"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(GetRewardDescription(c.reward.get()), c.text);
}

TEST_F(QuestDescriptionsTest, MissingOrShortMessageTable) {
  TGameMap map = LandMap();
  const TQuestAchieveExperienceLevel quest(4);
  // A table resource that cannot be had fails.
  EXPECT_THROW(ReadQuestMessageTable("NoSuchTable.txt"), TRuntimeError);
  // A table that ends early, or a row without the column, gives an empty message.
  LoadQuestMessageTable({{"header"}, {"header"}, {"only", "Level %d"}});
  // Kind 1 with message 0 selects row 2, the last of the three loaded rows.
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 0, 1), "Level 4");
  // The row has two cells, so column 4 does not exist.
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 0, 4), "");
  // Message 2 selects row 4 and kind 9 below selects row 42; both lie past the end of the table.
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 2, 1), "");
  EXPECT_EQ(GetDefaultQuestMessage(map, TQuestBelongToASpecificPlayer(1), 0, 1), "");
}

namespace {
class QuestMessagesDataTest : public TDemoDataTest {};
}  // namespace

TEST_F(QuestMessagesDataTest, DefaultMessagesComeFromTheDataSet) {
  // The reset before the checks drops rows loaded by another test, so that the data set is read;
  // the one at the end keeps these rows from reaching later tests.
  ResetQuestMessageTable();
  const TGameMap map(nullptr, 2, 0, false);
  const TQuestAchieveExperienceLevel quest(5);
  // Row 2 + 1 is message 1 of kind 1, by the same layout that Cell uses.
  const std::string cell = gamedata::QuestMessageRows().at(2 + 1).at(4);
  EXPECT_EQ(GetDefaultQuestMessage(map, quest, 1, 4), FormatCString(cell, 5));
  ResetQuestMessageTable();
}

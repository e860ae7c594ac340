#pragma once
// Readable texts of quests and seer's hut rewards, and the default quest messages of
// "SeerHut.txt". The quest editor's target lists use the same hero and monster
// descriptions and location entries.
#include "model/GameMap.h"
#include "model/Quest.h"
#include "model/SeersHut.h"

#include <string>
#include <vector>

class THero;
class TMonster;

// Singular for a count of exactly 1, else plural; empty outside the creature table.
std::string CreatureNameForCount(int creature, int count);
// "name the class" for a hero with an identity; the random hero's class name (or
// its custom name with that class name) for a random one.
std::string HeroDescription(const TGameMap& map, const THero& hero);
// The creature name for the count (class 54) or the random monster texts.
std::string MonsterDescription(const TMonster& monster);
// The description at the tile where the object is visited: (x, y) is the position
// of `placed` (the hero itself, or the town it stands in).
std::string LocationEntry(const std::string& description, const TGameObject& placed, int x, int y, bool underground);
// "a, b and c": the last two joined by the table's word for "and".
std::string JoinedList(const std::vector<std::string>& items);

// Quest description; without a quest, the no-quest text.
class TGetQuestDescFunc : public TQuest::TVisitor {
public:
  explicit TGetQuestDescFunc(const TGameMap& map) : map(map) {}
  std::string operator()(const TQuest* quest);

  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) override;
  void VisitBeASpecificHero(const TQuestBeASpecificHero& q) override;
  void VisitBringResources(const TQuestBringResources& q) override;
  void VisitBringCreatures(const TQuestBringCreatures& q) override;
  void VisitBringArtifacts(const TQuestBringArtifacts& q) override;
  void VisitDefeatMonster(const TQuestDefeatMonster& q) override;
  void VisitDefeatHero(const TQuestDefeatHero& q) override;
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) override;
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) override;

  std::string result;

private:
  const TGameMap& map;
};

// The default text of one quest message (0, 1, 2) in the message column (4 quest
// guards, 1 seer's huts). TRuntimeError when "SeerHut.txt" cannot be had.
class TGetDefaultQuestMessageFunc : public TQuest::TVisitor {
public:
  TGetDefaultQuestMessageFunc(const TGameMap& map, int message, int column)
      : map(map), message(message), column(column) {}
  std::string operator()(const TQuest& quest);

  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) override;
  void VisitBeASpecificHero(const TQuestBeASpecificHero& q) override;
  void VisitBringResources(const TQuestBringResources& q) override;
  void VisitBringCreatures(const TQuestBringCreatures& q) override;
  void VisitBringArtifacts(const TQuestBringArtifacts& q) override;
  void VisitDefeatMonster(const TQuestDefeatMonster& q) override;
  void VisitDefeatHero(const TQuestDefeatHero& q) override;
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) override;
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) override;

  std::string result;

private:
  // The cell of the kind (1-9) for this message and column.
  const std::string& Cell(int kind) const;

  const TGameMap& map;
  int message;
  int column;
};

// Reward description; without a reward, the no-reward text.
class TGetRewardDescFunc : public TSeersHut::TReward::TVisitor {
public:
  std::string operator()(const TSeersHut::TReward* reward);

  void VisitCreature(const TSeersHut::TRewardCreature& r) override;
  void VisitSpell(const TSeersHut::TRewardSpell& r) override;
  void VisitArtifact(const TSeersHut::TRewardArtifact& r) override;
  void VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) override;
  void VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) override;
  void VisitResource(const TSeersHut::TRewardResource& r) override;
  void VisitLuck(const TSeersHut::TRewardLuck& r) override;
  void VisitMorale(const TSeersHut::TRewardMorale& r) override;
  void VisitMana(const TSeersHut::TRewardMana& r) override;
  void VisitExperience(const TSeersHut::TRewardExperience& r) override;

  std::string result;
};

std::string GetQuestDescription(const TGameMap& map, const TQuest* quest);
std::string GetDefaultQuestMessage(const TGameMap& map, const TQuest& quest, int message, int column);
std::string GetRewardDescription(const TSeersHut::TReward* reward);

// The default message table is read from "SeerHut.txt" on first use and kept; these
// fill it from rows at hand or drop it (the next use reads the resource again).
void LoadQuestMessageTable(const std::vector<std::vector<std::string>>& rows);
void ResetQuestMessageTable();
// Reads the table from the named table resource; TRuntimeError when it is missing.
void ReadQuestMessageTable(const char* resourceName);

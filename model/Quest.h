#pragma once
// Quests (nine kinds, visited through TQuest::TVisitor), their map-file record, and
// the quest location: the map-object part of quest guards and seer's huts.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "model/GameObject.h"
#include "model/MapEvents.h"

class TQuestAchieveExperienceLevel;
class TQuestAchievePrimarySkillLevel;
class TQuestDefeatHero;
class TQuestDefeatMonster;
class TQuestBringArtifacts;
class TQuestBringCreatures;
class TQuestBringResources;
class TQuestBeASpecificHero;
class TQuestBelongToASpecificPlayer;

class TQuest {
public:
  // One visit per kind, in the reverse order of the kind codes; each does nothing
  // unless overridden.
  class TVisitor {
  public:
    virtual void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer&) {}
    virtual void VisitBeASpecificHero(const TQuestBeASpecificHero&) {}
    virtual void VisitBringResources(const TQuestBringResources&) {}
    virtual void VisitBringCreatures(const TQuestBringCreatures&) {}
    virtual void VisitBringArtifacts(const TQuestBringArtifacts&) {}
    virtual void VisitDefeatMonster(const TQuestDefeatMonster&) {}
    virtual void VisitDefeatHero(const TQuestDefeatHero&) {}
    virtual void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel&) {}
    virtual void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel&) {}

  protected:
    ~TVisitor() = default;
  };

  virtual ~TQuest() = default;
  virtual void Accept(TVisitor& visitor) const = 0;
  // A copy of the same kind and data.
  std::unique_ptr<TQuest> Clone() const;
};

class TQuestAchieveExperienceLevel : public TQuest {
public:
  explicit TQuestAchieveExperienceLevel(int level = 0) : m_level(level) {}
  int GetLevel() const { return m_level; }
  void Accept(TVisitor& v) const override { v.VisitAchieveExperienceLevel(*this); }

private:
  int m_level;
};

class TQuestAchievePrimarySkillLevel : public TQuest {
public:
  explicit TQuestAchievePrimarySkillLevel(const std::array<int, 4>& levels = {}) : m_levels(levels) {}
  int GetLevel(int skill) const { return m_levels.at(skill); }
  const std::array<int, 4>& GetLevels() const { return m_levels; }
  void Accept(TVisitor& v) const override { v.VisitAchievePrimarySkillLevel(*this); }

private:
  std::array<int, 4> m_levels;
};

class TLinkedQuest : public TQuest {
public:
  explicit TLinkedQuest(std::uint32_t id) : m_id(id) {}
  virtual std::uint32_t GetLinkedObjectId() const { return m_id; }

private:
  std::uint32_t m_id;
};

class TQuestDefeatHero : public TLinkedQuest {
public:
  using TLinkedQuest::TLinkedQuest;
  void Accept(TVisitor& v) const override { v.VisitDefeatHero(*this); }
};

class TQuestDefeatMonster : public TLinkedQuest {
public:
  using TLinkedQuest::TLinkedQuest;
  void Accept(TVisitor& v) const override { v.VisitDefeatMonster(*this); }
};

// The file stores the counts of the two bring quests in one byte.
constexpr std::size_t MaxQuestListSize = 255;

class TQuestBringArtifacts : public TQuest {
public:
  using TArtifacts = std::multiset<int>;
  TQuestBringArtifacts() = default;
  // At most MaxQuestListSize artifacts (repeats count); more raise std::length_error.
  explicit TQuestBringArtifacts(const TArtifacts& artifacts);
  const TArtifacts& GetArtifacts() const { return m_artifacts; }
  // False (and nothing added) when the quest already asks for the most it can store.
  bool AddArtifact(int artifact);
  void Accept(TVisitor& v) const override { v.VisitBringArtifacts(*this); }

private:
  TArtifacts m_artifacts;
};

class TQuestBringCreatures : public TQuest {
public:
  using TCreatures = std::map<int, int>;  // creature type -> count
  TQuestBringCreatures() = default;
  // At most MaxQuestListSize creature types; more raise std::length_error.
  explicit TQuestBringCreatures(const TCreatures& creatures);
  const TCreatures& GetCreatures() const { return m_creatures; }
  // False (and nothing changed) for a new type beyond the most the quest can store.
  bool SetCreature(int type, int count);
  void Accept(TVisitor& v) const override { v.VisitBringCreatures(*this); }

private:
  TCreatures m_creatures;
};

class TQuestBringResources : public TQuest {
public:
  explicit TQuestBringResources(const TResourceAmounts& amounts = {}) : m_amounts(amounts) {}
  int GetAmount(int resource) const { return m_amounts[resource]; }
  const TResourceAmounts& GetAmounts() const { return m_amounts; }
  void Accept(TVisitor& v) const override { v.VisitBringResources(*this); }

private:
  TResourceAmounts m_amounts;
};

class TQuestBeASpecificHero : public TQuest {
public:
  explicit TQuestBeASpecificHero(int hero = 0) : m_hero(hero) {}
  int GetHero() const { return m_hero; }
  void Accept(TVisitor& v) const override { v.VisitBeASpecificHero(*this); }

private:
  int m_hero;
};

class TQuestBelongToASpecificPlayer : public TQuest {
public:
  explicit TQuestBelongToASpecificPlayer(int player = 0) : m_player(player) {}
  int GetPlayer() const { return m_player; }
  void Accept(TVisitor& v) const override { v.VisitBelongToASpecificPlayer(*this); }

private:
  int m_player;
};

// Same kind and equal data; artifacts compare as multisets, creatures as maps.
bool QuestsAreEquivalent(const TQuest& a, const TQuest& b);
// The kind code of the map file (1-9).
int GetQuestKindCode(const TQuest& quest);

// Quest record: the kind code (0 = none) and the kind's data. The reader refuses an
// unknown kind and ids outside the game's tables with TObjectRecordError.
void WriteQuest(TRawOStream& out, const TQuest* quest, int formatIndex);
std::unique_ptr<TQuest> ReadQuest(TRawIStream& in, int formatCode);

class TQuestLocation : public virtual TGameObject {
public:
  const TQuest* GetQuest() const { return m_quest.get(); }
  void SetQuest(std::unique_ptr<TQuest> quest) { m_quest = std::move(quest); }
  // Removes the quest, then resets the rest.
  void ClearQuest() {
    m_quest.reset();
    ResetQuest();
  }
  // Deadline none and the messages emptied; the quest stays.
  virtual void ResetQuest();
  int GetDeadline() const { return m_deadline; }
  void SetDeadline(int day) { m_deadline = day; }
  const std::string& GetMessage(int i) const { return m_messages.at(i); }
  void SetMessage(int i, const std::string& text) { m_messages.at(i) = text; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_quest != nullptr; }
  bool HasText() const override;
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  explicit TQuestLocation(const TObjectType& type) : TGameObject(type) {}
  // Reads the quest location record.
  TQuestLocation(const TObjectType& type, TRawIStream& in, int formatCode);
  TQuestLocation(const TQuestLocation& other);

  void ReadLocationPart(TRawIStream& in, int formatCode);
  void WriteLocationPart(TRawOStream& out, int formatIndex) const;
  std::string DescribeLocationLoss(int formatIndex) const;

private:
  std::unique_ptr<TQuest> m_quest;
  int m_deadline = -1;
  std::array<std::string, 3> m_messages;
};

class TQuestGuard : public TQuestLocation {
protected:
  explicit TQuestGuard(const TObjectType& type) : TGameObject(type), TQuestLocation(type) {}
  TQuestGuard(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), TQuestLocation(type, in, formatCode) {}
  TQuestGuard(const TQuestGuard&) = default;
};

#pragma once
// Quests and quest locations as far as the map's bookkeeping needs them: the quests
// that name a map object by identifier, and the location that holds a quest.
#include <cstdint>
#include <memory>
#include <string>

#include "model/GameObject.h"

class TQuest {
public:
  virtual ~TQuest() = default;
  virtual std::unique_ptr<TQuest> Clone() const = 0;
};

class TLinkedQuest : public TQuest {
public:
  explicit TLinkedQuest(std::uint32_t id) : m_id(id) {}
  std::uint32_t GetLinkedObjectId() const { return m_id; }
private:
  std::uint32_t m_id;
};

class TQuestDefeatHero : public TLinkedQuest {
public:
  using TLinkedQuest::TLinkedQuest;
  std::unique_ptr<TQuest> Clone() const override { return std::make_unique<TQuestDefeatHero>(*this); }
};

class TQuestDefeatMonster : public TLinkedQuest {
public:
  using TLinkedQuest::TLinkedQuest;
  std::unique_ptr<TQuest> Clone() const override { return std::make_unique<TQuestDefeatMonster>(*this); }
};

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
  bool IsCustomized() const override { return m_quest != nullptr; }

protected:
  explicit TQuestLocation(const TObjectType& type) : TGameObject(type) {}
  TQuestLocation(const TQuestLocation& other);

private:
  std::unique_ptr<TQuest> m_quest;
  int m_deadline = -1;
  std::array<std::string, 3> m_messages;
};

#include "model/Quest.h"

TQuestLocation::TQuestLocation(const TQuestLocation& other)
    : TGameObject(other), m_deadline(other.m_deadline), m_messages(other.m_messages) {
  if (other.m_quest) {
    m_quest = other.m_quest->Clone();
    if (!m_quest)
      throw TAllocationFailure();
  }
}

void TQuestLocation::ResetQuest() {
  m_deadline = -1;
  for (std::string& m : m_messages)
    m.clear();
}

#pragma once
// Guarded treasures (a message and an optional guard army), the contents of treasure
// boxes, the box itself with its copy-on-write contents, and the map event.
#include <bitset>
#include <vector>

#include "model/Army.h"
#include "model/CowPtr.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"
#include "model/MapEvents.h"

// Base of the box, artifact, spell scroll and resource objects.
class TTreasure : public virtual TGameObject {
public:
  const std::string& GetMessage() const { return m_message; }
  void SetMessage(const std::string& message) { m_message = message; }
  bool HasGuards() const { return m_hasGuards; }
  void SetHasGuards(bool hasGuards) { m_hasGuards = hasGuards; }
  const TArmy& GetGuards() const { return m_guards; }
  void SetGuards(const TArmy& guards) { m_guards = guards; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override;
  bool HasText() const override { return !m_message.empty(); }
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  explicit TTreasure(const TObjectType& type);
  // Reads the treasure part from format code 5 on.
  TTreasure(const TObjectType& type, TRawIStream& in, int formatCode);
  TTreasure(const TTreasure&) = default;

  void WriteTreasurePart(TRawOStream& out, int formatIndex) const;

private:
  std::string m_message;
  bool m_hasGuards = false;
  TArmy m_guards;
};

struct TSecondarySkillLevel {
  int skill = 0;
  int level = 0;
  friend bool operator==(const TSecondarySkillLevel&, const TSecondarySkillLevel&) = default;
};

// The file stores each list's count in one byte that its reader takes as signed.
constexpr std::size_t MaxContentsListSize = 127;

class TBlackBoxContents {
public:
  int GetExperience() const { return m_experience; }
  int GetMana() const { return m_mana; }
  int GetMorale() const { return m_morale; }
  int GetLuck() const { return m_luck; }
  const TResourceAmounts& GetResources() const { return m_resources; }
  const TPrimarySkills& GetPrimarySkills() const { return m_primarySkills; }
  const std::vector<TSecondarySkillLevel>& GetSecondarySkills() const { return m_secondarySkills; }
  const std::vector<int>& GetArtifacts() const { return m_artifacts; }
  const std::vector<int>& GetSpells() const { return m_spells; }
  const std::vector<TArmyStack>& GetCreatures() const { return m_creatures; }

  void SetExperience(int experience) { m_experience = experience; }
  void SetMana(int mana) { m_mana = mana; }
  // Morale, luck and the primary skills are kept within the file's signed bytes.
  void SetMorale(int morale);
  void SetLuck(int luck);
  void SetResources(const TResourceAmounts& resources) { m_resources = resources; }
  void SetPrimarySkills(const TPrimarySkills& skills);
  // Each list takes at most MaxContentsListSize entries: a longer one is refused
  // (false) and the list keeps what it held.
  bool SetSecondarySkills(const std::vector<TSecondarySkillLevel>& skills);
  bool SetArtifacts(const std::vector<int>& artifacts);
  bool SetSpells(const std::vector<int>& spells);
  // Stack counts are kept within the army limit.
  bool SetCreatures(const std::vector<TArmyStack>& creatures);

  bool IsEmpty() const;
  // The box part of the record in its code-6 form.
  void Read(TRawIStream& in, int formatCode);
  void Write(TRawOStream& out, int formatIndex) const;

  friend bool operator==(const TBlackBoxContents&, const TBlackBoxContents&) = default;

private:
  int m_experience = 0;
  int m_mana = 0;
  int m_morale = 0;
  int m_luck = 0;
  TResourceAmounts m_resources;
  TPrimarySkills m_primarySkills;
  std::vector<TSecondarySkillLevel> m_secondarySkills;
  std::vector<int> m_artifacts;
  std::vector<int> m_spells;
  std::vector<TArmyStack> m_creatures;
};

class TBlackBox : public TTreasure {
public:
  const TBlackBoxContents& GetContents() const { return *m_contents; }
  // Detaches a shared block first.
  TBlackBoxContents& GetMutableContents() { return m_contents.Mutable(); }
  bool SharesContentsWith(const TBlackBox& other) const { return m_contents.SharesWith(other.m_contents); }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override;
  bool HasText() const override { return true; }
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  explicit TBlackBox(const TObjectType& type);
  TBlackBox(const TObjectType& type, TRawIStream& in, int formatCode);
  TBlackBox(const TBlackBox&) = default;

  void WriteBoxPart(TRawOStream& out, int formatIndex) const;

private:
  TCowPtr<TBlackBoxContents> m_contents;
};

class TEvent : public TBlackBox {
public:
  // Players 0-7; another index raises std::out_of_range.
  void SetPlayerAllowed(int player, bool allowed) { m_players.set(static_cast<std::size_t>(player), allowed); }
  bool IsPlayerAllowed(int player) const { return m_players.test(static_cast<std::size_t>(player)); }
  const std::bitset<8>& GetPlayers() const { return m_players; }
  bool GetComputerFlag() const { return m_computer; }
  void SetComputerFlag(bool on) { m_computer = on; }
  bool GetCancelAfterVisit() const { return m_cancelAfterVisit; }
  void SetCancelAfterVisit(bool on) { m_cancelAfterVisit = on; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override;

protected:
  explicit TEvent(const TObjectType& type);
  TEvent(const TObjectType& type, TRawIStream& in, int formatCode);
  TEvent(const TEvent&) = default;

private:
  std::bitset<8> m_players = std::bitset<8>(0xff);
  bool m_computer = false;
  bool m_cancelAfterVisit = true;
};

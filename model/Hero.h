#pragma once
// Hero objects: placeholders, and heroes (random, specific, imprisoned) that override
// any part of their hero's defaults; custom flags say which parts are overridden and
// only those parts are stored.
#include <cstdint>

#include "model/Army.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"

class TBasicHero : public TPlayableObject {
public:
  // -1 for a random hero or an open placeholder, else the hero id.
  virtual int GetHeroId() const;

protected:
  TBasicHero(const TObjectType& type, int owner) : TGameObject(type), TPlayableObject(type, owner) {}
  TBasicHero(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), TPlayableObject(type, in, formatCode) {}
  TBasicHero(const TBasicHero&) = default;
};

class THeroPlaceholder : public TBasicHero {
public:
  int GetHeroId() const override { return m_heroId; }
  void SetHeroId(int heroId) { m_heroId = heroId; }
  int GetRating() const { return m_rating; }
  void SetRating(int rating) { m_rating = rating; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_heroId != -1 || m_rating != 1; }

protected:
  THeroPlaceholder(const TObjectType& type, int owner) : TGameObject(type), TBasicHero(type, owner) {}
  THeroPlaceholder(const TObjectType& type, TRawIStream& in, int formatCode);
  THeroPlaceholder(const THeroPlaceholder&) = default;

private:
  int m_heroId = -1;
  int m_rating = 1;
};

// Which parts of a hero override the defaults: bits 0-7 are the first byte of the
// file's flags, bit 8 the second.
enum THeroCustomFlag : unsigned {
  CustomName = 1u << 0,
  CustomPortrait = 1u << 1,
  CustomSecondarySkills = 1u << 2,
  CustomArmy = 1u << 3,
  CustomArtifacts = 1u << 4,
  CustomBiography = 1u << 5,
  CustomSpells = 1u << 6,
  CustomPrimarySkills = 1u << 7,
  CustomExperience = 1u << 8,
};

// The map file keeps a hero's id in one byte (255 for none). The byte form is named
// apart from TBasicHero::GetHeroId, which answers -1 for a random hero instead.
class THero : public TLinkableObject, public TBasicHero {
public:
  virtual void SetHeroIdByte(unsigned char heroId) = 0;
  virtual unsigned char GetHeroIdByte() const = 0;

  unsigned GetCustomFlags() const { return m_customFlags; }
  bool IsCustom(THeroCustomFlag flag) const { return (m_customFlags & flag) != 0; }
  void SetCustomFlags(unsigned flags) { m_customFlags = flags & 0x1ff; }
  void SetCustom(THeroCustomFlag flag, bool on) { SetCustomFlags(on ? m_customFlags | flag : m_customFlags & ~flag); }

  // The setters store the value and leave the custom flags to the caller.
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  int GetPortrait() const { return m_portrait; }
  void SetPortrait(int portrait) { m_portrait = portrait; }
  const TSecondarySkillMap& GetSecondarySkills() const { return m_secondarySkills; }
  void SetSecondarySkills(const TSecondarySkillMap& skills) { m_secondarySkills = skills; }
  const TArmy& GetArmy() const { return m_army; }
  void SetArmy(const TArmy& army) { m_army = army; }
  const THeroArtifacts& GetArtifacts() const { return m_artifacts; }
  void SetArtifacts(const THeroArtifacts& artifacts) { m_artifacts = artifacts; }
  const std::string& GetBiography() const { return m_biography; }
  void SetBiography(const std::string& biography) { m_biography = biography; }
  const THeroSpells& GetSpells() const { return m_spells; }
  void SetSpells(const THeroSpells& spells) { m_spells = spells; }
  const TPrimarySkills& GetPrimarySkills() const { return m_primarySkills; }
  void SetPrimarySkills(const TPrimarySkills& skills) { m_primarySkills = skills; }
  int GetExperience() const { return m_experience; }
  void SetExperience(int experience) { m_experience = experience; }
  bool GetFormation() const { return m_formation; }
  void SetFormation(bool formation) { m_formation = formation; }
  int GetPatrolRadius() const { return m_patrolRadius; }
  void SetPatrolRadius(int radius) { m_patrolRadius = radius; }
  int GetSex() const { return m_sex; }
  void SetSex(int sex) { m_sex = sex; }

  // False unless the artifacts are custom; then worn or in the backpack.
  bool HasArtifact(int artifact) const;

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override;
  bool HasText() const override { return IsCustom(CustomName) || IsCustom(CustomBiography); }
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  THero(const TObjectType& type, int owner) : TGameObject(type), TLinkableObject(type), TBasicHero(type, owner) {}
  // Reads the whole record; the hero id byte is left in ReadHeroIdByte for the
  // subclass, whose override cannot be called while this part is built.
  THero(const TObjectType& type, TRawIStream& in, int formatCode);
  THero(const THero&) = default;

  unsigned char ReadHeroIdByte() const { return m_readHeroIdByte; }

private:
  unsigned m_customFlags = 0;
  std::string m_name;
  int m_portrait = 0;
  TSecondarySkillMap m_secondarySkills;
  TArmy m_army;
  THeroArtifacts m_artifacts;
  std::string m_biography;
  THeroSpells m_spells;
  TPrimarySkills m_primarySkills;
  int m_experience = 0;
  bool m_formation = false;
  int m_patrolRadius = -1;
  int m_sex = -1;
  unsigned char m_readHeroIdByte = 255;
};

class TRandomHero : public THero {
public:
  void SetHeroIdByte(unsigned char) override {}
  unsigned char GetHeroIdByte() const override { return 255; }

protected:
  TRandomHero(const TObjectType& type, int owner) : TGameObject(type), THero(type, owner) {}
  TRandomHero(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), THero(type, in, formatCode) {}
  TRandomHero(const TRandomHero&) = default;
};

class TIdentifiedHero : public THero {
public:
  int GetHeroId() const override { return m_heroId; }
  void SetHeroIdByte(unsigned char heroId) override { SetHeroIdValue(heroId); }
  unsigned char GetHeroIdByte() const override { return static_cast<unsigned char>(m_heroId); }
  virtual void SetHeroIdValue(int heroId) { m_heroId = heroId; }

protected:
  explicit TIdentifiedHero(const TObjectType& type) : TIdentifiedHero(type, -1, -1) {}
  TIdentifiedHero(const TObjectType& type, int owner, int heroId)
      : TGameObject(type), THero(type, owner), m_heroId(heroId) {}
  // A hero id byte outside the hero tables is refused (TObjectRecordError).
  TIdentifiedHero(const TObjectType& type, TRawIStream& in, int formatCode);
  TIdentifiedHero(const TIdentifiedHero&) = default;

private:
  int m_heroId;
};

class TNonRandomHero : public TIdentifiedHero {
public:
  // The name of the hero's class.
  std::string GetTypeName() const override;
  // The smallest hero id of the hero's class (-1 when unknown).
  int GetDefaultPortrait() const;

protected:
  TNonRandomHero(const TObjectType& type, int owner, int heroId);
  TNonRandomHero(const TObjectType& type, TRawIStream& in, int formatCode);
  TNonRandomHero(const TNonRandomHero&) = default;
};

class TPrison : public TIdentifiedHero {
protected:
  TPrison(const TObjectType& type, int heroId) : TGameObject(type), TIdentifiedHero(type, -1, heroId) {}
  TPrison(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), TIdentifiedHero(type, in, formatCode) {}
  TPrison(const TPrison&) = default;
};

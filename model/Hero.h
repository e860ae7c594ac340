#pragma once
// Hero objects as far as the map's bookkeeping needs them: owner, hero id and the
// identifier. Their map records and customisations live with the hero object code.
#include <cstdint>

#include "model/GameObject.h"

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

protected:
  THeroPlaceholder(const TObjectType& type, int owner)
      : TGameObject(type), TBasicHero(type, owner) {}
  THeroPlaceholder(const THeroPlaceholder&) = default;

private:
  int m_heroId = -1;
  int m_rating = 1;
};

// The map file keeps a hero's id in one byte (255 for none). The byte form is named
// apart from TBasicHero::GetHeroId, which answers -1 for a random hero instead.
class THero : public TLinkableObject, public TBasicHero {
public:
  virtual void SetHeroIdByte(unsigned char heroId) = 0;
  virtual unsigned char GetHeroIdByte() const = 0;
  void WriteToStream(TRawOStream& out, int formatIndex) const override = 0;

protected:
  THero(const TObjectType& type, int owner)
      : TGameObject(type), TLinkableObject(type), TBasicHero(type, owner) {}
  THero(const THero&) = default;
};

class TRandomHero : public THero {
public:
  void SetHeroIdByte(unsigned char) override {}
  unsigned char GetHeroIdByte() const override { return 255; }

protected:
  TRandomHero(const TObjectType& type, int owner) : TGameObject(type), THero(type, owner) {}
  TRandomHero(const TRandomHero&) = default;
};

class TIdentifiedHero : public THero {
public:
  int GetHeroId() const override { return m_heroId; }
  void SetHeroIdByte(unsigned char heroId) override { SetHeroIdValue(heroId); }
  unsigned char GetHeroIdByte() const override { return static_cast<unsigned char>(m_heroId); }
  virtual void SetHeroIdValue(int heroId) { m_heroId = heroId; }

protected:
  TIdentifiedHero(const TObjectType& type, int owner, int heroId)
      : TGameObject(type), THero(type, owner), m_heroId(heroId) {}
  TIdentifiedHero(const TIdentifiedHero&) = default;

private:
  int m_heroId;
};

class TNonRandomHero : public TIdentifiedHero {
protected:
  TNonRandomHero(const TObjectType& type, int owner, int heroId)
      : TGameObject(type), TIdentifiedHero(type, owner, heroId) {}
  TNonRandomHero(const TNonRandomHero&) = default;
};

class TPrison : public TIdentifiedHero {
protected:
  TPrison(const TObjectType& type, int heroId)
      : TGameObject(type), TIdentifiedHero(type, -1, heroId) {}
  TPrison(const TPrison&) = default;
};

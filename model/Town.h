#pragma once
// Towns as far as the map's bookkeeping needs them: owner, identifier, town type and
// the hero standing in the town. The town record lives with the town code.
#include <memory>

#include "model/Hero.h"

class TTown : public TLinkableObject, public TPlayableObject {
public:
  ~TTown() override;
  // 9 for a random town, else the town type.
  int GetTownType() const;
  const THero* GetHeldHero() const { return m_heldHero.get(); }
  THero* GetHeldHero() { return m_heldHero.get(); }
  // Keeps a copy made by the hero's Clone; null empties the town.
  void SetHeldHero(const THero* hero);
  // Takes the hero itself (the map hands over a hero it owns).
  void SetHeldHero(std::unique_ptr<THero> hero) { m_heldHero = std::move(hero); }
  std::unique_ptr<THero> TakeHeldHero() { return std::move(m_heldHero); }

  const TGameObject* GetHeldObject() const override { return m_heldHero.get(); }
  TGameObject* GetHeldObject() override { return m_heldHero.get(); }
  void WriteToStream(TRawOStream& out, int formatIndex) const override = 0;

protected:
  TTown(const TObjectType& type, int owner)
      : TGameObject(type), TLinkableObject(type), TPlayableObject(type, owner) {}
  TTown(const TTown& other);

private:
  std::unique_ptr<THero> m_heldHero;
};

class TMonster : public TLinkableObject {
protected:
  explicit TMonster(const TObjectType& type) : TGameObject(type), TLinkableObject(type) {}
  TMonster(const TMonster&) = default;
};

class THolyGrail : public virtual TGameObject {
protected:
  explicit THolyGrail(const TObjectType& type) : TGameObject(type) {}
  THolyGrail(const THolyGrail&) = default;
};

// The alignment part of random dwellings: the town whose type they follow.
class TAbstractRandomlyAlignedGenerator : public virtual TGameObject {
public:
  std::uint32_t GetLinkedTown() const { return m_linkedTown; }
  void SetLinkedTown(std::uint32_t identifier) { m_linkedTown = identifier; }

protected:
  explicit TAbstractRandomlyAlignedGenerator(const TObjectType& type) : TGameObject(type) {}
  TAbstractRandomlyAlignedGenerator(const TAbstractRandomlyAlignedGenerator&) = default;

private:
  std::uint32_t m_linkedTown = 0;
};

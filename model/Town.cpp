#include "model/Town.h"

TTown::TTown(const TTown& other)
    : TGameObject(other), TLinkableObject(other), TPlayableObject(other) {
  SetHeldHero(other.m_heldHero.get());
}

TTown::~TTown() = default;

int TTown::GetTownType() const { return GetObjectClass() == 77 ? 9 : GetObjectSubclass(); }

void TTown::SetHeldHero(const THero* hero) {
  if (!hero) {
    m_heldHero.reset();
    return;
  }
  std::unique_ptr<TGameObject> copy = hero->Clone();
  auto* copiedHero = dynamic_cast<THero*>(copy.get());
  if (!copiedHero)
    throw TAllocationFailure();
  copy.release();
  m_heldHero.reset(copiedHero);
}

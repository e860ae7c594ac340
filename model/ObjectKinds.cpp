#include "model/ObjectKinds.h"

#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/Town.h"

namespace {

// Marks an object's kinds as worked out, so that an object of none of them is not
// asked again.
constexpr unsigned KnownKinds = 1u << 31;

unsigned WorkOutKinds(const TGameObject& object) {
  unsigned kinds = 0;
  if (dynamic_cast<const TLinkableObject*>(&object))
    kinds |= LinkableKind;
  if (dynamic_cast<const THeroPlaceholder*>(&object))
    kinds |= HeroPlaceholderKind;
  if (dynamic_cast<const THero*>(&object))
    kinds |= HeroKind;
  if (dynamic_cast<const TIdentifiedHero*>(&object))
    kinds |= IdentifiedHeroKind;
  if (dynamic_cast<const TTown*>(&object))
    kinds |= TownKind;
  if (dynamic_cast<const THolyGrail*>(&object))
    kinds |= HolyGrailKind;
  if (dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(&object))
    kinds |= RandomlyAlignedGeneratorKind;
  return kinds;
}

unsigned ClassKinds(const TGameObject& object) {
  // A program has a few dozen object classes; the last one asked about is the likeliest
  // next. Per thread, so that maps on different threads need no lock.
  thread_local std::vector<std::pair<const std::type_info*, unsigned>> known;
  thread_local std::size_t last = 0;
  const std::type_info* type = &typeid(object);
  if (last < known.size() && known[last].first == type)
    return known[last].second;
  for (std::size_t i = 0; i < known.size(); ++i)
    if (known[i].first == type) {
      last = i;
      return known[i].second;
    }
  const unsigned kinds = WorkOutKinds(object);
  try {
    known.emplace_back(type, kinds);
    last = known.size() - 1;
  } catch (const std::bad_alloc&) {
    // Unremembered, the answer is still right.
  }
  return kinds;
}

}  // namespace

unsigned GetObjectKinds(const TGameObject& object) {
  if (object.m_kinds == 0)
    object.m_kinds = ClassKinds(object) | KnownKinds;
  return object.m_kinds & ~KnownKinds;
}

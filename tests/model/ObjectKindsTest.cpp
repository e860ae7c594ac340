/*
 * Checks that GetObjectKinds gives each object the kind bits that dynamic_cast would find for it.
 * One object of each of ten sorts is built through the factory, twice over, and CastKinds works
 * out the expected bits for all of them before GetObjectKinds is first asked. Each object is then
 * asked twice and its clone once, to exercise the remembered answers.
 */
#include <vector>

#include "TestObjects.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/ObjectKinds.h"
#include "model/Town.h"

namespace {

class ObjectKindsTest : public ModelTest {};

// The bits are combined, not exclusive: a non-random hero is linkable, a hero and an identified
// hero at once. A new kind needs its own cast here, or the comparison will fail for objects that
// have it.
unsigned CastKinds(const TGameObject& o) {
  return (dynamic_cast<const TLinkableObject*>(&o) ? LinkableKind : 0u) |
         (dynamic_cast<const THeroPlaceholder*>(&o) ? HeroPlaceholderKind : 0u) |
         (dynamic_cast<const THero*>(&o) ? HeroKind : 0u) |
         (dynamic_cast<const TIdentifiedHero*>(&o) ? IdentifiedHeroKind : 0u) |
         (dynamic_cast<const TTown*>(&o) ? TownKind : 0u) | (dynamic_cast<const THolyGrail*>(&o) ? HolyGrailKind : 0u) |
         (dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(&o) ? RandomlyAlignedGeneratorKind : 0u);
}

// The answer is remembered per class and per object: objects of many classes asked in
// turn, and copies of them, must each get their own class's answer.
TEST_F(ObjectKindsTest, EveryObjectGetsTheKindsOfItsOwnClass) {
  const TObjectType aligned = MakeType({.def = "aligned.def", .objectClass = 217, .terrains = 0xff});
  const TObjectType sign = MakeType({.def = "sign.def", .objectClass = 91, .terrains = 0xff});
  std::vector<TGameMap::TObjectPtr> objects;
  // The second round brings new objects of classes already seen.
  for (int round = 0; round < 2; ++round) {
    objects.push_back(factory.CreateGenericObject(Rock()));
    objects.push_back(factory.CreateTown(Town(), 0));
    objects.push_back(factory.CreateNonRandomHero(Hero(), 0, 3));
    objects.push_back(factory.CreateRandomHero(RandomHero(), 1));
    objects.push_back(factory.CreateHeroPlaceholder(Placeholder(), 2));
    objects.push_back(factory.CreatePrison(Prison(), 4));
    objects.push_back(factory.CreateMonster(Monster()));
    objects.push_back(factory.CreateHolyGrail(Grail()));
    objects.push_back(factory.CreateRandomlyAlignedGenerator(aligned, 0));
    objects.push_back(factory.CreateSign(sign));
  }
  std::vector<unsigned> seen;
  for (const auto& object : objects)
    seen.push_back(CastKinds(*object));
  // Town, heroes, placeholder, prison, grail and generator each have kinds of their own.
  EXPECT_EQ(seen[1], LinkableKind | TownKind);
  // Indexes follow the order of creation above, so insert new objects at the end of the round.
  EXPECT_EQ(seen[2], LinkableKind | HeroKind | IdentifiedHeroKind);
  EXPECT_EQ(seen[4], HeroPlaceholderKind);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetObjectKinds(*objects[i]), seen[i]);
    EXPECT_EQ(GetObjectKinds(*objects[i]), seen[i]) << "asked again";
    const auto copy = objects[i]->Clone();
    EXPECT_EQ(GetObjectKinds(*copy), seen[i]);
    // Only indexes 1 and 11 are towns; for the others both sides must be null.
    EXPECT_EQ(AsKind<TTown>(*objects[i], TownKind), dynamic_cast<const TTown*>(objects[i].get()));
  }
}

}  // namespace

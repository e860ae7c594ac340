// Heroes of every kind placed, copied (also through the clipboard record and into a map
// of another format), moved, renumbered, given to other owners and removed in seeded
// sessions: after each step no two heroes share an id, the record of used heroes is
// exactly the ids on the map, an earlier copy of the map (an undo step) is untouched,
// and the map saves and reads back the same.
#include "MapFileObjects.h"

#include "foundation/Random.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "model/Hero.h"
#include "model/Town.h"

#include <sstream>

namespace {

class HeroIdSessionTest : public MapFileTest {
protected:
  static int Pick(int n) { return static_cast<int>(Rand() % static_cast<unsigned>(n)); }

  TGameMap::TObjectPtr NewHeroObject(const TGameMap& map) {
    switch (Pick(6)) {
      case 0: {
        // A prison from a file may carry an owner.
        auto prison = map.CreateObject(Prison(), -1);
        if (Pick(2))
          dynamic_cast<TPrison&>(*prison).SetOwner(Pick(8));
        return prison;
      }
      case 1: return map.CreateObject(RandomHero(), Pick(8));
      case 2: {
        auto placeholder = map.CreateObject(Placeholder(), Pick(8));
        if (Pick(3))
          dynamic_cast<THeroPlaceholder&>(*placeholder).SetHeroId(Pick(HeroCount));
        return placeholder;
      }
      case 3: {
        auto town = map.CreateObject(Town(Pick(8)), Pick(8));
        auto& held = dynamic_cast<TTown&>(*town);
        if (Pick(2)) {
          auto visitor = map.CreateObject(Hero(Pick(HeroClassCount)), held.GetOwner());
          held.SetHeldHero(std::unique_ptr<THero>(dynamic_cast<THero*>(visitor.release())));
        }
        return town;
      }
      default: return map.CreateObject(Hero(Pick(HeroClassCount)), Pick(8));
    }
  }

  // A copy as the clipboard carries it: the record of the newest layout, read back.
  static TGameMap::TObjectPtr ThroughClipboardRecord(const TGameMap& map, const TGameObject& object) {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    map.WriteObject(out, object);
    out.Flush();
    std::stringbuf source(buffer.str());
    TRawIStream in(&source);
    return map.ReadObject(in, GetFormatCode(MapFormatCount - 1));
  }

  void Step(TGameMap& map, TGameMap& other) {
    const bool underground = map.HasUnderground() && Pick(2);
    const TMapLevel& level = map.GetLevel(underground);
    std::vector<int> slots;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      slots.push_back(i);
    const int kind = Pick(9);
    if (kind < 3 || slots.empty()) {
      map.AddObject(underground, NewHeroObject(map), Pick(36), Pick(36));
      return;
    }
    const int index = slots[static_cast<std::size_t>(Pick(static_cast<int>(slots.size())))];
    const TGameObject& object = *level.GetObject(index);
    switch (kind) {
      case 3: map.RemoveObject(underground, index); break;
      case 4: map.AddObject(underground, object.Clone(), Pick(36), Pick(36)); break;
      case 5: {
        TGameMap& target = Pick(2) ? map : other;
        target.AddObject(target.HasUnderground() && Pick(2), ThroughClipboardRecord(map, object), Pick(36), Pick(36));
        break;
      }
      case 6:
        map.LiftObject(underground, index);
        try {
          map.DropObject(underground, Pick(36), Pick(36));
        } catch (const TPlaceObjectFailure&) {
          map.DiscardLiftedObject(underground);
        }
        break;
      case 7: {
        // As the hero sheets and the placeholder dialog offer: a free hero, or any.
        const int id = Pick(HeroCount);
        const bool free = map.GetAvailableHeroes(map.GetHeroPrototype(id).GetHeroClass()).count(id) != 0;
        if (dynamic_cast<const THeroPlaceholder*>(&object))
          map.SetPlaceholderHeroId(underground, index, free && Pick(3) ? id : -1);
        else if (free)
          map.SetHeroId(underground, index, id);
        break;
      }
      default:
        if (map.GetFormat() + 1 < MapFormatCount)
          map.SetFormat(map.GetFormat() + 1);
    }
  }

  // What is wrong with the map's heroes and its record of used ones; empty when nothing.
  std::string Inconsistencies(const TGameMap& map) {
    std::ostringstream bad;
    TAllowedHeroes seen;
    const auto note = [&](const TGameObject* object) {
      int id = -1;
      if (const auto* hero = dynamic_cast<const TIdentifiedHero*>(object))
        id = hero->GetHeroId();
      else if (const auto* placeholder = dynamic_cast<const THeroPlaceholder*>(object))
        id = placeholder->GetHeroId();
      if (id == -1)
        return;
      if (!IsValidHeroId(id) || seen[id])
        bad << "hero " << id << " twice or out of range; ";
      else
        seen.set(id);
    };
    for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i)) {
        const TGameObject* object = map.GetLevel(z).GetObject(i);
        note(object);
        if (const auto* town = dynamic_cast<const TTown*>(object))
          note(town->GetHeldHero());
      }
    if (seen != map.GetUsedHeroes())
      bad << "used heroes " << map.GetUsedHeroes().to_string() << " for " << seen.to_string() << "; ";
    try {
      const std::string saved = Write(map);
      const TGameMap back = Read(saved, map.GetFormat());
      if (back.GetUsedHeroes() != seen || Write(back) != saved)
        bad << "reads back otherwise; ";
    } catch (const std::exception& failure) {
      bad << "does not read back: " << failure.what() << "; ";
    }
    return bad.str();
  }
};

TEST_F(HeroIdSessionTest, HeroIdsStayUniqueAndRecordedThroughEdits) {
  for (int format = 0; format < MapFormatCount; ++format)
    for (unsigned seed : {5u, 29u}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", seed " << seed);
      SeedRand(seed);
      TGameMap maps[2] = {LandMap(format, true), LandMap((format + 1 + static_cast<int>(seed)) % MapFormatCount)};
      for (int step = 0; step < 80; ++step) {
        const int which = Pick(2);
        TGameMap& map = maps[which];
        TGameMap& other = maps[1 - which];
        const TGameMap before = map, otherBefore = other;
        const std::string bytes = Write(map), otherBytes = Write(other);
        try {
          Step(map, other);
        } catch (const TCreateObjectFailure&) {
        } catch (const TPlaceObjectFailure&) {
        }
        ASSERT_EQ(Inconsistencies(map) + Inconsistencies(other), "") << "step " << step;
        ASSERT_TRUE(Write(before) == bytes && Write(otherBefore) == otherBytes) << "an earlier copy changed, step " << step;
      }
    }
}

}  // namespace

/*
 * Works out what each kind of treasure is worth in a zone and makes the map object for it.
 * Creature figures come from the traits table through small checked readers, which the creature
 * boxes and dwellings combine with the generator's town counts. A value of -1 withdraws a
 * definition for that zone, and creation can still fail with null. Key tents and quests also look
 * at the generator's current colour or hut turn, so their values change as generation goes on.
 * Quests build a hut first and then hand it to an artifact object.
 */
#include "Editor/rmg/TreasureDefs.h"

#include <algorithm>

#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"

namespace {

// Null for an invalid index, which the readers below turn into 0 instead of reading outside the
// table.
const TCreatureTraits* creature(int c) { return IsValidCreature(c) ? &CreatureTraits[c] : nullptr; }

// The creature's town, counted against the zone's resolved town type.
long long town_share(int town, const type_random_map_generator& gen, long long n) {
  // Without any towns there is no share, and the division below would fail.
  if (gen.towns_total <= 0) return 0;
  const int t = town >= 0 && town < 9 ? gen.towns_by_type[town] : 0;
  // Multiplied before dividing to keep precision: n = 4800 with 2 of 8 towns gives 1200.
  return n * t / gen.towns_total;
}

}  // namespace

int creature_worth(int c) { return creature(c) ? creature(c)->values2[0] : 0; }
int creature_dwelling_factor(int c) { return creature(c) ? creature(c)->values2[1] : 0; }
int creature_fight_value(int c) { return creature(c) ? creature(c)->values1[8] : 0; }
int creature_average_group(int c) {
  // Both are table cells: their sum may leave the range of an int, their mean cannot.
  return creature(c) ? static_cast<int>((static_cast<long long>(creature(c)->values2[8]) + creature(c)->values2[9]) / 2)
                     : 0;
}

int creature_level_value(int level) {
  static const int values[7] = {5000, 7000, 9000, 12000, 16000, 21000, 27000};
  // Levels outside 0-6, including the -1 passed for an invalid creature, are worth 0.
  return level >= 0 && level < 7 ? values[level] : 0;
}

int dwelling_creature(int s) {
  // The mapping cannot be reversed: subclasses 7 and 69 both give creature 112.
  static const int table[80] = {
      106, 96,  74,  66,  68,  10,  14,  112, 12,  94,  54,  104, 16,  113, 52,  18,
      114, 30,  36,  86,  98,  84,  44,  102, 26,  4,   72,  46,  110, 42,  100, 34,
      80,  76,  78,  8,   38,  48,  90,  88,  50,  82,  92,  28,  40,  22,  70,  115,
      60,  108, 20,  24,  64,  62,  56,  58,  0,   2,   6,   118, 120, 130, 132, 133,
      134, 135, 136, 137, 24,  112, 113, 114, 115, 138, 139, 140, 141, 142, 143, 144};
  return s >= 0 && s < 80 ? table[s] : -1;
}

// Plain definitions -----------------------------------------------------------------------------

type_object* type_treasure_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                              type_zone&) const {
  return new type_object(tmpl);
}

int type_treasure_def::value(const type_zone&, const type_random_map_generator&) const {
  return base_value;
}

type_object* type_artifact_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                              type_zone&) const {
  return new type_random_artifact(tmpl);
}

type_object* type_flaggable_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                               type_zone&) const {
  return new type_flaggable(tmpl);
}

type_object* type_resource_lump_def::create_object(type_object_template* tmpl,
                                                   type_random_map_generator&, type_zone&) const {
  return new type_resource_lump(tmpl);
}

type_object* type_scholar_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                             type_zone&) const {
  return new type_scholar(tmpl);
}

type_object* type_shrine_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                            type_zone&) const {
  return new type_shrine(tmpl);
}

type_object* type_witch_hut_def::create_object(type_object_template* tmpl, type_random_map_generator&,
                                               type_zone&) const {
  return new type_witch_hut(tmpl);
}

// Treasure boxes -------------------------------------------------------------------------------

type_black_box_creature_def::type_black_box_creature_def(int c)
    : type_treasure_def(6, 0, -1, 3), creature(c), count(0) {
  const int worth = creature_worth(c);
  // A creature row without a worth gives no box rather than a division by zero.
  if (worth <= 0) return;
  // The count is how many creatures the level's value buys, rounded so that larger groups get
  // coarser numbers: tens above 50, fives above 12, even numbers above 5. At level 0 a worth of 80
  // gives 5000 / 80 = 62, rounded to 60; 14 becomes 15 and 7 becomes 8. A worth above the level's
  // value leaves 0, which value() refuses.
  int a = creature_level_value(IsValidCreature(c) ? CreatureTraits[c].level : -1) / worth;
  if (a > 50)
    a = (a + 5) / 10 * 10;
  else if (a > 12)
    a = (a + 2) / 5 * 5;
  else if (a > 5)
    a = (a + 1) / 2 * 2;
  count = a;
}

type_object* type_black_box_creature_def::create_object(type_object_template* tmpl,
                                                        type_random_map_generator&,
                                                        type_zone&) const {
  auto* box = new type_black_box(tmpl);
  box->creature = creature;
  box->creature_count = count;
  return box;
}

int type_black_box_creature_def::value(const type_zone& zone,
                                       const type_random_map_generator& gen) const {
  if (!IsValidCreature(creature) || count <= 0) return -1;
  const int town = CreatureTraits[creature].townType;
  // The box is offered only where its creature belongs to the zone's own town type.
  if (town != zone.resolved_town_type) return -1;
  const long long n = static_cast<long long>(creature_worth(creature)) * count;
  // The more towns of that type on the map, the higher the value: 60 creatures worth 80 make 4800,
  // and 2 of 8 towns add 1200 for 6000 in all.
  const long long v = n + town_share(town, gen, n);
  // The cap fits an int and leaves room for type_quest_creature_def::value to double it.
  return v > 1000000000 ? 1000000000 : static_cast<int>(v);
}

type_object* type_black_box_experience_def::create_object(type_object_template* tmpl,
                                                          type_random_map_generator&,
                                                          type_zone&) const {
  auto* box = new type_black_box(tmpl);
  box->experience = experience;
  return box;
}

type_object* type_black_box_gold_def::create_object(type_object_template* tmpl,
                                                    type_random_map_generator&, type_zone&) const {
  auto* box = new type_black_box(tmpl);
  // Index 6 of the resources is gold, the same number the gold quest uses.
  box->resources[6] += gold;
  return box;
}

std::vector<int> type_black_box_spells_def::spells() const {
  std::vector<int> result;
  // Highest level first, both bounds included. A spell has one level, so it enters the list at
  // most once.
  for (int level = highest; level >= lowest; --level)
    for (int s = 0; s < 70; ++s) {
      const TSpellTraits& t = SpellTraits[s];
      // Spells with flag 32 are left out, and one shared school is enough to qualify.
      if (t.level == level && !(t.flags & 32) && (t.schools & schools)) result.push_back(s);
    }
  return result;
}

type_object* type_black_box_spells_def::create_object(type_object_template* tmpl,
                                                      type_random_map_generator&, type_zone&) const {
  auto* box = new type_black_box(tmpl);
  box->spells = spells();
  // The record counts spells in one byte.
  if (box->spells.size() > 255) box->spells.resize(255);
  return box;
}

// Dwellings, prisons, scrolls --------------------------------------------------------------------

int type_map_dwelling_def::value(const type_zone& zone, const type_random_map_generator& gen) const {
  const int c = dwelling_creature(subclass);
  if (!IsValidCreature(c)) return -1;
  const int town = CreatureTraits[c].townType;
  if (town != zone.resolved_town_type) return -1;
  const long long worth = creature_worth(c);
  // Both factors are table cells. Far beyond the cap their product only decides the
  // sign, so it is bounded before the shares are added to it.
  constexpr long long bound = 1LL << 40;
  // The factor acts as a number of creatures, multiplied in long long because worth already has
  // that type.
  const long long n = std::clamp(creature_dwelling_factor(c) * worth, -bound, bound);
  const int t = town >= 0 && town < 9 ? gen.towns_by_type[town] : 0;
  // Besides the town share, half a creature's worth is added for each town of the type. With
  // factor 10, worth 100 and 2 of 8 towns this is 1000 + 250 + 100 = 1350.
  const long long v = n + town_share(town, gen, n) + worth * t / 2;
  // Any negative value means "not offered"; it must not come back positive as an int.
  return static_cast<int>(std::clamp(v, -1LL, 1000000000LL));
}

type_object* type_prison_def::create_object(type_object_template* tmpl, type_random_map_generator& gen,
                                            type_zone&) const {
  const int hero = gen.pick_free_hero();
  // Checked before an identifier is requested, so a failed prison uses none up.
  if (hero < 0) return nullptr;
  return new type_hero(tmpl, &gen, gen.next_object_identifier(), hero, experience);
}

type_object* type_spell_scroll_def::create_object(type_object_template* tmpl,
                                                  type_random_map_generator&, type_zone&) const {
  std::vector<int> spells;
  for (int s = 0; s < 70; ++s) {
    const TSpellTraits& t = SpellTraits[s];
    // A spell that belongs to no school is never put on a scroll.
    if (t.level == level && !(t.flags & 32) && t.schools != 0) spells.push_back(s);
  }
  // Also keeps the modulo below from dividing by zero.
  if (spells.empty()) return nullptr;
  return new type_spell_scroll(tmpl, spells[Rand() % spells.size()]);
}

// Key tents and quests ------------------------------------------------------------------------------

type_object* type_key_tent_def::create_object(type_object_template* tmpl, type_random_map_generator& gen,
                                              type_zone&) const {
  return new type_key_tent(tmpl, &gen, base_value);
}

int type_key_tent_def::value(const type_zone&, const type_random_map_generator& gen) const {
  // Tents are available in one colour at a time, the one the generator currently names as lowest.
  return subclass == gen.lowest_key_colour ? base_value : -1;
}

namespace {

bool quest_offered(const type_treasure_def& def, const type_random_map_generator& gen) {
  // Of the hut numbers only the one whose turn it is gets offered, and none once quests are
  // running out.
  return def.subclass == gen.seer_hut_turn && !gen.quests_running_out;
}

// The hut, then the artifact that carries it until the quest is placed.
type_object* make_quest(type_object_template* hut_template, type_random_map_generator& gen,
                        const type_treasure_def& def, type_seer_hut* hut) {
  // The artifact's template is chosen here, while the caller has already made the hut. If none is
  // found the hut has no other holder, so it is deleted before null is returned.
  type_object_template* artifact = gen.choose_template(65, 0, 0);
  if (!artifact) {
    delete hut;
    return nullptr;
  }
  (void)hut_template;
  // The caller receives the artifact, not the hut; the hut and the definition travel with it as
  // pointers.
  return new t_quest_artifact(artifact, &gen, hut, &def);
}

}  // namespace

type_object* type_quest_creature_def::create_object(type_object_template* tmpl,
                                                    type_random_map_generator& gen, type_zone&) const {
  auto* hut = new type_seer_hut(tmpl);
  // The creature and count are those the inherited box constructor worked out.
  hut->reward_creature = creature;
  hut->creature_count = count;
  return make_quest(tmpl, gen, *this, hut);
}

int type_quest_creature_def::value(const type_zone& zone, const type_random_map_generator& gen) const {
  if (!quest_offered(*this, gen)) return -1;
  const int c = type_black_box_creature_def::value(zone, gen);
  // A quest is worth less than the same reward in a box: 6000 becomes (12000 - 4000) / 3 = 2666. A
  // box value of -1 gives -1334 and so stays unavailable, as do boxes worth less than 1999.
  const int v = (2 * c - 4000) / 3;
  return v < 0 ? -1 : v;
}

type_object* type_quest_experience_def::create_object(type_object_template* tmpl,
                                                      type_random_map_generator& gen, type_zone&) const {
  auto* hut = new type_seer_hut(tmpl);
  hut->experience_reward = experience;
  return make_quest(tmpl, gen, *this, hut);
}

int type_quest_experience_def::value(const type_zone&, const type_random_map_generator& gen) const {
  return quest_offered(*this, gen) ? base_value : -1;
}

type_object* type_quest_gold_def::create_object(type_object_template* tmpl,
                                                type_random_map_generator& gen, type_zone&) const {
  auto* hut = new type_seer_hut(tmpl);
  // Resource 6 is gold, as in the gold box.
  hut->reward_resource = 6;
  hut->resource_amount = gold;
  return make_quest(tmpl, gen, *this, hut);
}

int type_quest_gold_def::value(const type_zone&, const type_random_map_generator& gen) const {
  return quest_offered(*this, gen) ? base_value : -1;
}

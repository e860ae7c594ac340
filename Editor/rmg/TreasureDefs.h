/*
 * Declares a family of treasure definitions behind one interface, so that callers can weigh and
 * create any of them through the base class. The base holds the object class, subclass, value and
 * density; derived classes add the reward and override create_object. They override value as well
 * where the answer depends on the zone or on the generator's state. Both calls are const, so a
 * definition can be used again for many objects, while the generator passed to create_object may
 * change.
 */
#pragma once
// The catalogue the placement phases choose treasure from: each definition has an
// ObjectClass and subclass, a value and a density, works out its value for a zone and
// makes the object.
#include <vector>

// Declarations suffice because only pointers and references to these types appear below.
class type_object;
class type_object_template;
class type_random_map_generator;
struct type_zone;

// Creature table columns the generator reads.
int creature_worth(int creature);            // column 13
// Multiplied by the creature's worth to give the basic value of its dwelling.
int creature_dwelling_factor(int creature);  // column 14
int creature_fight_value(int creature);      // column 10
int creature_average_group(int creature);    // mean of columns 21 and 22
// Value of a creature level 0-6 as treasure.
int creature_level_value(int level);
// The creature a dwelling subclass 0-79 stands for, -1 outside the table.
int dwelling_creature(int subclass);

// The defaults suit an object without contents of its own: create_object makes a plain type_object
// and value returns base_value in every zone.
class type_treasure_def {
public:
  type_treasure_def(int object_class, int subclass, int value, int density)
      : object_class(object_class), subclass(subclass), base_value(value), density(density) {}
  // Virtual so that a derived definition can be deleted through a base pointer.
  virtual ~type_treasure_def() = default;

  // A new object, or null when none can be made.
  virtual type_object* create_object(type_object_template* tmpl, type_random_map_generator& gen,
                                     type_zone& zone) const;
  // The value in that zone; -1 when the definition is not available there.
  virtual int value(const type_zone& zone, const type_random_map_generator& gen) const;
  // True for key tents and quests, whose value follows the generator's running state and not just
  // the zone.
  virtual bool is_dependent() const { return false; }

  int object_class;
  int subclass;
  // Holds -1 where a derived class computes its value instead, as for creature boxes and
  // dwellings.
  int base_value;
  int density;
};

class type_artifact_def : public type_treasure_def {
public:
  using type_treasure_def::type_treasure_def;
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

// A box of creatures, offered only in zones of the creature's town type. The constructor fixes the
// count, while the value is worked out anew on each call because it depends on the town counts.
class type_black_box_creature_def : public type_treasure_def {
public:
  explicit type_black_box_creature_def(int creature);
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
  int creature;
  // Stays 0 when the creature has no worth or is too dear for its level; value() then answers -1.
  int count;
};

// The value weighed by the generator and the experience granted are separate numbers, so changing
// one does not adjust the other.
class type_black_box_experience_def : public type_treasure_def {
public:
  type_black_box_experience_def(int value, int density, int experience)
      : type_treasure_def(6, 0, value, density), experience(experience) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int experience;
};

class type_black_box_gold_def : public type_treasure_def {
public:
  type_black_box_gold_def(int value, int density, int gold)
      : type_treasure_def(6, 0, value, density), gold(gold) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int gold;
};

class type_black_box_spells_def : public type_treasure_def {
public:
  type_black_box_spells_def(int value, int density, int lowest, int highest, int schools)
      : type_treasure_def(6, 0, value, density), lowest(lowest), highest(highest), schools(schools) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  // Built from the spell table on each call, highest level first; create_object copies the list
  // into the box.
  std::vector<int> spells() const;
  // An inclusive range of levels and a bit mask of schools, of which a spell needs to match one.
  int lowest, highest, schools;
};

class type_flaggable_def : public type_treasure_def {
public:
  using type_treasure_def::type_treasure_def;
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

class type_map_dwelling_def : public type_flaggable_def {
public:
  // The -1 is never returned as it stands, since value() is overridden and derives the figure from
  // the subclass's creature.
  type_map_dwelling_def(int subclass, int density) : type_flaggable_def(17, subclass, -1, density) {}
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
};

class type_resource_lump_def : public type_treasure_def {
public:
  using type_treasure_def::type_treasure_def;
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

// Creation needs a free hero from the generator and yields null when there is none, so callers
// must check the result.
class type_prison_def : public type_treasure_def {
public:
  type_prison_def(int value, int density, int experience)
      : type_treasure_def(62, 0, value, density), experience(experience) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int experience;
};

class type_scholar_def : public type_treasure_def {
public:
  using type_treasure_def::type_treasure_def;
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

class type_shrine_def : public type_treasure_def {
public:
  // One class serves several object classes, all with subclass 0 and density 100.
  type_shrine_def(int object_class, int value) : type_treasure_def(object_class, 0, value, 100) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

class type_witch_hut_def : public type_treasure_def {
public:
  type_witch_hut_def() : type_treasure_def(113, 0, 1500, 80) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
};

// The spell is drawn only when the object is made, so the value depends on the level and not on
// the spell. Creation yields null if no spell of that level qualifies.
class type_spell_scroll_def : public type_treasure_def {
public:
  type_spell_scroll_def(int level, int value) : type_treasure_def(93, 0, value, 30), level(level) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int level;
};

// The subclass is the key colour, compared with the generator's lowest one to decide whether the
// tent is on offer.
class type_key_tent_def : public type_treasure_def {
public:
  using type_treasure_def::type_treasure_def;
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
  bool is_dependent() const override { return true; }
};

// Seer's hut rewards; the subclass is the seer's hut template's number.
class type_quest_creature_def : public type_black_box_creature_def {
public:
  // The base constructor works out the count but sets up a box, class 6 with subclass 0, so the
  // body replaces those fields with the hut's. The base value() reads neither, which lets the
  // quest derive its own value from it.
  type_quest_creature_def(int hut, int creature) : type_black_box_creature_def(creature) {
    object_class = 83;
    subclass = hut;
    density = 3;
  }
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
  bool is_dependent() const override { return true; }
};

// Offered at its fixed value when the hut's turn has come, in any zone. Creation yields null if
// the artifact that carries the hut cannot be made.
class type_quest_experience_def : public type_treasure_def {
public:
  type_quest_experience_def(int hut, int value, int experience)
      : type_treasure_def(83, hut, value, 10), experience(experience) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
  bool is_dependent() const override { return true; }
  int experience;
};

class type_quest_gold_def : public type_treasure_def {
public:
  type_quest_gold_def(int hut, int value, int gold) : type_treasure_def(83, hut, value, 10), gold(gold) {}
  type_object* create_object(type_object_template*, type_random_map_generator&, type_zone&) const override;
  // Ignores the zone: the fixed value applies while the hut's number is the current one, otherwise
  // -1.
  int value(const type_zone& zone, const type_random_map_generator& gen) const override;
  bool is_dependent() const override { return true; }
  // The amount the hut pays out, independent of the value the definition is weighed by.
  int gold;
};

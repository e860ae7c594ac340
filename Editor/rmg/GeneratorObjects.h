#pragma once
// The objects the generator places: the template they were made from, their anchor,
// and the few values the generator decides. Each writes its own record of the map file,
// filling what the generator does not decide with the format's "nothing" values.
#include <vector>

#include "Editor/rmg/FileWriter.h"
#include "Editor/rmg/ObjectTemplate.h"

class type_random_map_generator;
class type_treasure_def;

class type_object {
public:
  explicit type_object(type_object_template* tmpl);
  virtual ~type_object();
  type_object(const type_object&) = delete;
  type_object& operator=(const type_object&) = delete;

  // Called on an object a phase made but will not place, before deleting it.
  virtual void release() {}
  // Called once for every object of a placed group.
  virtual bool place_dependants() { return true; }
  // The object's record of the map file: the common header and its class's data.
  virtual void write(t_file_writer& file, int format) const;

  type_object_template& get_template() const { return *m_template; }
  // Moves the object to another template, keeping both instance counts right.
  void set_template(type_object_template* tmpl);
  int object_class() const { return m_template->object_class(); }
  // The visited tile: the anchor minus the entrance offset.
  int entrance_x() const { return x - m_template->entrance_column(); }
  int entrance_y() const { return y - m_template->entrance_row(); }

  int x = -1;
  int y = -1;
  int level = -1;
  // Scratch flags of the obstacle score, 0 outside a scoring run.
  unsigned char behind = 0;
  unsigned char in_front = 0;
  unsigned char adjacent = 0;
  unsigned char covered = 0;
  unsigned char overlapped = 0;

protected:
  void write_header(t_file_writer& file) const;

private:
  type_object_template* m_template;
};

class type_monster : public type_object {
public:
  type_monster(type_object_template* tmpl, int identifier, int count)
      : type_object(tmpl), identifier(identifier), count(count) {}
  void write(t_file_writer& file, int format) const override;
  int identifier;
  int count;
  int disposition = 3;
};

class type_town : public type_object {
public:
  type_town(type_object_template* tmpl, int identifier, int owner, bool fort)
      : type_object(tmpl), identifier(identifier), owner(owner), fort(fort) {}
  void write(t_file_writer& file, int format) const override;
  int identifier;
  int owner;  // -1 neutral
  bool fort;
};

class type_flaggable : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
};

class type_random_artifact : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
};

class type_resource_lump : public type_random_artifact {
public:
  using type_random_artifact::type_random_artifact;
  void write(t_file_writer& file, int format) const override;
};

class type_black_box : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
  int experience = 0;
  int resources[7] = {};
  int creature = -1;
  int creature_count = 0;
  std::vector<int> spells;
};

class type_key_tent : public type_object {
public:
  type_key_tent(type_object_template* tmpl, type_random_map_generator* generator, int value)
      : type_object(tmpl), generator(generator), value(value) {}
  bool place_dependants() override;
  type_random_map_generator* generator;
  int value;
};

class type_seer_hut : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
  int quest_artifact = -1;
  int experience_reward = 0;
  int reward_resource = 6;
  int resource_amount = 0;
  int reward_creature = -1;
  int creature_count = 0;
};

class t_quest_artifact : public type_random_artifact {
public:
  t_quest_artifact(type_object_template* tmpl, type_random_map_generator* generator,
                   type_seer_hut* hut, const type_treasure_def* definition)
      : type_random_artifact(tmpl), generator(generator), hut(hut), definition(definition) {}
  ~t_quest_artifact() override;
  bool place_dependants() override;
  type_random_map_generator* generator;
  type_seer_hut* hut;  // owned until the quest placement hands it on
  const type_treasure_def* definition;
};

class type_hero : public type_object {
public:
  type_hero(type_object_template* tmpl, type_random_map_generator* generator, int identifier,
            int hero, int experience)
      : type_object(tmpl), generator(generator), identifier(identifier), hero(hero),
        experience(experience) {}
  void release() override;
  void write(t_file_writer& file, int format) const override;
  type_random_map_generator* generator;
  int identifier;
  int hero;
  int experience;
};

class type_scholar : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
};

class type_shrine : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
};

class type_spell_scroll : public type_object {
public:
  type_spell_scroll(type_object_template* tmpl, int spell) : type_object(tmpl), spell(spell) {}
  void write(t_file_writer& file, int format) const override;
  int spell;
};

class type_witch_hut : public type_object {
public:
  using type_object::type_object;
  void write(t_file_writer& file, int format) const override;
};

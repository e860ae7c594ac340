/*
 * Keeps each template's count of live objects right and writes the objects as map file records. A
 * record starts with write_header(), followed by any fields of the class; nothing marks where a
 * field begins, so one byte more or less shifts everything behind it. The format argument decides
 * which fields exist and how wide some are, with changes at 1 and at 2. The last methods settle
 * what hangs on an object: a hero to give back, a seer hut tied to a quest artifact, the guards of
 * a key tent.
 */
#include "Editor/rmg/GeneratorObjects.h"

#include "Editor/rmg/RandomMapGenerator.h"

type_object::type_object(type_object_template* tmpl) : m_template(tmpl) {
  ++m_template->instance_count;
}

// Reaches into the template, so templates must outlive their objects. The generator's base class
// declares m_templates before m_objects, which destroys the objects first.
type_object::~type_object() { --m_template->instance_count; }

void type_object::set_template(type_object_template* tmpl) {
  // Passing the current template again leaves the count unchanged.
  --m_template->instance_count;
  m_template = tmpl;
  ++m_template->instance_count;
}

void type_object::write_header(t_file_writer& file) const {
  // One byte per coordinate: an object still at -1 would be written as 255.
  file.byte(x);
  file.byte(y);
  file.byte(level);
  file.int32(m_template->type_index);
  file.zeros(5);
}

void type_object::write(t_file_writer& file, int) const { write_header(file); }

void type_monster::write(t_file_writer& file, int format) const {
  write_header(file);
  if (format >= 1) file.int32(identifier);
  file.int16(count);
  file.byte(disposition);
  file.byte(0);  // no message
  file.byte(0);
  file.byte(0);
  file.zeros(2);
}

void type_town::write(t_file_writer& file, int format) const {
  write_header(file);
  if (format >= 1) file.int32(identifier);
  file.byte(owner < 0 ? 255 : owner);
  file.byte(0);  // no name
  file.byte(0);  // no garrison
  file.byte(0);  // formation
  file.byte(0);  // no custom buildings
  file.byte(fort ? 1 : 0);
  if (format >= 1) file.zeros(9);  // required spells
  file.zeros(9);                   // forbidden spells
  file.int32(0);                   // no events
  if (format >= 2) file.byte(255); // no alignment
  file.zeros(3);
}

void type_flaggable::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(255);
  file.zeros(3);
}

void type_random_artifact::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(0);
}

void type_resource_lump::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(0);
  file.int32(0);  // random amount
  file.zeros(4);
}

void type_black_box::write(t_file_writer& file, int format) const {
  write_header(file);
  file.byte(0);
  file.int32(experience);
  file.int32(0);  // mana
  file.byte(0);   // morale
  file.byte(0);   // luck
  for (int r : resources) file.int32(r);
  file.zeros(4);  // primary skills
  file.byte(0);   // secondary skills
  file.byte(0);   // artifacts
  // The count is a single byte, so a record can describe at most 255 spells.
  file.byte(static_cast<int>(spells.size()));
  for (int s : spells) file.byte(s);
  if (creature < 0) {
    file.byte(0);
  } else {
    file.byte(1);
    // Creature numbers take two bytes from format 1 on and one byte before, as in the seer hut's
    // reward.
    if (format >= 1)
      file.int16(creature);
    else
      file.byte(creature);
    file.int16(creature_count);
  }
  file.zeros(8);
}

void type_seer_hut::write(t_file_writer& file, int format) const {
  write_header(file);
  if (format >= 1) {
    file.byte(5);  // bring artifacts
    file.byte(1);
    file.int16(quest_artifact);
    file.int32(-1);  // no deadline
    file.int32(0);
    file.int32(0);
    file.int32(0);
  } else {
    file.byte(quest_artifact);
  }
  // Exactly one reward is written: experience if there is any, else a creature, else resources. A
  // hut with nothing set falls through to 5, 6 and an amount of 0.
  if (experience_reward > 0) {
    file.byte(1);
    file.int32(experience_reward);
  } else if (reward_creature == -1) {
    file.byte(5);
    file.byte(reward_resource);
    file.int32(resource_amount);
  } else {
    file.byte(10);
    if (format >= 1)
      file.int16(reward_creature);
    else
      file.byte(reward_creature);
    file.int16(creature_count);
  }
  file.zeros(2);
}

void type_hero::write(t_file_writer& file, int format) const {
  write_header(file);
  if (format >= 1) file.int32(identifier);
  file.byte(255);  // no owner
  file.byte(hero);
  file.byte(0);  // no custom name
  // From format 2 on, experience is optional behind a flag byte; earlier formats hold the four
  // bytes even when it is 0.
  if (format >= 2) {
    if (experience != 0) {
      file.byte(1);
      file.int32(experience);
    } else {
      file.byte(0);
    }
  } else {
    file.int32(experience);
  }
  file.byte(0);    // portrait
  file.byte(0);    // secondary skills
  file.byte(0);    // army
  file.byte(0);    // formation
  file.byte(0);    // artifacts
  file.byte(255);  // no patrol radius
  if (format >= 1) {
    file.byte(0);    // biography
    file.byte(255);  // default sex
  }
  if (format == 1) file.byte(254);  // no spell
  if (format >= 2) {
    file.byte(0);  // spells
    file.byte(0);  // primary skills
  }
  file.zeros(16);
}

void type_scholar::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(255);
  file.byte(0);
  file.zeros(6);
}

void type_shrine::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(255);
  file.zeros(3);
}

void type_spell_scroll::write(t_file_writer& file, int) const {
  write_header(file);
  file.byte(0);
  file.byte(spell);
  file.zeros(3);
}

void type_witch_hut::write(t_file_writer& file, int format) const {
  write_header(file);
  if (format >= 1) file.int32(61407);
}

// Hands the hero number back to the generator when the object will not be placed.
void type_hero::release() { generator->free_hero(hero); }

t_quest_artifact::~t_quest_artifact() { delete hut; }

bool t_quest_artifact::place_dependants() {
  if (generator->place_quest(*this)) return true;
  // The pointer is cleared after the delete, so the destructor does not delete the hut a second
  // time.
  delete hut;
  hut = nullptr;
  return false;
}

bool type_key_tent::place_dependants() {
  // The guard group is asked for at one and a half times the tent's value, rounded down: 1001
  // gives 3003 / 2 = 1501. If that fails, the tent is replaced at its plain value.
  if (generator->place_border_guard_group(*this, value * 3 / 2)) return true;
  generator->replace_object(*this, value);
  return false;
}

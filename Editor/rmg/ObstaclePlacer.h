#pragma once
// Random obstacles for the map editor: fills the tagged tiles of one level of the edited
// map, adding (and, when asked, first removing) obstacles through the map interface.
#include <memory>
#include <vector>

#include "Editor/rmg/AbstractGenerator.h"

class t_random_object_map {
public:
  using t_handle = const void*;
  explicit t_random_object_map(int width, int height) : width(width), height(height) {}
  virtual ~t_random_object_map() = default;

  virtual bool first_object(t_handle& handle) = 0;
  virtual bool next_object(t_handle& handle) = 0;
  virtual const TObjectType& object_type(t_handle handle) = 0;
  virtual void object_position(t_handle handle, int& x, int& y) = 0;
  virtual int terrain_at(int x, int y) = 0;
  virtual bool may_cover(int x, int y) = 0;
  virtual bool must_fill(int x, int y) = 0;
  virtual void add_object(const TObjectType& type, int x, int y) = 0;
  virtual void remove_object(t_handle handle) = 0;

  const int width;
  const int height;
};

class t_random_object_placer : public t_abstract_random_generator {
public:
  t_random_object_placer(t_random_object_map& map, type_progress_bar* progress, int map_format);
  ~t_random_object_placer() override;

  void place_object(type_object* object, int x, int y, int level) override;
  void place(bool remove_first);

private:
  type_object_template* template_for(const TObjectType& type);

  t_random_object_map& m_map;
  std::vector<std::unique_ptr<TObjectType>> m_type_copies;
  std::vector<std::pair<t_random_object_map::t_handle, type_object*>> m_map_objects;
};

// The editor's entry: one level of the edited map.
void place_random_obstacles(t_random_object_map& map, bool remove_first, type_progress_bar* progress,
                            int map_format);

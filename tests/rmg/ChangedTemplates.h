// The generator's tables for tests and harnesses that change the templates: the demo
// catalogue and obstacles, with template rows the caller gives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Editor/rmg/RandomMapGenerator.h"

class TChangedTemplates : public t_generator_tables {
public:
  void load_object_types(TObjectTypeList& list) override { demo.load_object_types(list); }
  bool load_obstacle_rows(TTableRows& rows) override { return demo.load_obstacle_rows(rows); }
  bool load_template_rows(TTableRows& rows) override {
    rows = templates;
    return true;
  }
  t_generator_tables& demo = get_generator_tables();
  TTableRows templates;
};

// Calls change with each zone row of the templates, widened to every column a row may hold.
template <class F>
void ChangeZoneRows(TTableRows& templates, F change) {
  for (std::size_t r = 3; r < templates.size(); ++r) {
    std::vector<std::string>& row = templates[r];
    if (row.empty() || row[0].empty()) continue;
    row.resize(85);
    change(row);
  }
}

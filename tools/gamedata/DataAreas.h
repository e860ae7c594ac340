#pragma once
// One function per area of the demo data set; the generator calls each in turn.
#include "tools/gamedata/DataSet.h"

namespace gamedata {

// Stand-ins the resource library falls back on: default palette, picture, shape and sprite.
void AddResourceDefaults(TDataSet& data);

} // namespace gamedata

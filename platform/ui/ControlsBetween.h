#pragma once
// A run of a window's controls in creation (tab) order, which a dialog shows, hides
// or enables together.
#include "platform/ui/Wnd.h"

#include <vector>

// The controls after the one with id `afterId` and before the first one with id
// `untilId`; none when `afterId` comes later than `untilId` or not at all.
std::vector<CWnd*> ControlsBetween(const CWnd& parent, int afterId, int untilId);

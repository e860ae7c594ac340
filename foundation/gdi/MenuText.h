#pragma once
// Filling a menu's item texts one after another, skipping separators.
#include <string>

#include "platform/gdi/Menu.h"

// The position of the first item that is not a separator; the item count when
// there is none.
int FindFirstMenuTextItem(const CMenu& menu);
// Sets the text of the item at position, then moves position past the separators
// that follow to the next item; false when the end of the menu was reached.
bool SetMenuItemTextAndAdvance(CMenu& menu, int& position, const std::string& text);

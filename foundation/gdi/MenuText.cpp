#include "foundation/gdi/MenuText.h"

int FindFirstMenuTextItem(const CMenu& menu) {
  int position = 0;
  while (position < menu.GetMenuItemCount() && menu.IsSeparator(position))
    ++position;
  return position;
}

bool SetMenuItemTextAndAdvance(CMenu& menu, int& position, const std::string& text) {
  const int count = menu.GetMenuItemCount();
  // A position already past the end (more texts than items) sets nothing.
  if (position < 0 || position >= count)
    return false;
  menu.SetMenuItemText(position, text);
  ++position;
  while (position < count && menu.IsSeparator(position))
    ++position;
  return position < count;
}

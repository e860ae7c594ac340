/*
 * Keeps a menu as a vector of items and answers questions about them by position. Item makes the
 * bounds check that the readers and SetMenuItemText rely on, so a position outside gives a neutral
 * answer instead of an access past the end. Each popup is owned by its item, which makes nested
 * menus a tree.
 */
#include "platform/gdi/Menu.h"

void CMenu::AppendMenu(unsigned flags, unsigned id, const std::string& text) {
  TItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  if (!item.separator) {
    item.id = id;
    item.text = text;
  }
  m_items.push_back(std::move(item));
}

CMenu* CMenu::AppendPopup(const std::string& text, std::unique_ptr<CMenu> popup) {
  TItem item;
  item.text = text;
  item.popup = std::move(popup);
  m_items.push_back(std::move(item));
  // The popup lives on the heap behind its unique_ptr, so this pointer stays good when m_items
  // later grows and moves its items.
  return m_items.back().popup.get();
}

const CMenu::TItem* CMenu::Item(int position) const {
  if (position < 0 || position >= int(m_items.size()))
    return nullptr;
  return &m_items[std::size_t(position)];
}

bool CMenu::IsSeparator(int position) const {
  const TItem* item = Item(position);
  return item && item->separator;
}

int CMenu::GetMenuItemID(int position) const {
  const TItem* item = Item(position);
  if (!item || item->popup)
    return -1;
  return int(item->id);
}

std::string CMenu::GetMenuString(int position) const {
  const TItem* item = Item(position);
  return item ? item->text : std::string();
}

CMenu* CMenu::GetSubMenu(int position) const {
  const TItem* item = Item(position);
  return item ? item->popup.get() : nullptr;
}

bool CMenu::SetMenuItemText(int position, const std::string& text) {
  const TItem* item = Item(position);
  if (!item || item->separator)
    return false;
  m_items[std::size_t(position)].text = text;
  return true;
}

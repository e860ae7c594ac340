#pragma once
// A menu as a list of items by position: strings (text, command id, maybe a
// popup of their own) and separators. The window layer shows it; the program
// fills and reads it by position. Texts are in the 8-bit Western code page.
#include <memory>
#include <string>
#include <vector>

enum : unsigned { MF_STRING = 0, MF_SEPARATOR = 0x800 };

class CMenu {
public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // A string item (flags MF_STRING) or a separator (MF_SEPARATOR).
  void AppendMenu(unsigned flags, unsigned id = 0, const std::string& text = std::string());
  // A string item opening a popup menu, which the item owns; returns the popup.
  CMenu* AppendPopup(const std::string& text, std::unique_ptr<CMenu> popup);

  int GetMenuItemCount() const { return int(m_items.size()); }
  // false for a position outside the menu.
  bool IsSeparator(int position) const;
  // The command id; 0 for a separator, -1 for a popup or a position outside.
  int GetMenuItemID(int position) const;
  std::string GetMenuString(int position) const;
  CMenu* GetSubMenu(int position) const;
  // Sets a string item's text; false for a separator or a position outside.
  bool SetMenuItemText(int position, const std::string& text);

private:
  struct TItem {
    bool separator = false;
    unsigned id = 0;
    std::string text;
    std::unique_ptr<CMenu> popup;
  };
  const TItem* Item(int position) const;
  std::vector<TItem> m_items;
};

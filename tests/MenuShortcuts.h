#pragma once
// The shortcuts that menu items name after a tab in their texts, the commands
// that the main window's keys run, and the letters that choose menu items.
#include "platform/gdi/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TNamedShortcut {
  std::string item;   // the item's text
  QKeySequence keys;  // what it names
  unsigned command;   // what it runs
};

// Every item of the menu bar and its submenus whose text names a shortcut.
inline std::vector<TNamedShortcut> ShortcutsNamedInMenus(QMainWindow* window) {
  std::vector<TNamedShortcut> named;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->menu()) {
        walk(action->menu());
        continue;
      }
      const QString text = action->text();
      const qsizetype tab = text.indexOf(QLatin1Char('\t'));
      if (tab >= 0)
        named.push_back({text.toStdString(), QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText),
                         action->property("qv_command").toUInt()});
    }
  };
  for (QAction* action : window->menuBar()->actions())
    if (action->menu())
      walk(action->menu());
  return named;
}

// The commands that the window's keys run for the keys given.
inline std::vector<unsigned> CommandsOfKeys(QMainWindow* window, const QKeySequence& keys) {
  std::vector<unsigned> commands;
  for (QShortcut* shortcut : window->findChildren<QShortcut*>())
    if (shortcut->key() == keys)
      commands.push_back(shortcut->property("qv_command").toUInt());
  return commands;
}

// The letter after a single "&" (lower case), or 0 when the text has none.
inline char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] != '&')
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
      ++i;
    }
  return 0;
}

// "letter: item, item" for every letter that two items of one list share.
inline std::vector<std::string> SharedMnemonics(const std::vector<std::string>& texts) {
  std::map<char, std::vector<std::string>> by;
  for (const std::string& text : texts)
    if (const char letter = MnemonicOf(text))
      by[letter].push_back(text);
  std::vector<std::string> shared;
  for (const auto& [letter, items] : by)
    if (items.size() > 1) {
      std::string line(1, letter);
      line += ":";
      for (const std::string& item : items)
        line += " " + item;
      shared.push_back(line);
    }
  return shared;
}

// The same for a menu and each of its submenus.
inline std::vector<std::string> SharedMnemonics(const CMenu& menu) {
  std::vector<std::string> texts, shared;
  for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
    if (menu.IsSeparator(pos))
      continue;
    texts.push_back(menu.GetMenuString(pos));
    if (const CMenu* sub = menu.GetSubMenu(pos))
      for (const std::string& line : SharedMnemonics(*sub))
        shared.push_back(line);
  }
  for (const std::string& line : SharedMnemonics(texts))
    shared.push_back(line);
  return shared;
}

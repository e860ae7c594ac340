#pragma once
// The shortcuts that menu items name after a tab in their texts, and the
// commands that the main window's keys run.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <functional>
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


#pragma once
// Typing as the user does. An edit's limit holds back what the user types or
// pastes; text that the program (or a test) sets is never cut.
#include "platform/ui/Text.h"
#include "platform/ui/Wnd.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

// Selects the whole text of an edit (or of a combo box's edit) and pastes
// `text` over it.
inline void PasteOver(CWnd& control, const std::string& text) {
  QWidget* widget = control.GetWidget();
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    widget = combo->lineEdit();
  QGuiApplication::clipboard()->setText(ToQString(text));
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

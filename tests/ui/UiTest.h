#pragma once
// Every widget test runs scripted: a modal loop that finds nothing queued
// fails the test, and steps left over at the end fail it too.
#include "platform/ui/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

class TUiTest : public ::testing::Test {
protected:
  void SetUp() override {
    TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  }
  void TearDown() override { TModalScript::Stop(); }
};

// A click on the box of a check box or radio button (its text may end well
// before the widget does).
inline void ClickIndicator(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

#pragma once
// The one application object of a widget test program: made before the first test,
// destroyed after the last. The program's name is the application's argv[0].
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class TTestApplicationEnvironment : public ::testing::Environment {
public:
  explicit TTestApplicationEnvironment(std::string name) : m_name(std::move(name)) {}
  void SetUp() override {
    // The application keeps argc and argv for its whole life.
    m_argv[0] = m_name.data();
    m_app = new TApplication(m_argc, m_argv);
  }
  void TearDown() override {
    delete m_app;
    m_app = nullptr;
  }

private:
  std::string m_name;
  int m_argc = 1;
  char* m_argv[2] = {nullptr, nullptr};
  TApplication* m_app = nullptr;
};

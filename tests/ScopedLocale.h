#pragma once
// The C library's locale of a user whose system speaks another language (the toolkit
// sets it from the environment at start-up), for one test; the previous one comes back
// when the test ends. A test skips when the machine lacks the locale:
//   TScopedLocale locale("tr_TR.ISO-8859-9");
//   if (!locale.Active()) GTEST_SKIP() << locale.Missing();
#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>

class TScopedLocale {
public:
  explicit TScopedLocale(const char* name) : m_name(name) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    m_previous = previous ? previous : "C";
    m_active = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~TScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
  TScopedLocale(const TScopedLocale&) = delete;
  TScopedLocale& operator=(const TScopedLocale&) = delete;

  bool Active() const { return m_active; }
  std::string Missing() const {
    return "the locale " + m_name + " is not on this machine (Debian: locales-all)";
  }

private:
  std::string m_name, m_previous;
  bool m_active = false;
};

// Runs check under each of the named locales the machine has, the previous locale back
// after each; false when the machine has none of them (the test then skips).
template <class F>
bool InEachLocale(std::initializer_list<const char*> names, F check) {
  bool ran = false;
  for (const char* name : names) {
    TScopedLocale locale(name);
    if (!locale.Active())
      continue;
    SCOPED_TRACE(name);
    ran = true;
    check();
  }
  return ran;
}

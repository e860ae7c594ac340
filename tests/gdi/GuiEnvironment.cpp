// Text drawing needs Qt's GUI application object (fonts); one for the whole run.
#include <QtGui/QGuiApplication>
#include <gtest/gtest.h>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_gdi";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
      m_app = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete m_app; }

private:
  QGuiApplication* m_app = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

}  // namespace

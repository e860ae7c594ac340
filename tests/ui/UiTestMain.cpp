// The one application object of the widget tests.
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

namespace {

class TUiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    app = new TApplication(argc, argv);
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }

private:
  TApplication* app = nullptr;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

} // namespace

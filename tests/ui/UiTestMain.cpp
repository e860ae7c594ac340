// The one application object of the widget tests.
#include "ui/TestApplication.h"

namespace {

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TTestApplicationEnvironment("test_ui"));

} // namespace

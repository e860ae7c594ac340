#pragma once
// The demo data set opened once per test process with every start-up table loaded,
// for the tests that draw and hit-test map objects.
#include "EditorTest.h"

class TDemoDataTest : public TEditorTest {
protected:
  void SetUp() override;
  void TearDown() override;
};

#pragma once
// Tests run in the synthetic world of RmgWorld.h.
#include <gtest/gtest.h>

#include "RmgWorld.h"

class RmgTest : public ::testing::Test {
protected:
  void SetUp() override { InstallWorld(tables); }
  void TearDown() override { RemoveWorld(tables); }

  TTestTables tables;
};

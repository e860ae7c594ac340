#pragma once
// The demo data set opened once per test process with every start-up table loaded,
// for the tests that draw and hit-test map objects.
#include "EditorTest.h"

#include "Editor/MapDoc.h"

#include <optional>

class TDemoDataTest : public TEditorTest {
protected:
  void SetUp() override;
  void TearDown() override;
};

// The demo data with objects covering the tiles of their sprites' shapes (the other
// editor tests work on types without shapes), the editor's object factory and no
// autosave.
class TArchiveShapesTest : public TDemoDataTest {
protected:
  void SetUp() override;
  void TearDown() override;
  std::optional<TTheObjectFactory> ownFactory;
};

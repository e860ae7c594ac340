#pragma once
// The fixture of the hero editors' tests: the model's tables with invented hero
// names, the demo texts, a scripted modal loop, and small artifact, spell and
// skill tables whose kinds the tests rely on.
#include "TestObjects.h"

#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

class HeroEditorTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The 163 large portraits, tiny and in the resource cache, so that the general
  // pages can load them.
  static void AddPortraitPictures();
  // The same pictures with the last one damaged (no pixels), in a cache emptied
  // first; returns the damaged picture's name.
  static std::string AddPortraitPicturesLastDamaged();

  // Runs `act` inside a modal owner dialog that has a placeholder for child editors.
  static void InOwner(const std::function<void(CDialog& owner)>& act);

  // Artifact kinds of the test table: 2..126 take kind 1 + a % 6 (positions 0..5),
  // except those named here.
  static constexpr int RingArtifact = 10;      // kind 9: positions 9..12 and 18
  static constexpr int PairArtifact = 20;      // kind 7: positions 6 and 7
  static constexpr int UnwearableArtifact = 30;  // kind 0
  // Combination 136 (components 71 and 123): its own kind 2, component 71 kind 7,
  // component 123 kind 3.
  static constexpr int Combination = 136;
  static constexpr int Classless = 40;  // rarity class 1

private:
  static void AddPortraits(int count);  // portraits 0 to count - 1
};

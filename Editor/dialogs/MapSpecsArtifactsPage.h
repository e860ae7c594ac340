#pragma once
// The artifacts that may appear on the map; at least one stays available.
#include "Editor/dialogs/MapSpecsCheckListPage.h"
#include "model/GameMap.h"

class TMapSpecsArtifactsPage : public TMapSpecsCheckListPage {
public:
  enum : int { IdList = 1843, IdLabel = 1918 };

  TMapSpecsArtifactsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  // A set bit is an artifact that is not available.
  const TAllowedArtifacts& GetWorkingSet() const { return artifacts; }

private:
  void OnCheckChanged(int item) override;

  TAllowedArtifacts artifacts;
};

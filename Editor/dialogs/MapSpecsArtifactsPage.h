#pragma once
// The artifacts that may appear on the map; at least one stays available.
#include "Editor/dialogs/PropsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"

class TMapSpecsArtifactsPage : public TPropsPage {
public:
  enum : int { IdList = 1843, IdLabel = 1918 };

  TMapSpecsArtifactsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  // A set bit is an artifact that is not available.
  const TAllowedArtifacts& GetWorkingSet() const { return artifacts; }

protected:
  void CreateControls() override;

private:
  void OnCheckChanged(int item);

  CCheckListBox list;
  CStatic label;
  const TGameMap* source;
  TGameMap* copy;
  TAllowedArtifacts artifacts;
};

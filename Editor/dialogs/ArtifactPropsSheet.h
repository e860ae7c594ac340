#pragma once
// An artifact (random ones too) lying on the map: its message and guards.
#include "Editor/dialogs/TreasurePropsSheet.h"

class TGameArtifact;

class TArtifactPropsGeneralPage : public TTreasurePropsGeneralPage {
public:
  static constexpr unsigned TemplateId = 238;
  TArtifactPropsGeneralPage(const TGameArtifact* artifact, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;
};

class TArtifactPropsSheet : public TTreasurePropsSheet {
public:
  TArtifactPropsSheet(CWnd* parent, TGameArtifact* artifact, int formatIndex);
  TArtifactPropsGeneralPage& GeneralPage() const { return *general; }

private:
  TArtifactPropsGeneralPage* general;
};

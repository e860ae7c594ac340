#pragma once
// How far from its spot the grail may lie: a radius of 0 to 127 tiles.
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

class THolyGrail;

class THolyGrailPropsDlg : public TObjectEditDlg {
public:
  enum : int { IdLabel = 1673, IdRadius = 1333, IdSpin = 1334 };
  static constexpr unsigned TemplateId = 206;
  static constexpr int MaxRadius = 127;

  THolyGrailPropsDlg(CWnd* parent, THolyGrail* grail);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  void OnRadiusChanged();

  THolyGrail* grail;
  int radius = 0;
  CStatic label;
  CEdit radiusEdit;
  CSpinButtonCtrl spin;
};

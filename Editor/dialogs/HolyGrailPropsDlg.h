#pragma once
// How far from its spot the grail may lie: a radius of 0 to 127 tiles.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class THolyGrail;

class THolyGrailPropsDlg : public CDialog {
public:
  enum : int { IdLabel = 1673, IdRadius = 1333, IdSpin = 1334 };
  static constexpr unsigned TemplateId = 206;
  static constexpr int MaxRadius = 127;

  THolyGrailPropsDlg(CWnd* parent, THolyGrail* grail);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

  bool modified = false;

protected:
  void CreateControls() override;

private:
  void OnRadiusChanged();

  THolyGrail* grail;
  int radius = 0;
  CStatic label;
  CEdit radiusEdit;
  CSpinButtonCtrl spin;
  CButton ok, cancel, help;
};

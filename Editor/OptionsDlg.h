#pragma once
// The options dialog: the autosave interval and the special-tile frequency, the
// two settings without a menu command.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TOptionsDlg : public CDialog {
public:
  explicit TOptionsDlg(CWnd* parent = nullptr);

  enum : int {
    IdFrequencyGroup = 1708, IdFrequencyRare = 1709, IdFrequencyOften = 1710, IdFrequency = 1598, IdApplyNow = 1599,
    IdAutosaveGroup = 1711, IdAutosave = 1586, IdEvery = 1712, IdMinutes = 1587, IdMinutesSpin = 1588, IdMinutesUnit = 1713,
  };

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The result after OK.
  int applyNow = 0;
  int autosaveMinutes = 0;
  int specialTileFrequency = 0;

protected:
  void CreateControls() override;

private:
  void OnAutosaveClicked();
  void OnMinutesKillFocus();
  // The minutes typed, limited to 1..60 (nothing readable counts as 0).
  int ReadMinutes() const;
  void EnableAutosaveControls(bool enable);

  CSliderCtrl frequency;
  CSpinButtonCtrl minutesSpin;
  CEdit minutes;
  CButton autosave;
  CButton frequencyGroup, autosaveGroup, applyNowBox;
  CStatic rareLabel, oftenLabel, everyLabel, unitLabel;
  CButton okButton, cancelButton, helpButton;
};

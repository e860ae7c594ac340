#pragma once
// The validation report: one finding a line in a read-only text box.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class TMapValidationDlg : public CDialog {
public:
  enum : int { IdLabel = 1703, IdReport = 1583 };

  TMapValidationDlg(CWnd* parent, const std::string& report);
  bool OnInitDialog() override;
  const std::string& GetReport() const { return report; }

protected:
  void CreateControls() override;

private:
  std::string report;
  CStatic label;
  CEdit text;
  CButton okButton, helpButton;
};

class TGameMap;
// Runs the checks over the map and shows the report.
void ShowMapValidation(CWnd* parent, const TGameMap& map);

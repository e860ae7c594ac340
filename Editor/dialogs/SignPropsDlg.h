#pragma once
// The text of a sign or an ocean bottle, at most 150 characters.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class TSign;

class TSignPropsDlg : public CDialog {
public:
  enum : int { IdLabel = 1641, IdText = 1087 };
  static constexpr unsigned TemplateId = 171;

  TSignPropsDlg(CWnd* parent, TSign* sign);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

  bool modified = false;

protected:
  void CreateControls() override;

private:
  TSign* sign;
  std::string text;
  CStatic label;
  CEdit edit;
  CButton ok, cancel, help;
};

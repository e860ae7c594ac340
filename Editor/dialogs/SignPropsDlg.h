#pragma once
// The text of a sign or an ocean bottle, at most 150 characters.
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

#include <string>

class TSign;

class TSignPropsDlg : public TObjectEditDlg {
public:
  enum : int { IdLabel = 1641, IdText = 1087 };
  static constexpr unsigned TemplateId = 171;

  TSignPropsDlg(CWnd* parent, TSign* sign);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  TSign* sign;
  std::string text;
  CStatic label;
  CEdit edit;
};

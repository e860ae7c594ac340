#pragma once
// Edits one rumour: a name and a text, neither of which may be blank.
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class TEditRumorDlg : public CDialog {
public:
  enum : int { IdText = 1073, IdName = 1074, IdNameLabel = 1670, IdTextLabel = 1671 };
  static constexpr int MaxTextLength = 300;

  TEditRumorDlg(CWnd* parent, const TRumor& rumor);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The rumour as confirmed, after IDOK.
  TRumor result;

protected:
  void CreateControls() override;

private:
  void OnChange();

  CEdit textEdit, nameEdit;
  CStatic nameLabel, textLabel;
  CButton okButton, cancelButton, helpButton;
  std::string name, text;
};

// The edit box shows line breaks as CR LF; the map keeps LF alone.
std::string ToEditLineBreaks(const std::string& text);
std::string FromEditLineBreaks(const std::string& text);

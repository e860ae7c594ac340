#pragma once
// Picks one artifact from the list of those a map of the format can hold.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TSelectArtifactDlg : public CDialog {
public:
  enum : int { IdList = 1263 };
  static constexpr int TemplateId = 256;

  // `preselected` -1 for none.
  TSelectArtifactDlg(CWnd* parent, int formatIndex, int preselected);

  bool OnInitDialog() override;
  void OnOK() override;

  // Valid after IDOK.
  int chosenArtifact;

protected:
  void CreateControls() override;

private:
  CListBox list;
  CButton okButton, cancelButton, helpButton;
  int formatIndex;
};

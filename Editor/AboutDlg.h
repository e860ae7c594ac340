#pragma once
// The About box: the program's name, version, copyright and a word to the user.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class CAboutDlg : public CDialog {
public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  bool OnInitDialog() override;

  enum : int { IdTitle = 1626, IdVersion = 1627, IdNote = 1628, IdCopyright = 1630 };

protected:
  void CreateControls() override;

private:
  CStatic titleText, versionText, noteText, copyrightText;
  CButton okButton;
};

// The product version of the program; empty when it has none.
std::string ReadProductVersion();

#pragma once
// The About box: the program's name, version, copyright and a word to the user.
// Both programs show one, each with the texts of its own table.
#include "foundation/tables/TextRef.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class TAboutBox : public CDialog {
public:
  bool OnInitDialog() override;

  enum : int { IdTitle = 1626, IdVersion = 1627, IdNote = 1628, IdCopyright = 1630 };

protected:
  // The version format takes the product version.
  struct TTexts {
    TTextRef caption, ok, title, versionFormat, copyright;
  };
  TAboutBox(CWnd* parent, const TTexts& texts);
  void CreateControls() override;
  // The word to the user; each program reads it once.
  virtual const std::string& Note() const = 0;

private:
  TTexts texts;
  CStatic titleText, versionText, noteText, copyrightText;
  CButton okButton;
};

class CAboutDlg : public TAboutBox {
public:
  explicit CAboutDlg(CWnd* parent = nullptr);

protected:
  const std::string& Note() const override;
};

// The product version of the program; empty when it has none.
std::string ReadProductVersion();

#pragma once
// The plain dialog of objects without an editor of their own: it names the
// object's type and edits nothing.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TGameObject;

class TObjectPropsDlg : public CDialog {
public:
  enum : int { IdText = 1707 };

  TObjectPropsDlg(CWnd* parent, TGameObject& object);
  bool OnInitDialog() override;

  // Never set: the dialog changes nothing.
  bool changed = false;

protected:
  void CreateControls() override;

private:
  TGameObject& object;
  CStatic text;
  CButton okButton, helpButton;
};

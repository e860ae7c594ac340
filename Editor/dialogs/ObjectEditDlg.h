#pragma once
// What the small modal editors of one map object share: OK, Cancel and Help at
// the foot, the caption naming the object's type, and whether OK changed the
// object (read by the object editor dispatch).
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class QBoxLayout;
class TGameObject;

class TObjectEditDlg : public CDialog {
public:
  bool modified = false;

protected:
  TObjectEditDlg(unsigned templateId, CWnd* parent) : CDialog(templateId, parent) {}
  // The button row at the foot of `layout` and the caption naming `object`.
  void FinishControls(QBoxLayout* layout, const TGameObject& object);

private:
  CButton ok, cancel, help;
};

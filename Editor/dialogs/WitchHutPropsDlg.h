#pragma once
// The secondary skills a witch hut may teach; at least one always stays.
#include "model/MapObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TWitchHutPropsDlg : public CDialog {
public:
  enum : int { IdLabel = 1919, IdList = 1842 };
  static constexpr unsigned TemplateId = 339;

  TWitchHutPropsDlg(CWnd* parent, TWitchHut* hut, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;

  bool modified = false;

protected:
  void CreateControls() override;

private:
  void OnCheckChanged(int item);

  TWitchHut* hut;
  int formatIndex;
  TWitchHutSkills skills;
  CStatic label;
  CCheckListBox list;
  CButton ok, cancel, help;
};

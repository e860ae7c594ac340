#pragma once
// Which resources an abandoned mine may yield; at least one always stays.
#include "model/MapObjects.h"
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

#include <array>

class TAbandonedMinePropsDlg : public TObjectEditDlg {
public:
  enum : int { IdGroup = 1625 };
  static constexpr unsigned TemplateId = 307;
  // The boxes of resources 1 to 6; resource 0 is never offered.
  static constexpr std::array<int, 6> BoxIds = {1611, 1606, 1607, 1608, 1609, 1610};

  TAbandonedMinePropsDlg(CWnd* parent, TAbandonedMine* mine);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  void OnBoxClicked(int resource);

  TAbandonedMine* mine;
  TResourceSet resources;
  int setCount = 0;
  CButton group;
  std::array<CButton, 6> boxes;
};

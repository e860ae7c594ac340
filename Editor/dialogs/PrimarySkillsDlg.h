#pragma once
// The four primary skills, 0 to 99 each: a child dialog without buttons.
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>

class TPrimarySkillsDlg : public CDialog {
public:
  enum : int { IdEdit0 = 1456, IdSpin0 = 1460, IdLabel0 = 1900 };
  static constexpr int TemplateId = 357;
  static constexpr int MaxValue = 99;

  // Creates the window at once over the owner's placeholder; TRuntimeError when
  // that fails.
  TPrimarySkillsDlg(CWnd* parent, int placeholderId);

  bool OnInitDialog() override;
  void SetValues(const TPrimarySkills& values);
  // Each edit read as a number (0 when it is none), clamped to 0..99.
  TPrimarySkills GetValues() const;
  // The owner enables or disables the editor as a whole.
  void Enable(bool enable);

protected:
  void CreateControls() override;

private:
  void OnEditKillFocus(int row);

  std::array<CEdit, 4> edits;
  std::array<CSpinButtonCtrl, 4> spins;
  std::array<CStatic, 4> labels;
};

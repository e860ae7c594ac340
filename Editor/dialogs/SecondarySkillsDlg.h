#pragma once
// Up to eight secondary skills with their levels, each skill in at most one row:
// a child dialog without buttons.
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>

class TSecondarySkillsDlg : public CDialog {
public:
  static constexpr int RowCount = 8;
  static constexpr std::array<int, RowCount> SkillIds = {1137, 1139, 1141, 1143, 1153, 1155, 1157, 1159};
  static constexpr std::array<int, RowCount> LevelIds = {1136, 1138, 1140, 1142, 1152, 1154, 1156, 1158};
  static constexpr std::array<int, RowCount> LabelIds = {1650, 1651, 1652, 1653, 1681, 1682, 1683, 1684};
  enum : int { IdSkillHeading = 1145, IdLevelHeading = 1655 };
  static constexpr int TemplateId = 358;

  // Creates the window at once over the owner's placeholder; TRuntimeError when
  // that fails.
  TSecondarySkillsDlg(CWnd* parent, int placeholderId);

  bool OnInitDialog() override;
  void SetSkills(const TSecondarySkillMap& skills);
  TSecondarySkillMap GetSkills() const;
  // The owner enables or disables the editor as a whole.
  void Enable(bool enable);

protected:
  void CreateControls() override;

private:
  struct TRow {
    int skill = -1;
    int level = 0;
    CComboBox skillList;
    CComboBox levelList;
    CStatic label;
  };

  void OnSkillChanged(int row);
  void OnLevelChanged(int row);
  void ChooseSkill(int row, int skill);

  std::array<TRow, RowCount> rows;
  CStatic skillHeading, levelHeading;
  bool enabled = true;
};

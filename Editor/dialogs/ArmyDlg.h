#pragma once
// The seven-stack army editor that lives inside another page or dialog, and
// the interface through which it tells its owner how many stacks are occupied.
#include "model/Army.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class TArmyDlgClient {
public:
  virtual void OnStackCountChanged(int newCount, int oldCount);

protected:
  ~TArmyDlgClient() = default;
};

class TArmyDlg : public CDialog, public TArmyDlgClient {
public:
  enum : int {
    IdCreatureHeading = 1040,
    IdCountHeading = 1041,
    IdLabel0 = 1050,     // + row
    IdCreature0 = 1060,  // + row
    IdCount0 = 1070,     // + row
    IdSpin0 = 1080,      // + row
  };
  static constexpr int TemplateId = 236;
  static constexpr int MaxCountDigits = 4;
  static constexpr int MaxCount = 9999;

  TArmyDlg(const TArmy* army, int formatIndex, bool randomChoices);
  TArmyDlg(TArmyDlgClient* client, const TArmy* army, int formatIndex, bool randomChoices);

  bool OnInitDialog() override;
  // The apply step; the owner calls it from its own apply.
  void OnOK() override;
  // The owner enables or disables the whole army dialog through this: the rows
  // keep their creatures and counts while it is off.
  void Enable(bool enable);

  int OccupiedCount() const { return occupied; }

  // Read by the owner after OnOK.
  TArmy result;
  bool modified = false;

protected:
  void CreateControls() override;

private:
  struct TRow {
    int creature = -1;
    int count = 0;
    CComboBox list;
    CEdit countEdit;
    CSpinButtonCtrl spin;
  };

  void ShowEmpty(TRow& row);
  void ShowCount(TRow& row);
  void OnCreatureChosen(int i);
  void OnCountKillFocus(int i);
  // Reads every occupied row's count; a count of 0 empties the stack.
  void CommitCounts();

  TArmyDlgClient* client;
  const TArmy* army;
  int formatIndex;
  bool randomChoices;
  int occupied = 0;
  std::array<TRow, ArmySlotCount> rows;
  CStatic creatureHeading, countHeading;
  std::array<CStatic, ArmySlotCount> labels;
};

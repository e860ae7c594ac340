#pragma once
// Seven signed resource amounts inside another page (timed events, treasure
// contents): each row shows the amount's size and a sign chosen by two radio
// buttons, so a negative amount takes resources away.
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class QGridLayout;

// One resource amount: label, digits-only edit and its up-down (here and on the
// monster's treasure page).
struct TResourceAmountRow {
  CStatic label;
  CEdit amount;
  CSpinButtonCtrl spin;
  void Create(CDialog& dialog, int labelId, int amountId, int spinId);
  // The three side by side in a grid row from the column on.
  void AddTo(QGridLayout* grid, int row, int column);
};

class TResourceQuantitiesDlg : public CDialog {
public:
  enum : int {
    IdLabel0 = 1760,     // + row
    IdAmount0 = 1770,    // + row
    IdSpin0 = 1780,      // + row
    IdGive0 = 1790,      // + row: the amount as typed
    IdTake0 = 1800,      // + row: the amount negated
  };
  static constexpr int TemplateId = 250;
  static constexpr int MaxDigits = 5;
  static constexpr int SpinMax = 32767;

  // The amounts shown are only read; the edited ones land in `result`.
  explicit TResourceQuantitiesDlg(const TResourceAmounts* amounts);

  bool OnInitDialog() override;
  // The apply step; the owner calls it from its own apply.
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Read by the owner after OnOK.
  TResourceAmounts result;
  bool modified = false;

protected:
  void CreateControls() override;

private:
  struct TRow : TResourceAmountRow {
    CButton give, take;
    int sign = 0;
    // What the edit shows of an amount too long for it (read from a file), so
    // an untouched row keeps the stored amount instead of its first digits.
    std::string heldText;
  };

  const TResourceAmounts* amounts;
  std::array<TRow, ResourceCount> rows;
};

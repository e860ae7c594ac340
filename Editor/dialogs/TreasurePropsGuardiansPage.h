#pragma once
// Whether a treasure is guarded and by which creatures; the treasure sheets
// write the result after their modal loop.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

#include <memory>

class TTreasure;

class TTreasurePropsGuardiansPage : public TPropsPage {
public:
  enum : int { IdGuarded = 1440, IdPlaceholder = 1540 };
  static constexpr unsigned TemplateId = 237;

  TTreasurePropsGuardiansPage(const TTreasure* treasure, int formatIndex, unsigned helpId);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  bool GetHasGuards() const { return hasGuards; }
  const TArmy& GetArmy() const { return army->result; }
  TArmyDlg& ArmyDialog() const { return *army; }

protected:
  void CreateControls() override;

private:
  void OnGuardedClicked();

  const TTreasure* treasure;
  std::unique_ptr<TArmyDlg> army;
  int guarded = 0;
  bool hasGuards = false;
  CButton guardedBox;
  CStatic placeholder;
};

/*
 * Declares the property page that hosts an army editor inside a town's sheet and writes its
 * outcome to the map copy at OK.
 */
#pragma once
// A town's garrison: standard or custom, and its formation.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

#include <memory>

class TGameMap;
class TTown;

class TTownPropsGarrisonPage : public TPropsPage {
public:
  enum : int { IdCustom = 1545, IdFormationGroup = 1546, IdSpread = 1547, IdGrouped = 1548, IdPlaceholder = 1540 };
  static constexpr unsigned TemplateId = 197;

  TTownPropsGarrisonPage(const TGameMap* source, TGameMap* copy, int level, int index);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  TArmyDlg& ArmyDialog() const { return *army; }

protected:
  void CreateControls() override;

private:
  TTown* CopyTown() const;
  void OnCustomClicked();

  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  // Points into the source map; the baseline for detecting changes.
  const TTown* unedited;
  // Radio index: 0 spread, 1 grouped.
  int formation = 0;
  // Made in the constructor; its window follows in OnInitDialog.
  std::unique_ptr<TArmyDlg> army;
  CButton customBox, formationGroup, spreadRadio, groupedRadio;
  CStatic placeholder;
};

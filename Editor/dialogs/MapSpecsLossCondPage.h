#pragma once
// The special loss condition: none, losing a town, losing a hero, or the time
// running out, each kind's data in a child dialog below the kind buttons.
#include "Editor/dialogs/LossConditionDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

#include <array>
#include <memory>
#include <vector>

class TGameMap;

class TMapSpecsLossCondPage : public TPropsPage, private TLossCondition::TVisitor {
public:
  enum : int { IdLabel = 1701, IdPlaceholder = 1540 };
  static constexpr int KindCount = 4;
  static constexpr std::array<int, KindCount> KindButtonIds = {1207, 1317, 1318, 1319};

  TMapSpecsLossCondPage(const TGameMap* source, TGameMap* copy, const std::vector<TObjectKey>& towns,
                        const std::vector<TObjectKey>& heroes);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int GetSelectedKind() const { return selected; }
  TLossConditionDlg& Child(int kind) const { return *children.at(static_cast<std::size_t>(kind)); }

protected:
  void CreateControls() override;

private:
  void VisitTimeExpires(const TLCTimeExpires&) override;
  void VisitLoseHero(const TLCLoseHero&) override;
  void VisitLoseTown(const TLCLoseTown&) override;
  void Select(int kind);
  void OnKindClicked();

  int selected = 0;
  const TGameMap* source;
  TGameMap* copy;
  bool hasTowns, hasHeroes;
  CStatic label, placeholder;
  std::array<CButton, KindCount> kindButtons;
  std::array<std::unique_ptr<TLossConditionDlg>, KindCount> children;
};

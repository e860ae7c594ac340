#pragma once
// The child dialogs of the loss condition page: none, losing a town, losing a
// hero, or the time running out.
#include "Editor/dialogs/VictoryConditionDlg.h"

#include <array>
#include <memory>

class TLossConditionDlg : public CDialog {
public:
  explicit TLossConditionDlg(unsigned templateId) : CDialog(templateId, nullptr) {}
  void OnOK() override {}
  void OnCancel() override {}
  // A new condition of the dialog's kind from what was read; null for none.
  virtual std::unique_ptr<TLossCondition> CreateCondition() const = 0;
};

class TNullLossConditionDlg : public TLossConditionDlg {
public:
  TNullLossConditionDlg() : TLossConditionDlg(0) {}
  std::unique_ptr<TLossCondition> CreateCondition() const override { return nullptr; }
};

// Losing one town or hero of the sheet's lists.
class TLoseObjectDlg : public TLossConditionDlg {
public:
  TLoseObjectDlg(unsigned templateId, const TGameMap* map, const std::vector<TObjectKey>& keys, bool heroes,
                 int listId, int labelId);
  bool OnInitDialog() override;
  void OnOK() override { objectList.Read(); }
  void Show(const TObjectKey& key) { objectList.Show(key); }
  TObjectKey GetKey() const { return objectList.key; }

protected:
  void CreateControls() override;

private:
  const TGameMap* map;
  const std::vector<TObjectKey>& keys;
  bool heroes;
  int listId, labelId;
  CStatic label;
  TObjectListPart objectList;
};

class TLoseTownDlg : public TLoseObjectDlg {
public:
  enum : int { IdTowns = 1555, IdTownLabel = 1696 };
  TLoseTownDlg(const TGameMap* map, const std::vector<TObjectKey>& towns)
      : TLoseObjectDlg(296, map, towns, false, IdTowns, IdTownLabel) {}
  std::unique_ptr<TLossCondition> CreateCondition() const override;
};

class TLoseHeroDlg : public TLoseObjectDlg {
public:
  enum : int { IdHeroes = 1572, IdHeroLabel = 1697 };
  TLoseHeroDlg(const TGameMap* map, const std::vector<TObjectKey>& heroes)
      : TLoseObjectDlg(297, map, heroes, true, IdHeroes, IdHeroLabel) {}
  std::unique_ptr<TLossCondition> CreateCondition() const override;
};

class TTimeExpiresDlg : public TLossConditionDlg {
public:
  enum : int { IdLabel = 1702, IdTimes = 1575 };
  static constexpr std::array<int, 23> Days = {2,  3,  4,   5,   6,   7,   14,  21,  28,  35,  42, 49,
                                               56, 84, 112, 140, 168, 196, 224, 252, 280, 308, 336};
  TTimeExpiresDlg() : TLossConditionDlg(298) {}
  bool OnInitDialog() override;
  void OnOK() override;
  std::unique_ptr<TLossCondition> CreateCondition() const override;
  // A number of days that is none of the choices selects nothing and is kept.
  void Show(const TLCTimeExpires& condition);

protected:
  void CreateControls() override;

private:
  CStatic label;
  CListBox times;
  int days = Days[0];
};

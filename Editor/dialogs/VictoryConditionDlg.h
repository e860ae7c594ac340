#pragma once
// The child dialogs of the victory condition page, one per kind of special
// victory. Most hold the small general child with the two flags every kind
// has; each reads its controls on OK and builds a condition of its kind.
#include "model/Conditions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <vector>

class QVBoxLayout;
class TGameMap;

// What the children list: the sheet's map copy and its object keys.
struct TConditionObjects {
  const TGameMap* map = nullptr;
  const std::vector<TObjectKey>* towns = nullptr;
  const std::vector<TObjectKey>* heroes = nullptr;
  const std::vector<TObjectKey>* monsters = nullptr;
};

class TVictoryConditionGeneralDlg : public CDialog {
public:
  enum : int { IdNormal = 1218, IdComputer = 1219 };
  static constexpr int TemplateId = 285;

  TVictoryConditionGeneralDlg(bool showNormal, bool showComputer);
  bool OnInitDialog() override;
  // Reads the boxes that are shown.
  void OnOK() override;
  void OnCancel() override {}
  void Show(const TVictoryCondition& condition);

  bool normal = false;
  bool computer = false;

protected:
  void CreateControls() override;

private:
  bool showNormal, showComputer;
  CButton normalBox, computerBox;
};

class TVictoryConditionDlg : public CDialog {
public:
  static constexpr int IdPlaceholder = 1540;

  // No general child when both flags are false.
  TVictoryConditionDlg(unsigned templateId, bool showNormal, bool showComputer);

  bool OnInitDialog() override;
  // The general child reads first, then the dialog's own controls.
  void OnOK() override;
  void OnCancel() override {}
  // A new condition of the dialog's kind from what was read; null for none.
  virtual std::unique_ptr<TVictoryCondition> CreateCondition() const = 0;

  TVictoryConditionGeneralDlg* General() const { return general.get(); }

protected:
  // The dialog's own reading of its controls.
  virtual void ReadControls() {}
  // The dialog's column, with the general child's place on top when it has one.
  QVBoxLayout* StartColumn();
  void ShowGeneral(const TVictoryCondition& condition);
  bool Normal() const { return general && general->normal; }
  bool Computer() const { return general && general->computer; }
  // The place of the general child in the dialog's layout.
  CStatic placeholder;

private:
  std::unique_ptr<TVictoryConditionGeneralDlg> general;
};

class TNullVictoryConditionDlg : public TVictoryConditionDlg {
public:
  TNullVictoryConditionDlg() : TVictoryConditionDlg(0, false, false) {}
  std::unique_ptr<TVictoryCondition> CreateCondition() const override { return nullptr; }
};

// A list of artifacts, towns, heroes or monsters whose selection is read on OK.
// A shown value or key that has no item selects nothing and is kept.
class TObjectListPart {
public:
  void Fill(const TGameMap& map, const std::vector<TObjectKey>& keys, bool heroOfTown = false);
  void Read();
  void Show(const TObjectKey& key);
  TObjectKey key;
  CListBox list;

private:
  const std::vector<TObjectKey>* keys = nullptr;
};

class TArtifactListPart {
public:
  void Fill(int formatIndex);
  void Read();
  void Show(int artifact);
  int artifact = 2;
  CListBox list;
};

class TAquireArtifactDlg : public TVictoryConditionDlg {
public:
  enum : int { IdArtifacts = 1134, IdLabel = 1669 };
  explicit TAquireArtifactDlg(const TConditionObjects& objects);
  bool OnInitDialog() override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCAquireArtifact& condition);

protected:
  void CreateControls() override;
  void ReadControls() override { artifacts.Read(); }

private:
  TConditionObjects objects;
  CStatic label;
  TArtifactListPart artifacts;
};

// The number edit of the accumulate kinds, clamped when it loses the focus.
class TCountPart {
public:
  // The label, edit and spin in a row at the foot of `layout`.
  void Create(CDialog& dialog, QVBoxLayout* layout, CStatic& label, int labelId, int editId, int spinId);
  // 1, at most `digits` digits typed.
  void Start(int digits);
  void Show(int shown);
  void Read();
  void OnKillFocus();
  int low = 1, high = 1, value = 1;
  int digits = 0;
  CEdit edit;
  CSpinButtonCtrl spin;
};

// The accumulate kinds: one choice from a drop-down list (a creature or a
// resource) and the amount to gather.
class TAccumulateDlg : public TVictoryConditionDlg {
public:
  struct TIds {
    int choices, choiceLabel, count, spin, countLabel;
  };

protected:
  // `first` is the choice a new condition starts with.
  TAccumulateDlg(unsigned templateId, const TIds& ids, unsigned choicesStyle, int first, int maxCount);
  void CreateControls() override;
  void ReadControls() override;
  // After the list is filled: the first choice and an amount of 1.
  void StartChoice(int digits);
  void ShowChoice(const TVictoryCondition& condition, int shown, int amount);

  CStatic choiceLabel, countLabel;
  CComboBox choices;
  TCountPart count;
  int choice;

private:
  TIds ids;
  unsigned choicesStyle;
  int first;
};

class TAccumulateCreatureDlg : public TAccumulateDlg {
public:
  enum : int { IdCreatures = 1537, IdCount = 1152, IdSpin = 1153, IdCreatureLabel = 1200, IdCountLabel = 1631 };
  static constexpr int MaxCount = 99999;
  explicit TAccumulateCreatureDlg(const TConditionObjects& objects);
  bool OnInitDialog() override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCAccumulateCreature& condition) { ShowChoice(condition, condition.creature, condition.amount); }

private:
  TConditionObjects objects;
};

class TAccumulateResourceDlg : public TAccumulateDlg {
public:
  enum : int { IdResources = 1529, IdAmount = 1152, IdSpin = 1153, IdResourceLabel = 1430, IdAmountLabel = 1631 };
  static constexpr int MaxAmount = 9999999;
  TAccumulateResourceDlg();
  bool OnInitDialog() override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCAccumulateResource& condition) { ShowChoice(condition, condition.resource, condition.amount); }
};

class TUpgradeTownDlg : public TVictoryConditionDlg {
public:
  enum : int {
    IdTowns = 1555, IdTownLabel = 1696, IdFirstGroup = 1698, IdSecondGroup = 1699,
    IdFirstLevel0 = 1235, IdSecondLevel0 = 1241,
  };
  explicit TUpgradeTownDlg(const TConditionObjects& objects);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCUpgradeTown& condition);

protected:
  void CreateControls() override;
  void ReadControls() override;

private:
  TConditionObjects objects;
  CStatic townLabel;
  CButton firstGroup, secondGroup;
  std::array<CButton, 3> firstButtons, secondButtons;
  TObjectListPart towns;
  int firstLevel = 0, secondLevel = 0;
};

class TBuildHolyGrailStructDlg : public TVictoryConditionDlg {
public:
  enum : int { IdTowns = 1555, IdTownLabel = 1696 };
  explicit TBuildHolyGrailStructDlg(const TConditionObjects& objects);
  bool OnInitDialog() override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCBuildHolyGrailStruct& condition);

protected:
  void CreateControls() override;
  void ReadControls() override;

private:
  TConditionObjects objects;
  CStatic townLabel;
  CListBox list;
  TObjectKey key;
};

// The kinds that name one town, hero or monster of the map.
class TObjectConditionDlg : public TVictoryConditionDlg {
public:
  enum Which { Towns, Heroes, Monsters };
  TObjectConditionDlg(unsigned templateId, bool showNormal, bool showComputer, const TConditionObjects& objects,
                      Which which, int listId, int labelId);
  bool OnInitDialog() override;
  void ShowObject(const TVictoryCondition& condition, const TObjectKey& key);
  TObjectKey GetKey() const { return objectList.key; }

protected:
  void CreateControls() override;
  void ReadControls() override { objectList.Read(); }

private:
  TConditionObjects objects;
  Which which;
  int listId, labelId;
  CStatic label;
  TObjectListPart objectList;
};

class TDefeatHeroDlg : public TObjectConditionDlg {
public:
  enum : int { IdHeroes = 1572, IdHeroLabel = 1697 };
  explicit TDefeatHeroDlg(const TConditionObjects& objects)
      : TObjectConditionDlg(291, false, false, objects, Heroes, IdHeroes, IdHeroLabel) {}
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
};

class TCaptureTownDlg : public TObjectConditionDlg {
public:
  enum : int { IdTowns = 1555, IdTownLabel = 1696 };
  explicit TCaptureTownDlg(const TConditionObjects& objects)
      : TObjectConditionDlg(290, true, true, objects, Towns, IdTowns, IdTownLabel) {}
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
};

class TDefeatMonsterDlg : public TObjectConditionDlg {
public:
  enum : int { IdMonsters = 1563, IdMonsterLabel = 1695 };
  explicit TDefeatMonsterDlg(const TConditionObjects& objects)
      : TObjectConditionDlg(292, true, false, objects, Monsters, IdMonsters, IdMonsterLabel) {}
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
};

class TFlagAllCreatureGeneratorsDlg : public TVictoryConditionDlg {
public:
  TFlagAllCreatureGeneratorsDlg() : TVictoryConditionDlg(293, true, true) {}
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVictoryCondition& condition) { ShowGeneral(condition); }

protected:
  void CreateControls() override;
};

class TFlagAllMinesDlg : public TFlagAllCreatureGeneratorsDlg {
public:
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
};

class TTransportArtifactDlg : public TVictoryConditionDlg {
public:
  enum : int { IdArtifacts = 1134, IdTowns = 1555, IdArtifactLabel = 1669, IdDestinationLabel = 1694 };
  explicit TTransportArtifactDlg(const TConditionObjects& objects);
  bool OnInitDialog() override;
  std::unique_ptr<TVictoryCondition> CreateCondition() const override;
  void Show(const TVCTransportArtifact& condition);

protected:
  void CreateControls() override;
  void ReadControls() override;

private:
  TConditionObjects objects;
  CStatic artifactLabel, destinationLabel;
  TArtifactListPart artifacts;
  TObjectListPart towns;
};

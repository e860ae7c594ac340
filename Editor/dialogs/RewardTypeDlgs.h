#pragma once
// The kind dialogs of the reward editor: one child dialog per reward kind, each
// starting with a valid value and holding what is typed to its range.
#include "Editor/dialogs/KindDialogs.h"
#include "model/SeersHut.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TRewardTypeDlg : public CDialog {
public:
  explicit TRewardTypeDlg(unsigned templateId) : CDialog(templateId, nullptr) {}
  virtual bool Create(CWnd* parent) { return CreateOver(parent, KindPlaceholderId); }
  // The reward of this kind from the values; empty for the none kind.
  virtual std::unique_ptr<TSeersHut::TReward> CreateReward() const = 0;
  // Reads the controls into the values (the editor's OK).
  void OnOK() override {}
  void OnCancel() override {}
};

class TRewardNoneDlg : public TRewardTypeDlg {
public:
  TRewardNoneDlg() : TRewardTypeDlg(0) {}
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override { return nullptr; }
};

// A combo box whose items carry their value; a value without an item gets one of its
// own (its number) so that a loaded reward is shown and kept rather than lost.
void SelectRewardItem(CComboBox& combo, int value);
int RewardItemValue(const CComboBox& combo, int fallback);

// One amount (experience, spell points), or an amount beside a choice.
class TRewardAmountDlg : public TRewardTypeDlg {
public:
  bool OnInitDialog() override;
  void OnOK() override;
  int GetAmount() const { return amount; }

protected:
  struct TAmountLimits {
    int labelId, editId, spinId;
    int maxChars, spinMax, maxAmount;
  };
  TRewardAmountDlg(unsigned templateId, const TAmountLimits& limits);
  void CreateControls() override;
  // Rows above the amount (a choice); none by default.
  virtual int CreateChoiceRows(QGridLayout*) { return 0; }
  virtual void InitChoices() {}
  virtual std::string AmountLabel() const = 0;
  void ShowAmount(int value);

  int amount = 1;

private:
  TAmountLimits limits;
  TNumberField field;
};

class TRewardExperienceDlg : public TRewardAmountDlg {
public:
  enum : int { IdLabel = 1882, IdAmount = 1434, IdSpin = 1435 };
  TRewardExperienceDlg() : TRewardAmountDlg(269, {IdLabel, IdAmount, IdSpin, 8, 32767, 99999999}) {}
  void Load(const TSeersHut::TRewardExperience& r) { ShowAmount(r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string AmountLabel() const override;
};

class TRewardManaDlg : public TRewardAmountDlg {
public:
  enum : int { IdLabel = 1887, IdAmount = 1437, IdSpin = 1438 };
  TRewardManaDlg() : TRewardAmountDlg(270, {IdLabel, IdAmount, IdSpin, 3, 999, 999}) {}
  void Load(const TSeersHut::TRewardMana& r) { ShowAmount(r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string AmountLabel() const override;
};

// +1, +2 or +3 (morale, luck).
class TRewardBonusDlg : public TRewardTypeDlg {
public:
  enum : int { IdFirst = 1442 };
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadValue(int value);
  int GetValue() const { return value; }

protected:
  TRewardBonusDlg(unsigned templateId, int labelId) : TRewardTypeDlg(templateId), labelId(labelId) {}
  void CreateControls() override;
  virtual std::string LabelText() const = 0;

private:
  CStatic label;
  std::array<CButton, 3> radios;
  int labelId;
  int index = 0;
  int value = 1;
};

class TRewardMoraleDlg : public TRewardBonusDlg {
public:
  enum : int { IdLabel = 1888 };
  TRewardMoraleDlg() : TRewardBonusDlg(271, IdLabel) {}
  void Load(const TSeersHut::TRewardMorale& r) { LoadValue(r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string LabelText() const override;
};

class TRewardLuckDlg : public TRewardBonusDlg {
public:
  enum : int { IdLabel = 1886 };
  TRewardLuckDlg() : TRewardBonusDlg(272, IdLabel) {}
  void Load(const TSeersHut::TRewardLuck& r) { LoadValue(r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string LabelText() const override;
};

// A choice with an amount below it (resource, primary skill, creature).
class TRewardChoiceAmountDlg : public TRewardAmountDlg {
public:
  void OnOK() override;
  int GetChoice() const { return choice; }

protected:
  TRewardChoiceAmountDlg(unsigned templateId, int choiceLabelId, int choiceId, const TAmountLimits& limits, int start)
      : TRewardAmountDlg(templateId, limits), choiceLabelId(choiceLabelId), choiceId(choiceId), choice(start) {}
  int CreateChoiceRows(QGridLayout* grid) override;
  void InitChoices() override;
  virtual std::string ChoiceLabel() const = 0;
  virtual void FillChoices(CComboBox& combo) = 0;
  void LoadChoice(int value, int amountValue);

private:
  CStatic choiceLabel;
  CComboBox combo;
  int choiceLabelId, choiceId;
  int choice;
};

class TRewardResourceDlg : public TRewardChoiceAmountDlg {
public:
  enum : int { IdResourceLabel = 1889, IdResource = 1529, IdAmountLabel = 1885, IdAmount = 1232, IdSpin = 1230 };
  TRewardResourceDlg()
      : TRewardChoiceAmountDlg(273, IdResourceLabel, IdResource, {IdAmountLabel, IdAmount, IdSpin, 5, 32767, 99999}, 6) {}
  void Load(const TSeersHut::TRewardResource& r) { LoadChoice(r.GetResource(), r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string ChoiceLabel() const override;
  std::string AmountLabel() const override;
  void FillChoices(CComboBox& combo) override;
};

class TRewardPrimarySkillDlg : public TRewardChoiceAmountDlg {
public:
  enum : int { IdSkillLabel = 1718, IdSkill = 1530, IdAmountLabel = 1719, IdAmount = 1531, IdSpin = 1532 };
  TRewardPrimarySkillDlg()
      : TRewardChoiceAmountDlg(274, IdSkillLabel, IdSkill, {IdAmountLabel, IdAmount, IdSpin, 2, 99, 99}, 0) {}
  void Load(const TSeersHut::TRewardPrimarySkill& r) { LoadChoice(r.GetSkill(), r.GetAmount()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string ChoiceLabel() const override;
  std::string AmountLabel() const override;
  void FillChoices(CComboBox& combo) override;
};

class TRewardCreatureDlg : public TRewardChoiceAmountDlg {
public:
  enum : int { IdCreatureLabel = 1884, IdCreature = 1537, IdCountLabel = 1885, IdCount = 1488, IdSpin = 1489 };
  explicit TRewardCreatureDlg(int formatIndex)
      : TRewardChoiceAmountDlg(278, IdCreatureLabel, IdCreature, {IdCountLabel, IdCount, IdSpin, 4, 9999, 9999}, -1),
        formatIndex(formatIndex) {}
  void Load(const TSeersHut::TRewardCreature& r) { LoadChoice(r.GetStack().type, r.GetStack().count); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string ChoiceLabel() const override;
  std::string AmountLabel() const override;
  void FillChoices(CComboBox& combo) override;

private:
  int formatIndex;
};

// One or two choices without an amount (secondary skill; artifact; spell).
class TRewardChoiceDlg : public TRewardTypeDlg {
public:
  bool OnInitDialog() override;
  void OnOK() override;
  int GetChoice(int row) const { return choices[row]; }

protected:
  struct TRowSpec {
    int labelId, comboId;
    bool sorted;
  };
  TRewardChoiceDlg(unsigned templateId, int rows, TRowSpec first, TRowSpec second = {});
  void CreateControls() override;
  virtual std::string RowLabel(int row) const = 0;
  // Fills the row's combo box and gives the value selected at the start.
  virtual int FillRow(int row, CComboBox& combo) = 0;
  void LoadChoices(int first, int second = 0);

  std::array<int, 2> choices{};

private:
  int rows;
  std::array<TRowSpec, 2> specs;
  std::array<CStatic, 2> labels;
  std::array<CComboBox, 2> combos;
};

class TRewardSecondarySkillDlg : public TRewardChoiceDlg {
public:
  enum : int { IdSkillLabel = 1890, IdSkill = 1533, IdLevelLabel = 1891, IdLevel = 1534 };
  TRewardSecondarySkillDlg() : TRewardChoiceDlg(275, 2, {IdSkillLabel, IdSkill, false}, {IdLevelLabel, IdLevel, false}) {}
  void Load(const TSeersHut::TRewardSecondarySkill& r) { LoadChoices(r.GetSkill(), r.GetLevel()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string RowLabel(int row) const override;
  int FillRow(int row, CComboBox& combo) override;
};

class TRewardArtifactDlg : public TRewardChoiceDlg {
public:
  enum : int { IdLabel = 1883, IdArtifact = 1134 };
  explicit TRewardArtifactDlg(int formatIndex) : TRewardChoiceDlg(276, 1, {IdLabel, IdArtifact, true}), formatIndex(formatIndex) {}
  void Load(const TSeersHut::TRewardArtifact& r) { LoadChoices(r.GetArtifact()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;
  // Artifact identifiers below this are offered in the format.
  static int ArtifactLimit(int formatIndex) { return LastArtifactOfFormat(formatIndex) + 1; }

protected:
  std::string RowLabel(int row) const override;
  int FillRow(int row, CComboBox& combo) override;

private:
  int formatIndex;
};

class TRewardSpellDlg : public TRewardChoiceDlg {
public:
  enum : int { IdLabel = 1892, IdSpell = 1429 };
  static constexpr int StartSpell = 15;
  TRewardSpellDlg() : TRewardChoiceDlg(277, 1, {IdLabel, IdSpell, true}) {}
  void Load(const TSeersHut::TRewardSpell& r) { LoadChoices(r.GetSpell()); }
  std::unique_ptr<TSeersHut::TReward> CreateReward() const override;

protected:
  std::string RowLabel(int row) const override;
  int FillRow(int row, CComboBox& combo) override;
};

// Spells a reward may be: those the map editor offers, less the one no reward gives.
bool IsOfferedRewardSpell(int spell);
// Artifacts a reward may be: below the format's limit, not excluded, not of the special class.
bool IsOfferedRewardArtifact(int artifact, int formatIndex);

#pragma once
// The reward editor: what a seer's hut gives once its quest is fulfilled, nothing or
// one of ten kinds, each edited by its own kind dialog. OK is always possible.
#include "Editor/dialogs/KindEditorDlg.h"
#include "Editor/dialogs/RewardTypeDlgs.h"
#include "model/SeersHut.h"

#include <array>
#include <memory>
#include <vector>

class TEditRewardDlg : public TKindEditorDlg, public TSeersHut::TReward::TVisitor {
public:
  enum : int { IdKindLabel = 1881, IdFirstKind = 1207 };
  static constexpr int KindCount = 11;
  static constexpr std::array<int, KindCount> KindIds = {1207, 1770, 1771, 1772, 1773, 1774,
                                                         1775, 1776, 1777, 1778, 1779};

  TEditRewardDlg(CWnd* parent, const TSeersHut::TReward* reward, int formatIndex);
  ~TEditRewardDlg() override;

  void OnOK() override;

  // The edited reward; after IDOK the one built from the chosen kind (empty for none).
  std::unique_ptr<TSeersHut::TReward> ReleaseReward() { return std::move(reward); }
  TRewardTypeDlg& GetKindDialog(int kind) const { return *kinds.at(kind); }

  void VisitCreature(const TSeersHut::TRewardCreature& r) override;
  void VisitSpell(const TSeersHut::TRewardSpell& r) override;
  void VisitArtifact(const TSeersHut::TRewardArtifact& r) override;
  void VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) override;
  void VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) override;
  void VisitResource(const TSeersHut::TRewardResource& r) override;
  void VisitLuck(const TSeersHut::TRewardLuck& r) override;
  void VisitMorale(const TSeersHut::TRewardMorale& r) override;
  void VisitMana(const TSeersHut::TRewardMana& r) override;
  void VisitExperience(const TSeersHut::TRewardExperience& r) override;

protected:
  std::vector<CDialog*> KindWindows() const override { return {kinds.begin(), kinds.end()}; }
  void LoadValue() override;

private:
  struct TKindTable {
    explicit TKindTable(int formatIndex) : artifact(formatIndex), creature(formatIndex) {}
    TRewardNoneDlg none;
    TRewardExperienceDlg experience;
    TRewardManaDlg mana;
    TRewardMoraleDlg morale;
    TRewardLuckDlg luck;
    TRewardResourceDlg resource;
    TRewardPrimarySkillDlg primarySkill;
    TRewardSecondarySkillDlg secondarySkill;
    TRewardArtifactDlg artifact;
    TRewardSpellDlg spell;
    TRewardCreatureDlg creature;
  };

  std::unique_ptr<TSeersHut::TReward> reward;
  std::unique_ptr<TKindTable> table;
  std::array<TRewardTypeDlg*, KindCount> kinds{};
};

#pragma once
// The quest editor: what a quest guard or seer's hut asks of the visiting hero, no
// quest or one of nine kinds, each edited by its own kind dialog. The map is only
// read; the caller stores the quest it hands back.
#include "Editor/dialogs/KindEditorDlg.h"
#include "Editor/dialogs/QuestTypeDlgs.h"
#include "model/GameMap.h"
#include "model/Quest.h"

#include <array>
#include <memory>
#include <vector>

class TEditQuestDlg : public TKindEditorDlg, public TQuest::TVisitor, public TQuestTypeDlg::TClient {
public:
  enum : int { IdKindLabel = 1898, IdFirstKind = 1207 };
  static constexpr int KindCount = 10;
  // Radio button of each kind, in kind order (the kind is the map file's code).
  static constexpr std::array<int, KindCount> KindIds = {1207, 1746, 1747, 1211, 1213,
                                                         1750, 1751, 1752, 1957, 1958};

  TEditQuestDlg(CWnd* parent, const TQuest* quest, const TGameMap* map);
  ~TEditQuestDlg() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

  // The edited quest; after IDOK the one built from the chosen kind (empty for none).
  std::unique_ptr<TQuest> ReleaseQuest() { return std::move(quest); }

  TQuestTypeDlg& GetKindDialog(int kind) const { return *kinds.at(kind); }

  void EnableOK(TQuestTypeDlg& sender, bool enable) override;

  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) override;
  void VisitBeASpecificHero(const TQuestBeASpecificHero& q) override;
  void VisitBringResources(const TQuestBringResources& q) override;
  void VisitBringCreatures(const TQuestBringCreatures& q) override;
  void VisitBringArtifacts(const TQuestBringArtifacts& q) override;
  void VisitDefeatMonster(const TQuestDefeatMonster& q) override;
  void VisitDefeatHero(const TQuestDefeatHero& q) override;
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) override;
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) override;

protected:
  std::vector<CDialog*> KindWindows() const override { return {kinds.begin(), kinds.end()}; }
  void KindsCreated() override;
  void LoadValue() override;
  void KindShown(int kind) override;

private:
  // The kind dialogs, one per kind, owned together.
  struct TKindTable {
    TKindTable(TQuestTypeDlg::TClient* client, const TGameMap& map);
    TQuestNoneDlg none;
    TQuestAchieveExperienceLevelDlg experience;
    TQuestAchievePrimarySkillLevelDlg primarySkills;
    TQuestDefeatHeroDlg defeatHero;
    TQuestDefeatMonsterDlg defeatMonster;
    TQuestBringArtifactsDlg artifacts;
    TQuestBringCreaturesDlg creatures;
    TQuestBringResourcesDlg resources;
    TQuestBeASpecificHeroDlg specificHero;
    TQuestBelongToASpecificPlayerDlg specificPlayer;
  };

  std::unique_ptr<TQuest> quest;
  std::unique_ptr<TKindTable> table;
  std::array<TQuestTypeDlg*, KindCount> kinds{};
  bool initialising = true;
};

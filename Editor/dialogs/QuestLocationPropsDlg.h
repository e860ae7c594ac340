#pragma once
// The property dialogs of quest locations: the quest guard and the seer's hut. Both
// edit the quest, a deadline and three messages on their own copy of the map; the
// seer's hut also edits its reward.
#include "Editor/dialogs/KindDialogs.h"
#include "model/GameMap.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <string>

class QVBoxLayout;

// Day index <-> month (1-99), week (1-4) and day (1-7); -1 is no deadline.
struct TDeadline {
  int month = 1, week = 1, day = 1;
  static TDeadline FromDayIndex(int index);
  int ToDayIndex() const;
};

class TQuestLocationPropsDlg : public CDialog {
public:
  enum : int {
    IdQuestFrame = 1874, IdQuestDesc = 1793, IdEditQuest = 1768, IdDeadline = 1799,
    IdMonthLabel = 1875, IdMonth = 1794, IdMonthSpin = 1803,
    IdWeekLabel = 1876, IdWeek = 1795, IdWeekSpin = 1804,
    IdDayLabel = 1877, IdDay = 1796, IdDaySpin = 1805,
    IdTabs = 1841, IdCustom = 1798, IdMessage = 1268,
  };
  static constexpr int MessageCount = 3;

  TQuestLocationPropsDlg(unsigned templateId, CWnd* parent, TGameMap* map, bool underground, int index, int column);
  ~TQuestLocationPropsDlg() override;

  bool OnInitDialog() override;
  void OnOK() override;
  // Whether OK changed the object (the seer's hut counts its reward too).
  virtual bool IsModified() const { return modified; }
  int GetBlankCount() const { return blankCount; }

protected:
  void CreateControls() override;
  // Controls the subclass adds below the messages.
  virtual void CreateExtraControls(QVBoxLayout*) {}
  // The quest editor returned a different quest (or none), before it is taken.
  virtual void OnQuestChanged(const TQuest* newQuest);
  void SetMap(TGameMap* edited);
  // The object at (level, index) of the given map and of the edited copy.
  const TQuestLocation& Unedited() const { return *unedited; }
  const TQuestLocation& Edited() const;
  TQuestLocation& MutableEdited();
  TObjectKey Key() const { return {underground, index}; }
  int FormatIndex() const { return edited->GetFormat(); }
  bool HasQuest() const { return quest != nullptr; }

  TGameMap* map;
  TGameMap* edited = nullptr;
  bool modified = false;

private:
  struct TMessage {
    std::string text;
    bool custom = false;
    bool blank = false;
  };

  void OnEditQuest();
  void OnDeadlineClicked();
  void OnTabChanged();
  void OnCustomClicked();
  void OnMessageChanged();
  void ShowCurrentMessage();
  void ShowMessageText(const std::string& text);
  void SetBlank(TMessage& message, bool blank);
  void EnableDeadlineFields(bool enable);
  std::string DefaultMessage(int i) const;

  bool underground;
  int index;
  int column;
  const TQuestLocation* unedited;
  std::unique_ptr<TQuest> quest;
  std::array<TMessage, MessageCount> messages;
  int current = 0;
  int blankCount = 0;
  bool settingMessage = false;

  CStatic questFrame;
  CEdit questDesc;
  CButton editQuest, deadline;
  TNumberField month, week, day;
  CTabCtrl tabs;
  CButton custom;
  CEdit message;
  CButton okButton, cancelButton, helpButton;
};

class TQuestGuardPropsDlg : public TQuestLocationPropsDlg {
public:
  static constexpr int MessageColumn = 4;
  TQuestGuardPropsDlg(CWnd* parent, TGameMap* map, bool underground, int index);
  int DoModal() override;

private:
  TGameMap copy;
};

class TSeersHutPropsDlg : public TQuestLocationPropsDlg {
public:
  enum : int { IdRewardFrame = 1878, IdRewardDesc = 1797, IdEditReward = 1781 };
  static constexpr int MessageColumn = 1;
  TSeersHutPropsDlg(CWnd* parent, TGameMap* map, bool underground, int index);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool IsModified() const override { return hutModified; }

protected:
  void CreateExtraControls(QVBoxLayout* layout) override;
  void OnQuestChanged(const TQuest* newQuest) override;

private:
  void OnEditReward();
  void ShowReward();
  const TSeersHut& EditedHut() const { return dynamic_cast<const TSeersHut&>(Edited()); }

  TGameMap copy;
  const TSeersHut* uneditedHut;
  std::unique_ptr<TSeersHut::TReward> reward;
  bool hutModified = false;
  CStatic rewardFrame, rewardDesc;
  CButton editReward;
};

/*
 * Modal dialogs that edit the quest, deadline and messages of a quest location, with a seer's hut
 * variant that also edits the reward. Each derived dialog hands its own copy of the map to SetMap.
 * Edits gather in dialog members first, OnOK writes them into that copy, and DoModal assigns the
 * copy to the caller's map only after OK with a real difference. A changed quest passes through
 * OnQuestChanged, which brings default texts and control states into line and which the seer's hut
 * dialog extends. The count of blank messages decides whether OK is enabled.
 */
#include "Editor/dialogs/QuestLocationPropsDlg.h"

#include "Editor/dialogs/EditQuestDlg.h"
#include "Editor/dialogs/EditRewardDlg.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/QuestDescriptions.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace {

// `maxChars` limits what can be typed and `maxValue` what is accepted; the lower bound is 1 for
// all three fields.
struct TFieldRange {
  int maxChars, maxValue;
};
constexpr TFieldRange MonthRange{2, 99}, WeekRange{1, 4}, DayRange{1, 7};

bool SameMessages(const TQuestLocation& a, const TQuestLocation& b) {
  for (int i = 0; i < TQuestLocationPropsDlg::MessageCount; ++i)
    if (a.GetMessage(i) != b.GetMessage(i))
      return false;
  return true;
}

// Exactly one present, or both present and different.
template <class T, class Equivalent>
bool Differ(const T* a, const T* b, Equivalent equivalent) {
  // With a null on either side only presence counts, so two nulls are equal and `equivalent` never
  // sees a null.
  if (!a || !b)
    return (a == nullptr) != (b == nullptr);
  return !equivalent(*a, *b);
}

}  // namespace

// Splits a zero-based day count into one-based parts, with 7 days to a week and 4 weeks to a
// month. Index 45 gives month 45 / 28 + 1 = 2, week 6 % 4 + 1 = 3 and day 45 % 7 + 1 = 4.
TDeadline TDeadline::FromDayIndex(int index) {
  return {index / 28 + 1, index / 7 % 4 + 1, index % 7 + 1};
}

// Inverse of FromDayIndex: month 2, week 3, day 4 gives 28 + 14 + 3 = 45. Month 1, week 1, day 1
// is index 0, which leaves -1 free to mean no deadline.
int TDeadline::ToDayIndex() const { return (month - 1) * 28 + (week - 1) * 7 + (day - 1); }

TQuestLocationPropsDlg::TQuestLocationPropsDlg(unsigned templateId, CWnd* parent, TGameMap* map, bool underground,
                                               int index, int column)
    : CDialog(templateId, parent), map(map), underground(underground), index(index), column(column),
      unedited(dynamic_cast<const TQuestLocation*>(map->FindObject(underground, index))) {
  // The cast yields null both for a missing object and for one of another kind, so either stops
  // the construction here.
  if (!unedited)
    throw TRuntimeError("no quest location at the index");
  MapNotify(IdEditQuest, BN_CLICKED, [this] { OnEditQuest(); });
  MapNotify(IdDeadline, BN_CLICKED, [this] { OnDeadlineClicked(); });
  MapNotify(IdMonth, EN_KILLFOCUS, [this] { month.Clamp(1, MonthRange.maxValue); });
  MapNotify(IdWeek, EN_KILLFOCUS, [this] { week.Clamp(1, WeekRange.maxValue); });
  MapNotify(IdDay, EN_KILLFOCUS, [this] { day.Clamp(1, DayRange.maxValue); });
  MapNotify(IdTabs, TCN_SELCHANGE, [this] { OnTabChanged(); });
  MapNotify(IdCustom, BN_CLICKED, [this] { OnCustomClicked(); });
  MapNotify(IdMessage, EN_CHANGE, [this] { OnMessageChanged(); });
}

TQuestLocationPropsDlg::~TQuestLocationPropsDlg() = default;

// To be called from the derived constructor's body: the copy is a member of the derived class and
// does not exist while this base is being built. Edited and MutableEdited dereference `edited`, so
// nothing may use them earlier.
void TQuestLocationPropsDlg::SetMap(TGameMap* copy) {
  edited = copy;
  // The copy's own object from now on: changes to it never reach the given map.
  MutableEdited();
}

const TQuestLocation& TQuestLocationPropsDlg::Edited() const {
  return dynamic_cast<const TQuestLocation&>(*edited->FindObject(underground, index));
}

TQuestLocation& TQuestLocationPropsDlg::MutableEdited() {
  return dynamic_cast<TQuestLocation&>(*edited->GetMutableObject(underground, index));
}

void TQuestLocationPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  questFrame.Create(this, IdQuestFrame);
  layout->addWidget(questFrame.GetWidget());
  auto* questRow = new QHBoxLayout;
  questDesc.Create(this, IdQuestDesc, WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY);
  editQuest.Create(this, IdEditQuest, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  questRow->addWidget(questDesc.GetWidget(), 1);
  questRow->addWidget(editQuest.GetWidget(), 0, Qt::AlignTop);
  layout->addLayout(questRow);
  deadline.Create(this, IdDeadline, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(deadline.GetWidget());
  auto* grid = new QGridLayout;
  month.Create(*this, grid, 0, IdMonthLabel, IdMonth, IdMonthSpin);
  week.Create(*this, grid, 1, IdWeekLabel, IdWeek, IdWeekSpin);
  day.Create(*this, grid, 2, IdDayLabel, IdDay, IdDaySpin);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  tabs.Create(this, IdTabs);
  layout->addWidget(tabs.GetWidget());
  custom.Create(this, IdCustom, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(custom.GetWidget());
  message.Create(this, IdMessage, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN);
  layout->addWidget(message.GetWidget(), 1);
  // Hook for derived dialogs: their rows land between the message edit and the modal buttons.
  CreateExtraControls(layout);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(DialogCaption(Edited()));
}

// Works from the dialog's current `quest`, not the one stored in the map copy, so it follows quest
// edits that are not yet confirmed.
std::string TQuestLocationPropsDlg::DefaultMessage(int i) const {
  return quest ? ToEditLineBreaks(GetDefaultQuestMessage(*edited, *quest, i, column)) : std::string();
}

bool TQuestLocationPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  questFrame.SetWindowText(EditorText::Entry<36, 0>.c_str());
  editQuest.SetWindowText(EditorText::Entry<36, 1>.c_str());
  deadline.SetWindowText(EditorText::Entry<36, 2>.c_str());
  month.label.SetWindowText(EditorText::Entry<36, 3>.c_str());
  week.label.SetWindowText(EditorText::Entry<36, 4>.c_str());
  day.label.SetWindowText(EditorText::Entry<36, 5>.c_str());
  custom.SetWindowText(EditorText::Entry<36, 6>.c_str());
  modified = false;
  blankCount = 0;
  const TQuestLocation& object = Edited();
  try {
    // The dialog edits a clone, so the quest in the map copy stays as it was until OnOK. It must
    // be in place before the loop below, because DefaultMessage reads it.
    quest = object.GetQuest() ? object.GetQuest()->Clone() : nullptr;
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  for (int i = 0; i < MessageCount; ++i) {
    TMessage& m = messages[i];
    m.blank = false;
    // An empty stored message stands for the default text, so only a non-empty one counts as
    // custom. Without a quest every message starts as not custom and empty.
    m.custom = quest && !object.GetMessage(i).empty();
    m.text = m.custom ? ToEditLineBreaks(object.GetMessage(i)) : DefaultMessage(i);
  }
  CDialog::OnInitDialog();
  questDesc.SetWindowText(GetQuestDescription(*edited, quest.get()));
  month.Limit(MonthRange.maxChars, 1, MonthRange.maxValue);
  week.Limit(WeekRange.maxChars, 1, WeekRange.maxValue);
  day.Limit(DayRange.maxChars, 1, DayRange.maxValue);
  if (object.GetDeadline() == -1) {
    deadline.SetCheck(BST_UNCHECKED);
    // A new deadline can be set only with a quest and a format index of at least 1.
    deadline.EnableWindow(quest && FormatIndex() >= 1);
    EnableDeadlineFields(false);
  } else {
    deadline.SetCheck(BST_CHECKED);
    const TDeadline shown = TDeadline::FromDayIndex(object.GetDeadline());
    month.Show(shown.month);
    week.Show(shown.week);
    day.Show(shown.day);
  }
  tabs.DeleteAllItems();
  tabs.InsertItem(0, EditorText::Shared<227>.c_str());
  tabs.InsertItem(1, EditorText::Shared<228>.c_str());
  tabs.InsertItem(2, EditorText::Shared<229>.c_str());
  tabs.SetCurSel(0);
  current = 0;
  if (quest) {
    ShowCurrentMessage();
  } else {
    tabs.EnableWindow(false);
    custom.EnableWindow(false);
    message.EnableWindow(false);
    ShowMessageText(messages[current].text);
  }
  return true;
}

void TQuestLocationPropsDlg::EnableDeadlineFields(bool enable) {
  for (TNumberField* field : {&month, &week, &day}) {
    field->label.EnableWindow(enable);
    field->edit.EnableWindow(enable);
    field->spin.EnableWindow(enable);
  }
}

void TQuestLocationPropsDlg::ShowMessageText(const std::string& text) {
  // Setting the text can raise EN_CHANGE; the flag makes OnMessageChanged ignore it. Otherwise
  // showing an empty text would mark the current message blank and disable OK.
  settingMessage = true;
  message.SetWindowText(text);
  settingMessage = false;
}

// The custom box and the message edit for the current message.
void TQuestLocationPropsDlg::ShowCurrentMessage() {
  const TMessage& m = messages[current];
  // Format index 0 offers no custom messages, so the text is shown read-only in effect, with both
  // controls disabled.
  if (FormatIndex() == 0) {
    custom.EnableWindow(false);
    message.EnableWindow(false);
  } else {
    custom.EnableWindow(true);
    custom.SetCheck(m.custom ? BST_CHECKED : BST_UNCHECKED);
    message.EnableWindow(m.custom);
  }
  ShowMessageText(m.text);
}

// Keeps `blankCount` equal to the number of messages flagged blank, so the flag should change only
// through here. The early return stops a repeated state from being counted twice. With two blank
// messages, filling one lowers the count from 2 to 1 and OK stays disabled.
void TQuestLocationPropsDlg::SetBlank(TMessage& m, bool blank) {
  if (m.blank == blank)
    return;
  m.blank = blank;
  blankCount += blank ? 1 : -1;
  okButton.EnableWindow(blankCount == 0);
}

void TQuestLocationPropsDlg::OnEditQuest() {
  TEditQuestDlg dialog(this, quest.get(), edited);
  if (dialog.DoModal() != IDOK)
    return;
  std::unique_ptr<TQuest> newQuest = dialog.ReleaseQuest();
  // An equivalent result, or none before and after, leaves the current quest and messages
  // untouched.
  if (!Differ(quest.get(), newQuest.get(), QuestsAreEquivalent))
    return;
  // Must come before the assignment: OnQuestChanged looks at the old `quest` to tell a first quest
  // from a replaced one.
  OnQuestChanged(newQuest.get());
  quest = std::move(newQuest);
  questDesc.SetWindowText(GetQuestDescription(*edited, quest.get()));
}

void TQuestLocationPropsDlg::OnQuestChanged(const TQuest* newQuest) {
  if (newQuest) {
    const bool hadQuest = quest != nullptr;
    // Default texts depend on the quest and are rebuilt from `newQuest`, since DefaultMessage
    // would still see the old one. Custom texts survive a change from one quest to another.
    for (int i = 0; i < MessageCount; ++i)
      if (!hadQuest || !messages[i].custom)
        messages[i].text = ToEditLineBreaks(GetDefaultQuestMessage(*edited, *newQuest, i, column));
    if (hadQuest) {
      if (!messages[current].custom)
        ShowMessageText(messages[current].text);
      return;
    }
    deadline.EnableWindow(FormatIndex() >= 1);
    tabs.EnableWindow(true);
    custom.EnableWindow(FormatIndex() >= 1);
    ShowMessageText(messages[current].text);
    return;
  }
  // The quest was removed, so whatever depends on it is reset. The click handler is called
  // directly to empty and disable the number fields along with the box.
  if (deadline.GetCheck()) {
    deadline.SetCheck(BST_UNCHECKED);
    OnDeadlineClicked();
  }
  deadline.EnableWindow(false);
  for (TMessage& m : messages) {
    // The blank flag is released through SetBlank before the reset; overwriting the message alone
    // would leave `blankCount` too high and OK disabled.
    if (m.custom)
      SetBlank(m, false);
    m = TMessage();
  }
  tabs.SetCurSel(0);
  current = 0;
  tabs.EnableWindow(false);
  custom.SetCheck(BST_UNCHECKED);
  custom.EnableWindow(false);
  ShowMessageText("");
  message.EnableWindow(false);
}

// Ticking starts the deadline at month 1, week 1, day 1; unticking empties the fields.
void TQuestLocationPropsDlg::OnDeadlineClicked() {
  const bool on = deadline.GetCheck() == BST_CHECKED;
  EnableDeadlineFields(on);
  for (TNumberField* field : {&month, &week, &day})
    field->edit.SetWindowText(on ? "1" : "");
}

void TQuestLocationPropsDlg::OnTabChanged() {
  const int sel = tabs.GetCurSel();
  // `current` indexes `messages`, so a selection outside the range, such as -1 for none, is
  // ignored. Nothing has to be saved on a switch because OnMessageChanged stores each edit as it
  // happens.
  if (sel < 0 || sel >= MessageCount)
    return;
  current = sel;
  ShowCurrentMessage();
}

void TQuestLocationPropsDlg::OnCustomClicked() {
  TMessage& m = messages[current];
  if (custom.GetCheck() == BST_CHECKED) {
    if (m.custom)
      return;
    // The default text stays in place as the starting point for the custom one.
    m.custom = true;
    message.EnableWindow(true);
    return;
  }
  if (!m.custom)
    return;
  // Going back to the default discards the typed text. Clearing the blank flag lets OK return if
  // this message was the last one holding it back.
  m.custom = false;
  SetBlank(m, false);
  m.text = DefaultMessage(current);
  ShowMessageText(m.text);
  message.EnableWindow(false);
}

void TQuestLocationPropsDlg::OnMessageChanged() {
  if (settingMessage)
    return;
  TMessage& m = messages[current];
  m.text = message.GetWindowText();
  SetBlank(m, IsBlankString(m.text));
}

void TQuestLocationPropsDlg::OnOK() {
  // A blank custom message cannot be confirmed, however OK was reached.
  if (blankCount > 0)
    return;
  CDialog::OnOK();
  // Nothing is written to the map copy unless the dialog has really ended.
  if (!IsEnded())
    return;
  if (quest) {
    // The move leaves `quest` null, so the code after this block asks Edited() for the quest
    // instead.
    edited->SetQuest(Key(), std::move(quest));
    TQuestLocation& object = MutableEdited();
    if (deadline.GetCheck() == BST_CHECKED) {
      // Clamped again so that the stored index does not depend on the focus handlers having run.
      // The result lies between 0 and 98 * 28 + 21 + 6 = 2771.
      const TDeadline chosen{std::clamp(month.Value(), 1, MonthRange.maxValue),
                             std::clamp(week.Value(), 1, WeekRange.maxValue),
                             std::clamp(day.Value(), 1, DayRange.maxValue)};
      object.SetDeadline(chosen.ToDayIndex());
    } else {
      object.SetDeadline(-1);
    }
    // Default messages are stored as empty strings, which OnInitDialog reads back as not custom.
    for (int i = 0; i < MessageCount; ++i)
      object.SetMessage(i, messages[i].custom ? FromEditLineBreaks(messages[i].text) : std::string());
  } else if (Edited().GetQuest()) {
    edited->ClearQuest(Key());
  }
  const TQuestLocation& now = Edited();
  // Compares against the object in the caller's map, so edits that were undone before OK do not
  // count as a change.
  modified = modified || Differ(unedited->GetQuest(), now.GetQuest(), QuestsAreEquivalent) ||
             unedited->GetDeadline() != now.GetDeadline() || !SameMessages(*unedited, now);
}

// ---- Quest guard

TQuestGuardPropsDlg::TQuestGuardPropsDlg(CWnd* parent, TGameMap* map, bool underground, int index)
    : TQuestLocationPropsDlg(334, parent, map, underground, index, MessageColumn), copy(*map) {
  SetMap(&copy);
}

int TQuestGuardPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // The caller's map is replaced as a whole, and only here; on cancel the copy is simply left
  // unused.
  if (result == IDOK && modified)
    *map = copy;
  return result;
}

// ---- Seer's hut

TSeersHutPropsDlg::TSeersHutPropsDlg(CWnd* parent, TGameMap* map, bool underground, int index)
    : TQuestLocationPropsDlg(202, parent, map, underground, index, MessageColumn), copy(*map),
      uneditedHut(dynamic_cast<const TSeersHut*>(&Unedited())) {
  if (!uneditedHut)
    throw TRuntimeError("no seer's hut at the index");
  SetMap(&copy);
  MapNotify(IdEditReward, BN_CLICKED, [this] { OnEditReward(); });
}

void TSeersHutPropsDlg::CreateExtraControls(QVBoxLayout* layout) {
  rewardFrame.Create(this, IdRewardFrame);
  layout->addWidget(rewardFrame.GetWidget());
  auto* row = new QHBoxLayout;
  rewardDesc.Create(this, IdRewardDesc);
  editReward.Create(this, IdEditReward, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  row->addWidget(rewardDesc.GetWidget(), 1);
  row->addWidget(editReward.GetWidget());
  layout->addLayout(row);
}

bool TSeersHutPropsDlg::OnInitDialog() {
  rewardFrame.SetWindowText(EditorText::Entry<36, 7>.c_str());
  editReward.SetWindowText(EditorText::Entry<36, 8>.c_str());
  hutModified = false;
  try {
    // Cloned like the quest, so the reward in the map copy is untouched until OnOK.
    reward = EditedHut().GetReward() ? EditedHut().GetReward()->Clone() : nullptr;
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  TQuestLocationPropsDlg::OnInitDialog();
  ShowReward();
  // A reward can be edited only while there is a quest.
  const bool hasQuest = HasQuest();
  rewardDesc.EnableWindow(hasQuest);
  editReward.EnableWindow(hasQuest);
  return true;
}

void TSeersHutPropsDlg::ShowReward() { rewardDesc.SetWindowText(GetRewardDescription(reward.get())); }

void TSeersHutPropsDlg::OnEditReward() {
  TEditRewardDlg dialog(this, reward.get(), FormatIndex());
  if (dialog.DoModal() != IDOK)
    return;
  // Taken over without a comparison, since OnOK decides whether the reward differs. It may be
  // null, which shows the no-reward text.
  reward = dialog.ReleaseReward();
  ShowReward();
}

void TSeersHutPropsDlg::OnQuestChanged(const TQuest* newQuest) {
  TQuestLocationPropsDlg::OnQuestChanged(newQuest);
  // Tests the argument rather than HasQuest, because the base assigns `quest` only after this call
  // returns.
  if (newQuest) {
    rewardDesc.EnableWindow(true);
    editReward.EnableWindow(true);
    return;
  }
  // Removing the quest drops the pending reward too, so a quest added later starts without one.
  reward.reset();
  ShowReward();
  rewardDesc.EnableWindow(false);
  editReward.EnableWindow(false);
}

void TSeersHutPropsDlg::OnOK() {
  TQuestLocationPropsDlg::OnOK();
  // The base can refuse to close, for instance over a blank message; the pending reward must then
  // stay in the dialog.
  if (!IsEnded())
    return;
  // Asks the map copy, since the base has already moved the dialog's quest into it.
  if (EditedHut().GetQuest()) {
    auto& hut = dynamic_cast<TSeersHut&>(MutableEdited());
    if (reward)
      hut.SetReward(std::move(reward));
    else if (hut.GetReward())
      hut.ClearReward();
  }
  // `modified` covers the quest, deadline and messages; the reward is compared here, after it has
  // been written to the copy.
  hutModified = modified || Differ(uneditedHut->GetReward(), EditedHut().GetReward(), RewardsAreEquivalent);
}

int TSeersHutPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (result == IDOK && hutModified)
    *map = copy;
  return result;
}

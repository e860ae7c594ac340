/*
 * Keeps a set of spells in step with a check list whose items carry spell numbers. `spells` is the
 * authority and the ticks mirror it: SetSpells pushes the set into the list, and OnCheckChanged
 * brings a user's tick back into the set or undoes it. The set may hold spells that have no row,
 * and these survive until something replaces the set.
 */
#include "Editor/dialogs/SpellsDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The spell table's flag of spells that no list offers.
constexpr unsigned ExcludedSpellFlag = 1u << 13;
} // namespace

// The validity test comes first, so the spell table is not read for a number it rejects.
bool IsListableSpell(int spell) {
  return IsValidHeroSpell(spell) && (SpellTraits[spell].flags & ExcludedSpellFlag) == 0 &&
         SpellTraits[spell].schools != 0;
}

TSpellsDlg::TSpellsDlg(CWnd* parent, int formatIndex, int placeholderId)
    : CDialog(TemplateId, parent), formatIndex(formatIndex) {
  MapNotify(IdList, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnCheckChanged(info.item); });
  // The handlers are mapped before this call because it creates the window.
  CreateChildEditor(*this, parent, placeholderId);
}

void TSpellsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  label.Create(this, IdLabel);
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LBS_SORT | LBS_MULTICOLUMN);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
}

bool TSpellsDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<62, 0>.c_str());
  // The dialog opens with an empty set, so the owner calls SetSpells afterwards.
  spells.reset();
  CDialog::OnInitDialog();
  list.SplitIntoColumns(2);
  list.ResetContent();
  for (int s = 0; s < HeroSpellCount; ++s)
    if (IsListableSpell(s))
      list.SetItemData(list.AddString(SpellTraits[s].name), static_cast<std::uintptr_t>(s));
  checksEnabled = true;
  return true;
}

void TSpellsDlg::ShowSet() {
  for (int i = 0; i < list.GetCount(); ++i)
    list.SetCheck(i, spells.test(list.GetItemData(i)) ? BST_CHECKED : BST_UNCHECKED);
}

void TSpellsDlg::SetSpells(const THeroSpells& set) {
  spells = set;
  ShowSet();
}

void TSpellsDlg::EnableChecks(bool enable) {
  if (enable == checksEnabled)
    return;
  checksEnabled = enable;
  QListWidget* widget = list.List();
  if (!widget)
    return;
  // Changing an item's flags makes the list widget emit itemChanged, which must not pass for a
  // tick by the user.
  const QSignalBlocker quiet(widget);
  for (int i = 0; i < widget->count(); ++i) {
    QListWidgetItem* item = widget->item(i);
    // Only the checkable flag changes; the widget stays enabled and can still be scrolled.
    item->setFlags(enable ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
  }
}

void TSpellsDlg::OnCheckChanged(int item) {
  if (item < 0 || item >= list.GetCount())
    return;
  const std::size_t spell = list.GetItemData(item);
  if (spell >= spells.size())
    return;
  // A tick that arrives while ticking is off is undone by drawing the set again.
  if (!checksEnabled) {
    ShowSet();
    return;
  }
  const bool ticked = list.GetCheck(item) == BST_CHECKED;
  // Unticking needs no limit in any format, and from index 2 on neither does ticking.
  if (formatIndex >= 2 || !ticked) {
    spells.set(spell, ticked);
    return;
  }
  // The spell is already the one held, so there is nothing to replace.
  if (spells.test(spell))
    return;
  // The first two editions keep one spell: the one held before goes, also one the
  // list does not offer (a file may hold it), or the hero could not be saved.
  spells.reset();
  // With format 0 and spell 3 held, ticking spell 7 leaves the set as {7}, and the loop then
  // clears the tick of spell 3.
  spells.set(spell);
  for (int i = 0; i < list.GetCount(); ++i) {
    if (i != item && list.GetCheck(i) == BST_CHECKED) {
      list.SetCheck(i, BST_UNCHECKED);
      break;
    }
  }
}

/*
 * Shows the heroes of the map's format with a check box each and writes the unchecked ones to the
 * copy as withheld. The check boxes themselves hold the working state: OnInitDialog sets them from
 * the copy, OnCheckChanged puts back a check that may not be cleared, and OnOK collects them.
 * Editing a hero takes another path, because EditHeroPrototype changes the copy at once and only
 * the row's name has to be refreshed.
 */
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"

#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/HeroPrototypePropsSheet.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/HeroTables.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// An item inserted in place keeps its check box.
void MakeCheckable(CCheckListBox& list, int index) {
  if (!list.List() || !list.List()->item(index))
    return;
  // Setting flags makes the list widget emit itemChanged, which is held back here because the user
  // changed nothing.
  QSignalBlocker quiet(list.List());
  QListWidgetItem* item = list.List()->item(index);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
}

}  // namespace

bool EditHeroPrototype(CWnd* parent, TGameMap* map, int heroId) {
  try {
    THeroPrototypePropsSheet sheet(parent, map, heroId);
    sheet.DoModal();
    return sheet.IsModified();
  } catch (const TRuntimeError& failure) {
    // A sheet that fails with this error is reported and counts as no change, so the caller leaves
    // its row alone.
    ReportUnbuiltEditor(failure);
    return false;
  }
}

TMapSpecsAvailableHeroesPage::TMapSpecsAvailableHeroesPage(const TGameMap* source, TGameMap* copy)
    : TPropsPage(338, EditorText::Shared<213>.c_str()), source(source), copy(copy) {
  MapNotify(IdList, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnCheckChanged(info.item); });
  MapNotify(IdList, LBN_SELCHANGE, [this] { OnSelChange(); });
  MapNotify(IdList, LBN_DBLCLK, [this] {
    // A double click gets past the button's disabled state, so the format and the selection are
    // tested here too.
    if (this->copy->GetFormat() == 2 && list.GetCurSel() >= 0)
      OnEdit();
  });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
}

void TMapSpecsAvailableHeroesPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  // Without LBS_SORT the rows keep the order in which they are added, class by class.
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LBS_MULTICOLUMN);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
  layout->addWidget(editButton.GetWidget(), 0, Qt::AlignLeft);
}

bool TMapSpecsAvailableHeroesPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<49, 0>.c_str());
  editButton.SetWindowText(EditorText::Entry<49, 1>.c_str());
  ClearModified();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  const int format = copy->GetFormat();
  const TAllowedHeroes& withheld = copy->GetAllowedHeroes();
  for (int c = 0; c < HeroClassCount; ++c)
    for (int hero : HeroClassInfos[c].heroIds) {
      // Skips entries outside the hero range before they are used as an index, then heroes the
      // map's format does not have.
      if (hero < 0 || hero >= HeroCount || !HeroPrototypes[hero].ExistsInFormat(format))
        continue;
      const int item = list.AddString(copy->GetHeroPrototype(hero).GetName());
      list.SetItemData(item, static_cast<std::uintptr_t>(hero));
      list.SetCheck(item, withheld.test(static_cast<std::size_t>(hero)) ? BST_UNCHECKED : BST_CHECKED);
    }
  if (list.GetWidget())
    list.SplitIntoColumns(4);
  if (format == 0)
    list.EnableWindow(false);
  // Nothing is selected yet. In formats other than 2 the button stays off, since OnSelChange
  // enables it for that format alone.
  editButton.EnableWindow(false);
  return true;
}

void TMapSpecsAvailableHeroesPage::OnSelChange() {
  if (copy->GetFormat() == 2)
    editButton.EnableWindow(list.GetCurSel() >= 0);
}

// A hero standing on the map cannot be withheld.
void TMapSpecsAvailableHeroesPage::OnCheckChanged(int item) {
  // Checking a box is always accepted; only clearing one needs the test below.
  if (item < 0 || item >= list.GetCount() || list.GetCheck(item) == BST_CHECKED)
    return;
  const std::size_t hero = list.GetItemData(item);
  if (hero < HeroCount && copy->GetUsedHeroes().test(hero))
    list.SetCheck(item, BST_CHECKED);
}

void TMapSpecsAvailableHeroesPage::OnEdit() {
  const int item = list.GetCurSel();
  if (item < 0 || copy->GetFormat() != 2)
    return;
  const int hero = static_cast<int>(list.GetItemData(item));
  if (hero < 0 || hero >= HeroCount || !EditHeroPrototype(this, copy, hero))
    return;
  // The prototype sheet has written the copy already: the change counts even
  // if the map specifications are cancelled.
  modified = true;
  // Read after the sheet has closed, so this is the new name.
  const std::string& name = copy->GetHeroPrototype(hero).GetName();
  if (name == list.GetText(item))
    return;
  // The row is replaced to change its text, and deleting it loses its check, hero number and
  // selection. The check is saved here and all three are put back on the new row.
  const int check = list.GetCheck(item);
  list.DeleteString(item);
  const int at = list.InsertString(item, name);
  MakeCheckable(list, at);
  list.SetItemData(at, static_cast<std::uintptr_t>(hero));
  list.SetCheck(at, check);
  list.SetCurSel(at);
}

void TMapSpecsAvailableHeroesPage::OnOK() {
  // Built afresh from the rows, so a hero without a row gets no bit.
  TAllowedHeroes withheld;
  for (int i = 0; i < list.GetCount(); ++i)
    if (const std::size_t hero = list.GetItemData(i); hero < HeroCount && list.GetCheck(i) != BST_CHECKED)
      withheld.set(hero);
  copy->SetAllowedHeroes(withheld);
  // NoteChange comes after the write because it compares the copy with the source.
  NoteChange(copy->GetAllowedHeroes() != source->GetAllowedHeroes());
}

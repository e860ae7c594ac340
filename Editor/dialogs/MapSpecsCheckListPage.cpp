/*
 * Builds the label and sorted check list that derived pages fill, and passes each check change on
 * to their OnCheckChanged.
 */
#include "Editor/dialogs/MapSpecsCheckListPage.h"

#include <QVBoxLayout>
#include <QWidget>

TMapSpecsCheckListPage::TMapSpecsCheckListPage(unsigned templateId, const std::string& title, int listId,
                                               int labelId, const TGameMap* source, TGameMap* copy)
    : TPropsPage(templateId, title), source(source), copy(copy), listId(listId), labelId(labelId) {
  // The handler is virtual but runs only on a notification, not during construction, when the
  // derived part does not exist yet.
  MapNotify(listId, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnCheckChanged(info.item); });
}

void TMapSpecsCheckListPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, labelId);
  // LBS_SORT orders items by text, so derived pages must identify them by item data, not by
  // position.
  list.Create(this, listId, WS_VISIBLE | WS_TABSTOP | LBS_SORT | LBS_MULTICOLUMN);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
}

void TMapSpecsCheckListPage::SplitIntoColumns() {
  if (list.GetWidget())
    list.SplitIntoColumns(2);
}

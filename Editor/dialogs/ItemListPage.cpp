/*
 * Builds the controls of an item list page: a label above a row that holds the list and a column
 * of buttons.
 */
#include "Editor/dialogs/ItemListPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

void CreateItemListControls(CDialog& page, CStatic& label, int labelId, CListBox& list, int listId,
                            unsigned listStyle, const std::vector<std::pair<CButton*, int>>& buttons) {
  auto* layout = new QVBoxLayout(page.GetWidget());
  label.Create(&page, labelId);
  layout->addWidget(label.GetWidget());
  auto* row = new QHBoxLayout;
  list.Create(&page, listId, listStyle);
  row->addWidget(list.GetWidget(), 1);
  auto* column = new QVBoxLayout;
  // The buttons are created and stacked in the order of the vector, so the caller decides their
  // sequence.
  for (const auto& [button, id] : buttons)
    button->Create(&page, id, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  for (const auto& entry : buttons)
    column->addWidget(entry.first->GetWidget());
  // Takes the spare height below the buttons, keeping them together at the top.
  column->addStretch();
  row->addLayout(column);
  layout->addLayout(row, 1);
}

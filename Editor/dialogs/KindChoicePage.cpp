/*
 * Builds a kind page: a label, radio buttons in one or more columns, and a placeholder that takes
 * the remaining height.
 */
#include "Editor/dialogs/KindChoicePage.h"

#include <QGridLayout>
#include <QVBoxLayout>

void CreateKindChoiceControls(CPropertyPage& page, CStatic& label, int labelId, std::span<CButton> buttons,
                              std::span<const int> buttonIds, CStatic& placeholder, int placeholderId, int columns) {
  auto* layout = new QVBoxLayout(page.GetWidget());
  label.Create(&page, labelId);
  layout->addWidget(label.GetWidget());
  QGridLayout* grid = columns > 1 ? new QGridLayout : nullptr;
  const int count = static_cast<int>(buttons.size());
  // Rounds up so that each button has a cell: 5 buttons in 2 columns give (5 + 1) / 2 = 3 rows.
  const int rows = columns > 1 ? (count + columns - 1) / columns : count;
  for (int k = 0; k < count; ++k) {
    CButton& button = buttons[static_cast<std::size_t>(k)];
    // Only the first button starts a group, so the rest join it and exclude one another.
    button.Create(&page, buttonIds[static_cast<std::size_t>(k)], "",
                  BS_AUTORADIOBUTTON | WS_VISIBLE | (k == 0 ? WS_GROUP | WS_TABSTOP : 0));
    // Fills column by column: with 3 rows, button 3 goes to row 0 of column 1.
    if (grid)
      grid->addWidget(button.GetWidget(), k % rows, k / rows);
    else
      layout->addWidget(button.GetWidget());
  }
  if (grid)
    layout->addLayout(grid);
  placeholder.Create(&page, placeholderId);
  layout->addWidget(placeholder.GetWidget(), 1);
}

/*
 * Lays out the hero pages that host a child editor, either the placeholder alone or a customise
 * box above it.
 */
#include "Editor/dialogs/HeroValueEditors.h"

#include "Editor/dialogs/HeroDialogParts.h"

#include <QVBoxLayout>

void LayOutPlaceholder(CDialog& page, CStatic& placeholder) {
  auto* layout = new QVBoxLayout(page.GetWidget());
  placeholder.Create(&page, ChildEditorPlaceholderId);
  layout->addWidget(placeholder.GetWidget(), 1);
}

void LayOutCustomisedEditor(CDialog& page, CButton& customise, int customiseId, CStatic& placeholder) {
  auto* layout = new QVBoxLayout(page.GetWidget());
  customise.Create(&page, customiseId, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  placeholder.Create(&page, ChildEditorPlaceholderId);
  layout->addWidget(customise.GetWidget());
  // Only the placeholder has a stretch factor, so it takes the spare height and the box keeps its
  // own.
  layout->addWidget(placeholder.GetWidget(), 1);
}

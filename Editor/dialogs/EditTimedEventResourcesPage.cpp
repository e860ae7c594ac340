/*
 * Hosts the resource quantities dialog as a child on a property page. The child is built with the
 * page, gets its window in OnInitDialog in the place of the placeholder, and on OK does the work
 * itself; the page only passes on whether it changed anything.
 */
#include "Editor/dialogs/EditTimedEventResourcesPage.h"

#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "foundation/tables/EditorTextTable.h"

#include <QVBoxLayout>

#include <new>

TEditTimedEventResourcesPage::TEditTimedEventResourcesPage(const TTimedEvent* event)
    : TPropsPage(264, EditorText::Shared<160>.c_str()) {
  try {
    quantities = std::make_unique<TResourceQuantitiesDlg>(&event->resources);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// Defined here because the header only declares the child's type, and deleting it through the
// unique_ptr needs the full type.
TEditTimedEventResourcesPage::~TEditTimedEventResourcesPage() = default;

void TEditTimedEventResourcesPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(placeholder.GetWidget());
  layout->addStretch();
}

bool TEditTimedEventResourcesPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  quantities->CreateOver(this, IdPlaceholder);
  return true;
}

void TEditTimedEventResourcesPage::OnOK() {
  // The child has to apply first, as that is what brings its `modified` flag up to date.
  quantities->OnOK();
  NoteChange(quantities->modified);
}

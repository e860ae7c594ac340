/*
 * Finishes a small modal editor: the button row goes in first, then the caption.
 */
#include "Editor/dialogs/ObjectEditDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"

void TObjectEditDlg::FinishControls(QBoxLayout* layout, const TGameObject& object) {
  AddModalButtons(*this, layout, ok, cancel, help);
  SetWindowText(DialogCaption(object));
}

/*
 * Lists the hero classes set in `offered`, with the random hero as an extra entry, and returns the
 * picked entry number in chosenEntry. The number is stored as the item's value, because rows and
 * classes stop matching as soon as one class is not offered.
 */
#include "Editor/dialogs/SelectHeroClassDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/HeroTables.h"
#include "platform/ui/Ids.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QVBoxLayout>

TSelectHeroClassDlg::TSelectHeroClassDlg(CWnd* parent, const THeroClassEntries& offered, int formatIndex)
    : CDialog(TemplateId, parent), offered(offered), formatIndex(formatIndex) {
  MapNotify(IdList, LBN_SELCHANGE, [this] { okButton.EnableWindow(list.GetCurSel() >= 0); });
  MapNotify(IdList, LBN_DBLCLK, [this] {
    if (list.GetCurSel() >= 0)
      OnOK();
  });
}

void TSelectHeroClassDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  // There is no LBS_SORT here, so rows keep the order in which OnInitDialog adds them: classes by
  // number, then the random hero.
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  layout->addWidget(list.GetWidget(), 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<185>.c_str());
}

bool TSelectHeroClassDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  CDialog::OnInitDialog();
  list.ResetContent();
  // The first edition knows sixteen classes.
  const int classes = formatIndex == 0 ? 16 : HeroClassCount;
  for (int c = 0; c < classes; ++c)
    if (offered.test(c))
      AddListValueItem(list, HeroClassInfos[c].name, c);
  if (offered.test(RandomHeroEntry))
    AddListValueItem(list, EditorText::Shared<9>.c_str(), RandomHeroEntry);
  // Nothing is preselected, so OK waits for LBN_SELCHANGE to enable it.
  list.SetCurSel(-1);
  okButton.EnableWindow(false);
  return true;
}

void TSelectHeroClassDlg::OnOK() {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  chosenEntry = ListValue(list, item);
  CDialog::OnOK();
}

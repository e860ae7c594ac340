/*
 * Fills a name-sorted list with artifacts up to the format's last one and hands back the number of
 * the one picked. Each item carries its artifact number as its value, so sorting does not disturb
 * the link between row and artifact. OnOK copies the selected value into chosenArtifact before the
 * dialog closes, and OK is enabled while something is selected.
 */
#include "Editor/dialogs/SelectArtifactDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
// The rarity class of artifacts that are not treasure of any kind.
constexpr int ClasslessRarity = 1;
} // namespace

TSelectArtifactDlg::TSelectArtifactDlg(CWnd* parent, int formatIndex, int preselected)
    : CDialog(TemplateId, parent), chosenArtifact(preselected), formatIndex(formatIndex) {
  MapNotify(IdList, LBN_SELCHANGE, [this] { okButton.EnableWindow(list.GetCurSel() >= 0); });
  // A double click takes the same way out as the OK button, once a row is selected.
  MapNotify(IdList, LBN_DBLCLK, [this] {
    if (list.GetCurSel() >= 0)
      OnOK();
  });
}

void TSelectArtifactDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  layout->addWidget(list.GetWidget(), 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<184>.c_str());
}

bool TSelectArtifactDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  CDialog::OnInitDialog();
  list.ResetContent();
  // The bound is inclusive, hence the <= in the loop.
  const int last = LastArtifactOfFormat(formatIndex);
  for (int a = 0; a <= last; ++a)
    if (!ArtifactTraits[a].hidden && ArtifactTraits[a].classBit != ClasslessRarity)
      AddListValueItem(list, ArtifactTraits[a].name, a);
  // -1 asks for no preselection, and an artifact the loop left out has no item; in both cases OK
  // stays disabled until the user selects a row.
  const int item = chosenArtifact == -1 ? -1 : FindListValueItem(list, chosenArtifact);
  if (item < 0) {
    okButton.EnableWindow(false);
  } else {
    list.SetCurSel(item);
    if (list.List())
      list.List()->scrollToItem(list.List()->item(item), QAbstractItemView::PositionAtTop);
  }
  return true;
}

void TSelectArtifactDlg::OnOK() {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  chosenArtifact = ListValue(list, item);
  CDialog::OnOK();
}

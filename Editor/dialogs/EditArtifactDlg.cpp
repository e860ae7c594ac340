/*
 * Lets the user pick a position and then an artifact for it. The position list is filled once from
 * the mask of free positions; the artifact list is rebuilt whenever the position changes and keeps
 * the chosen artifact only if it is still listed. The two chosen fields follow the selection while
 * the dialog is open, so after a cancel they may differ from what was passed in. OK is meant to be
 * usable only while an artifact is chosen.
 */
#include "Editor/dialogs/EditArtifactDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <bit>

namespace {

constexpr std::uint32_t Bit(int position) { return std::uint32_t(1) << position; }

} // namespace

// The mask and the lock counts are kept as pointers, not copied, so both must outlive the dialog.
TEditArtifactDlg::TEditArtifactDlg(CWnd* parent, const std::uint32_t* freePositions,
                                   const TArtifactLockCounts* lockCounts, bool backpackFull, int formatIndex)
    : CDialog(TemplateId, parent), freePositions(freePositions), lockCounts(lockCounts),
      backpackFull(backpackFull), formatIndex(formatIndex) {
  if (backpackFull) {
    // The lowest free position stands in for the backpack that cannot take more.
    const std::uint32_t free = *freePositions & (Bit(TArtifactsDlg::BackpackPosition) - 1);
    if (free != 0)
      chosenPosition = std::countr_zero(free);
  }
  MapNotify(IdPosition, CBN_SELCHANGE, [this] { OnPositionChanged(); });
  MapNotify(IdArtifact, CBN_SELCHANGE, [this] { OnArtifactChanged(); });
}

TEditArtifactDlg::TEditArtifactDlg(CWnd* parent, const std::uint32_t* freePositions,
                                   const TArtifactLockCounts* lockCounts, bool backpackFull, int formatIndex,
                                   int artifact, int position)
    : TEditArtifactDlg(parent, freePositions, lockCounts, backpackFull, formatIndex) {
  // These replace whatever the first constructor chose, including the free position it takes when
  // the backpack is full.
  chosenArtifact = artifact;
  chosenPosition = position;
}

void TEditArtifactDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  positionLabel.Create(this, IdPositionLabel);
  positionList.Create(this, IdPosition, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  artifactLabel.Create(this, IdArtifactLabel);
  // CBS_SORT orders the items by name, so an item's index says nothing about its artifact number;
  // that is why selections go through the item data.
  artifactList.Create(this, IdArtifact, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
  grid->addWidget(positionLabel.GetWidget(), 0, 0);
  grid->addWidget(positionList.GetWidget(), 0, 1);
  grid->addWidget(artifactLabel.GetWidget(), 1, 0);
  grid->addWidget(artifactList.GetWidget(), 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<176>.c_str());
}

bool TEditArtifactDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  positionLabel.SetWindowText(EditorText::Entry<15, 0>.c_str());
  artifactLabel.SetWindowText(EditorText::Entry<15, 1>.c_str());
  CDialog::OnInitDialog();
  positionList.ResetContent();
  if (!backpackFull)
    AddValueItem(positionList, EditorText::Shared<11>.c_str(), TArtifactsDlg::BackpackPosition);
  // Position 18 is offered only from format index 2 on.
  const int bound = formatIndex >= 2 ? TArtifactsDlg::BackpackPosition : 18;
  for (int p = 0; p < bound; ++p)
    if (*freePositions & Bit(p))
      AddValueItem(positionList, ArtifactPositionName(p), p);
  int item = FindValueItem(positionList, chosenPosition);
  // A record from a file may leave the entry's own position unlisted: take the first.
  if (item < 0 && positionList.GetCount() > 0) {
    item = 0;
    chosenPosition = ItemValue(positionList, 0);
  }
  positionList.SetCurSel(item);
  // FillArtifacts can disable OK but does not enable it, so the button gets its state first.
  okButton.EnableWindow(chosenArtifact != -1);
  FillArtifacts();
  return true;
}

bool TEditArtifactDlg::Fits(int artifact, int position) const {
  if (position < 0 || position >= ArtifactSlotCount)
    return false;
  // The position must be one of those the artifact's kind allows.
  if (!(ArtifactSlotKinds[ArtifactKind(artifact)] & Bit(position)))
    return false;
  const std::vector<int> components = CombinationComponents(artifact);
  if (components.empty())
    return true;
  // The trial locks go into a copy, so the caller's counts stay as they are.
  TArtifactLockCounts locks = *lockCounts;
  for (int component : components) {
    const int kind = ArtifactKind(component);
    // Each component needs one more free position of its kind. If a kind already has 1 lock and
    // the artifact has two components of that kind, the count rises to 2 and then 3, so at least
    // three positions of the kind must be free.
    ++locks[kind];
    if (std::popcount(*freePositions & ArtifactSlotKinds[kind]) < locks[kind])
      return false;
  }
  return true;
}

void TEditArtifactDlg::FillArtifacts() {
  artifactList.ResetContent();
  // With no position selected the list stays empty, and the code below then drops the chosen
  // artifact.
  if (positionList.GetCurSel() >= 0) {
    const bool backpack = chosenPosition == TArtifactsDlg::BackpackPosition;
    const int last = LastArtifactOfFormat(formatIndex);
    // 0 and 1 (the spell book and the scroll) have editors of their own.
    for (int a = 2; a <= last; ++a) {
      if (ArtifactTraits[a].hidden)
        continue;
      // The backpack takes any artifact that is not hidden, without the slot and component checks.
      if (backpack || Fits(a, chosenPosition))
        AddValueItem(artifactList, ArtifactTraits[a].name, a);
    }
  }
  if (chosenArtifact != -1) {
    const int item = FindValueItem(artifactList, chosenArtifact);
    if (item >= 0) {
      artifactList.SetCurSel(item);
    } else {
      // The value is cleared along with disabling the button because OnOK tests chosenArtifact,
      // not the button.
      chosenArtifact = -1;
      okButton.EnableWindow(false);
    }
  }
}

void TEditArtifactDlg::OnPositionChanged() {
  const int item = positionList.GetCurSel();
  if (item < 0)
    return;
  chosenPosition = ItemValue(positionList, item);
  // The new position may rule out the chosen artifact, so the list is rebuilt and the choice
  // checked again.
  FillArtifacts();
}

void TEditArtifactDlg::OnArtifactChanged() {
  const int item = artifactList.GetCurSel();
  if (item < 0) {
    chosenArtifact = -1;
    okButton.EnableWindow(false);
    return;
  }
  chosenArtifact = ItemValue(artifactList, item);
  okButton.EnableWindow(true);
}

void TEditArtifactDlg::OnOK() {
  // Enter reaches OK even while the button is disabled.
  if (chosenArtifact == -1 || positionList.GetCurSel() < 0)
    return;
  CDialog::OnOK();
}

/*
 * Edits the map's set of withheld artifacts through check boxes, where a checked box means a clear
 * bit. OnInitDialog takes the set from the copy, OnCheckChanged updates the page's own set and
 * stops it from withholding everything, and OnOK writes it back to the copy.
 */
#include "Editor/dialogs/MapSpecsArtifactsPage.h"

#include "Editor/dialogs/MapSpecsItems.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"

TMapSpecsArtifactsPage::TMapSpecsArtifactsPage(const TGameMap* source, TGameMap* copy)
    : TMapSpecsCheckListPage(340, EditorText::Shared<174>.c_str(), IdList, IdLabel, source, copy) {}

bool TMapSpecsArtifactsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<48, 0>.c_str());
  ClearModified();
  artifacts = copy->GetAllowedArtifacts();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  const int count = EditionArtifactCount(copy->GetFormat());
  for (int i = 0; i < count; ++i) {
    if (!IsOfferedArtifact(i))
      continue;
    const int item = list.AddString(ArtifactTraits[i].name);
    // The list is sorted by name, so a position says nothing about the artifact; its number
    // travels as item data.
    list.SetItemData(item, static_cast<std::uintptr_t>(i));
    list.SetCheck(item, artifacts.test(static_cast<std::size_t>(i)) ? BST_UNCHECKED : BST_CHECKED);
  }
  SplitIntoColumns();
  if (copy->GetFormat() == 0)
    list.EnableWindow(false);
  return true;
}

void TMapSpecsArtifactsPage::OnCheckChanged(int item) {
  const int count = list.GetCount();
  if (item < 0 || item >= count)
    return;
  const std::size_t artifact = list.GetItemData(item);
  if (artifact >= artifacts.size())
    return;
  artifacts.set(artifact, list.GetCheck(item) != BST_CHECKED);
  // One offered artifact with a clear bit is enough to accept the change as it stands.
  for (int i = 0; i < ArtifactCount; ++i)
    if (IsOfferedArtifact(i) && static_cast<std::size_t>(i) < artifacts.size() && !artifacts.test(i))
      return;
  // None is left: the next item is available again.
  const int next = (item + 1) % count;
  // The modulo wraps past the end: clearing item 4 of 5 checks item 0. In a list of one, the
  // cleared item itself is checked again.
  if (const std::size_t other = list.GetItemData(next); other < artifacts.size()) {
    artifacts.reset(other);
    list.SetCheck(next, BST_CHECKED);
  }
}

void TMapSpecsArtifactsPage::OnOK() {
  copy->SetAllowedArtifacts(artifacts);
  // Comparing with the source means that a box cleared and checked again is no change.
  NoteChange(copy->GetAllowedArtifacts() != source->GetAllowedArtifacts());
}

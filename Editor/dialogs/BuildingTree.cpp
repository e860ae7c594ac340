/*
 * Turns a town type's flat building table into a tree by scanning the table again for the children
 * of each inserted building, and walks the result in either order. An item's value starts as the
 * bare building index; SetState later changes bits in that same value.
 */
#include "Editor/dialogs/BuildingTree.h"

#include "model/TownTraits.h"

namespace {

// The first call passes prerequisite -1, so buildings with parent -1 become roots. A present
// building whose parent is not present is never reached and gets no item.
void InsertChildren(CTreeCtrl& tree, const TTownTypeTraits& traits, HTREEITEM under, int prerequisite) {
  for (int b = 0; b < TownBuildingCount; ++b) {
    const TTownBuildingInfo& info = traits.buildings[b];
    if (!info.present || info.parent != prerequisite)
      continue;
    HTREEITEM item = tree.InsertItem(info.name, under);
    InsertChildren(tree, traits, item, b);
    tree.SetItemData(item, static_cast<std::uintptr_t>(b));
  }
}

}  // namespace

void FillBuildingTree(CTreeCtrl& tree, int townType) {
  if (townType < 0 || townType >= TownTypeTraitsCount)
    return;
  InsertChildren(tree, TownTypeTraitsTable()[townType], TVI_ROOT, -1);
}

void SetState(CTreeCtrl& tree, HTREEITEM item, std::uintptr_t bit, bool on) {
  const std::uintptr_t data = tree.GetItemData(item);
  // `bit` is a mask, not a bit number; one that overlaps BuildingIndexMask would change the index
  // BuildingOf reads.
  tree.SetItemData(item, on ? data | bit : data & ~bit);
}

void ForEachItemPreOrder(CTreeCtrl& tree, HTREEITEM from, const std::function<void(HTREEITEM)>& visit) {
  for (HTREEITEM item = tree.GetChildItem(from); item; item = tree.GetNextSiblingItem(item)) {
    // The next sibling is looked up from this item after the visit, so `visit` must not delete it.
    visit(item);
    ForEachItemPreOrder(tree, item, visit);
  }
}

void ForEachItemPostOrder(CTreeCtrl& tree, HTREEITEM from, const std::function<void(HTREEITEM)>& visit) {
  for (HTREEITEM item = tree.GetChildItem(from); item; item = tree.GetNextSiblingItem(item)) {
    ForEachItemPostOrder(tree, item, visit);
    visit(item);
  }
}

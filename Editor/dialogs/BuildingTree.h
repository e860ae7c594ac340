#pragma once
// The tree of a town type's buildings that the town's buildings page and the
// town event's buildings page show: every building hangs under the building
// it requires. Each item's value holds the building index in its low 16 bits
// and state bits of the page above them.
#include "platform/ui/Controls.h"

#include <cstdint>
#include <functional>

constexpr std::uintptr_t BuildingIndexMask = 0xffff;

// Fills the empty tree from the town type's building table (all states 0).
void FillBuildingTree(CTreeCtrl& tree, int townType);

inline int BuildingOf(const CTreeCtrl& tree, HTREEITEM item) {
  return static_cast<int>(tree.GetItemData(item) & BuildingIndexMask);
}
inline bool HasState(const CTreeCtrl& tree, HTREEITEM item, std::uintptr_t bit) {
  return (tree.GetItemData(item) & bit) != 0;
}
void SetState(CTreeCtrl& tree, HTREEITEM item, std::uintptr_t bit, bool on);

// Every item below `from` (the whole tree for TVI_ROOT), parents before children.
void ForEachItemPreOrder(CTreeCtrl& tree, HTREEITEM from, const std::function<void(HTREEITEM)>& visit);
// The same with children before their parent.
void ForEachItemPostOrder(CTreeCtrl& tree, HTREEITEM from, const std::function<void(HTREEITEM)>& visit);

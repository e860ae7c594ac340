/*
 * Supplies the hero editors with artifact lookups, list rows that carry an int, and the experience
 * presets. The lookups check their index against the table first and fall back to a plain value,
 * so numbers read from a map can be passed in unchecked. The list helpers store and read values
 * through the same casts and must change together.
 */
#include "Editor/dialogs/HeroDialogParts.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"


#include <algorithm>
#include <cstdint>

int LastArtifactOfFormat(int formatIndex) {
  switch (formatIndex) {
  case 0: return 126;
  case 1: return 128;
  default: return ArtifactCount - 1;
  }
}

std::string ArtifactName(int artifact) {
  return IsValidArtifact(artifact) ? ArtifactTraits[artifact].name : std::to_string(artifact);
}

std::string ArtifactPositionName(int position) {
  if (position >= 0 && position < ArtifactSlotCount)
    return ArtifactSlots[position].name;
  return EditorText::Shared<11>.c_str();
}

int ArtifactKind(int artifact) {
  if (!IsValidArtifact(artifact))
    return 0;
  // A slot kind outside the known range also counts as 0, so callers can index by the result.
  const int kind = ArtifactTraits[artifact].slotKind;
  return kind >= 0 && kind < ArtifactSlotKindCount ? kind : 0;
}

int ListValue(const CListBox& list, int index) {
  return static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(index)));
}

int AddListValueItem(CListBox& list, const std::string& text, int value) {
  const int index = list.AddString(text);
  // Widening through intptr_t keeps the sign: -1 is stored with all bits set, and ListValue reads
  // it back as -1.
  list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)));
  return index;
}

// Returns the first row with the value, or -1 if there is none.
int FindListValueItem(const CListBox& list, int value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (ListValue(list, i) == value)
      return i;
  return -1;
}

void CreateChildEditor(CDialog& editor, CWnd* owner, int placeholderId) {
  if (!editor.CreateOver(owner, placeholderId))
    throw TRuntimeError();
}

std::vector<int> CombinationComponents(int artifact) {
  std::vector<int> components;
  if (!IsValidArtifact(artifact))
    return components;
  // The combination field is a row number in CombinationArtifacts; a number outside that table
  // means there are no components.
  const int row = ArtifactTraits[artifact].combination;
  if (row < 0 || row >= CombinationArtifactCount)
    return components;
  const TCombination& combination = CombinationArtifacts[row];
  // Bounded by both the stated count and the array size, so a count larger than the array cannot
  // read past its end.
  for (int i = 0; i < combination.componentCount && i < static_cast<int>(combination.components.size()); ++i)
    components.push_back(combination.components[i]);
  std::sort(components.begin(), components.end());
  return components;
}

// External linkage comes from the extern declaration in the header; without it this const would be
// private to the file.
const std::array<int, 12> ExperiencePresets = {0, 1000, 2000, 3200, 4500, 6000, 7700, 9000, 11000, 13200, 15500, 18500};

void FillExperienceList(CComboBox& list) {
  list.ResetContent();
  for (int value : ExperiencePresets)
    list.AddString(std::to_string(value));
  // Eight digits allow typed values up to 99999999, well above the largest preset.
  list.LimitText(8);
}

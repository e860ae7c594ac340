#pragma once
// Pieces shared by the hero editors: the placeholder a child editor takes the
// place of, the artifact and class lists' values, and the customise box of the
// hero pages.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>
#include <vector>

// Child editors sit over this control of their owner's template.
constexpr int ChildEditorPlaceholderId = 1540;

// The last artifact number a map of the format can hold (126, 128, 143).
int LastArtifactOfFormat(int formatIndex);
// The artifact's name; a number outside the table shows as the number.
std::string ArtifactName(int artifact);
// The name of a worn position, or the backpack text for position 19.
std::string ArtifactPositionName(int position);
// The artifact's position kind (0 when it has none or is unknown).
int ArtifactKind(int artifact);

// List box items carrying an int value.
int ListValue(const CListBox& list, int index);
int AddListValueItem(CListBox& list, const std::string& text, int value);
int FindListValueItem(const CListBox& list, int value);

// Creates the child editor over the owner's placeholder or raises TRuntimeError.
void CreateChildEditor(CDialog& editor, CWnd* owner, int placeholderId);

// The components of a combination artifact in ascending order; empty for any
// other artifact.
std::vector<int> CombinationComponents(int artifact);

// The experience presets of the hero pages' experience lists.
extern const std::array<int, 12> ExperiencePresets;
// Fills an experience list with the presets: digits only, at most 8 of them.
void FillExperienceList(CComboBox& list);

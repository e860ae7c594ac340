#pragma once
// What the editors of a value that comes in kinds share (quests, rewards, treasure
// contents): one child dialog per kind over the owner's placeholder, one shown at a
// time; and the digits-only number fields with an up-down control that they use.
#include "Editor/dialogs/HeroDialogParts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <vector>

class QGridLayout;

// The placeholder control every kind dialog takes the place of.
constexpr int KindPlaceholderId = ChildEditorPlaceholderId;

// Creates the kind dialogs in order over the owner's placeholder, all hidden; false
// when one cannot be made.
bool CreateKindDialogs(CWnd& owner, const std::vector<CDialog*>& kinds, int placeholderId = KindPlaceholderId);
// Hides the dialog shown (if any) and shows the one of the index.
void ShowKindDialog(const std::vector<CDialog*>& kinds, int& shown, int index);
// The frame in the owner's layout that the kind dialogs replace.
void AddKindPlaceholder(CDialog& owner, CStatic& placeholder, QGridLayout* grid, int row, int columns);

// A labelled number field in a row of a grid: label, digits-only edit and up-down.
struct TNumberField {
  CStatic label;
  CEdit edit;
  CSpinButtonCtrl spin;
  void Create(CDialog& dialog, QGridLayout* grid, int row, int labelId, int editId, int spinId);
  // Limits the edit's characters and sets the up-down range.
  void Limit(int maxChars, int lower, int upper);
  // The edit's number; text that does not parse counts as 0.
  int Value() const;
  // Holds the number to lower..upper: out of range it is written back; returns it.
  int Clamp(int lower, int upper);
  void Show(int value) { edit.SetWindowText(std::to_string(value)); }
};

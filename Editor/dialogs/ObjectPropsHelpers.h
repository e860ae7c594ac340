#pragma once
// What the property editors of single map objects share: captions naming a
// fixed object class, the message edit of treasures and monsters, the lists
// of spells and artifacts they offer, and the random-or-given amount field.
#include "platform/ui/Controls.h"

#include <string>

// The caption format with the display name of an object class.
std::string ClassSheetCaption(int objectClass);

// A message edit: several lines, Enter makes a new line.
constexpr unsigned MessageEditStyle = WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN;
// The longest message the oldest format holds; the others set no limit.
constexpr int OldFormatMessageLimit = 300;
void LimitMessageEdit(CEdit& edit, int formatIndex);

// Spells 0-69 take part in the editors' spell lists.
constexpr int ListedSpellLimit = 70;
// Spell scrolls, town guilds: the spell's flag word lacks bit 13 and it has a school.
bool IsListedSpell(int spell);
// Scholars and shrines: the spell's flag byte lacks bit 5 and it has a school.
bool IsTeachableSpell(int spell);
// How many artifact numbers a map of the format offers.
int ListedArtifactCount(int formatIndex);
// Not of the special rarity class.
bool IsListableArtifact(int artifact);

// Selects the item whose value is given; none when no item has it.
void SelectItemOfValue(CComboBox& list, int value);
void SelectItemOfValue(CListBox& list, int value);
// The value of the selected item, `none` when nothing is selected.
int SelectedValue(const CComboBox& list, int none);
int SelectedValue(const CListBox& list, int none);

// The amount that is either random (0, edit empty and disabled) or given
// (1..max in the edit), chosen by two radio buttons. The owner binds `choice`
// to the radio group and routes the notifications here.
class TRandomAmountField {
public:
  TRandomAmountField(CEdit& edit, CSpinButtonCtrl& spin, CButton& randomRadio, CButton& givenRadio, int& choice,
                     int maxAmount)
      : edit(edit), spin(spin), randomRadio(randomRadio), givenRadio(givenRadio), choice(choice),
        maxAmount(maxAmount) {}
  // After the base initialisation: limit, range and what the amount shows.
  void Show(int amount, int digits, int spinMax);
  // Leaving the edit: 0 switches to random, above the most writes the most.
  void OnKillFocus();
  // The radio buttons were clicked; `newChoice` is what the group now says.
  void OnChoice(int newChoice);
  // The amount to store: the parsed edit held to the most, 0 when random.
  int Read() const;

private:
  void ShowRandom();
  CEdit& edit;
  CSpinButtonCtrl& spin;
  CButton& randomRadio;
  CButton& givenRadio;
  int& choice;
  int maxAmount;
  // A stored amount above the most allowed: its text while untouched keeps it.
  std::string heldText;
  int heldAmount = 0;
};

class CDialog;
class QBoxLayout;
// The OK, Cancel and Help row at the foot of a modal dialog.
void AddModalButtons(CDialog& dialog, QBoxLayout* layout, CButton& ok, CButton& cancel, CButton& help);

// Items of a check list that cannot be changed; the change is quiet.
void EnableCheckListItem(CCheckListBox& list, int index, bool enable);
bool IsCheckListItemEnabled(const CCheckListBox& list, int index);

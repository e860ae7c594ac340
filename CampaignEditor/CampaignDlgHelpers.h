#pragma once
// What coldrin's windows share: its command ids, the OK/Cancel/Help texts of its
// dialogs, file dialog filters built from its text table, and list items that carry
// the value they show.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>

namespace ColdrinCmd {
constexpr unsigned ReloadScenarioMaps = 32771;
constexpr unsigned ExtractScenarioMaps = 32772;
constexpr unsigned ScenarioProperties = 32773;
constexpr unsigned CampaignProperties = 32774;
constexpr unsigned ExportTexts = 32776;
constexpr unsigned ImportTexts = 32777;
} // namespace ColdrinCmd

// OK, Cancel and Help of a dialog from the campaign editor's text table.
void SetCampaignButtonTexts(CDialog& dialog);

// A file filter from a text holding a description, a line feed and the extension
// with its dot: "description|*.ext|All Files (*.*)|*.*||"; `extension` gets the
// extension without its dot.
std::string CampaignFileFilter(const char* descriptionAndExtension, std::string& extension);

// The path with its extension replaced: a dot at most four characters from the end
// starts the old extension; otherwise a dot and the extension are appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Lists and combo boxes whose items carry a value (slot, player, table index).
int AddItem(CListBox& list, const std::string& text, int value);
int AddItem(CComboBox& list, const std::string& text, int value);
int ItemData(const CListBox& list, int index);
int ItemData(const CComboBox& list, int index);
// The item with the value, -1 when none.
int FindItem(const CListBox& list, int value);
int FindItem(const CComboBox& list, int value);
// Selects the item with the value; none selected when no item has it.
void SelectItem(CListBox& list, int value);
void SelectItem(CComboBox& list, int value);
// The selected item's value, `none` when nothing is selected.
int SelectedData(const CListBox& list, int none = -1);
int SelectedData(const CComboBox& list, int none = -1);

/*
 * Gives dialogs their button texts, builds file dialog filters and paths, and ties an int to each
 * list item added. The list box and combo box overloads share the templates AddTo, DataOf and
 * Find, so both controls follow the same rules.
 */
#include "CampaignEditor/CampaignDlgHelpers.h"

#include "CampaignEditor/campaign/CampaignTexts.h"

#include <utility>

void SetCampaignButtonTexts(CDialog& dialog) {
  static constexpr std::pair<int, TTextRef> texts[] = {
    {IDOK, CampaignText::Text<1, 9>}, {IDCANCEL, CampaignText::Text<1, 41>}, {IDHELP, CampaignText::Text<1, 42>}};
  for (const auto& [id, text] : texts)
    if (CWnd* button = dialog.GetDlgItem(id))
      button->SetWindowText(text.c_str());
}

std::string CampaignFileFilter(const char* descriptionAndExtension, std::string& extension) {
  std::string text = descriptionAndExtension ? descriptionAndExtension : "";
  // Without a line feed the whole text becomes the description and the extension stays empty.
  auto feed = text.find('\n');
  std::string description = text.substr(0, feed);
  std::string dotted = feed == std::string::npos ? std::string() : text.substr(feed + 1);
  // A CR left from a CR LF line end would otherwise become part of the pattern and the extension.
  while (!dotted.empty() && (dotted.back() == '\r' || dotted.back() == '\n'))
    dotted.pop_back();
  extension = !dotted.empty() && dotted.front() == '.' ? dotted.substr(1) : dotted;
  return description + "|*" + dotted + "|All Files (*.*)|*.*||";
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  auto dot = path.rfind('.');
  auto slash = path.find_last_of("/\\");
  // "map.ztc" has 7 characters with the dot at 3, and 7 - 3 = 4 lets ".ztc" be replaced. In
  // "a.b/m" the difference is also 4, but the dot lies before the slash, so the folder name is
  // kept and the extension appended.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && path.size() - dot <= 4)
    return path.substr(0, dot + 1) + extension;
  return path + "." + extension;
}

namespace {

template <class List> int AddTo(List& list, const std::string& text, int value) {
  int index = list.AddString(text);
  if (index >= 0)
    list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)));
  return index;
}

template <class List> int DataOf(const List& list, int index) {
  // Going through intptr_t in both directions keeps the sign, so a stored -1 comes back as -1.
  return static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(index)));
}

template <class List> int Find(const List& list, int value) {
  // When several items carry the same value, the first one wins.
  for (int i = 0; i < list.GetCount(); ++i)
    if (DataOf(list, i) == value)
      return i;
  return -1;
}

} // namespace

int AddItem(CListBox& list, const std::string& text, int value) { return AddTo(list, text, value); }
int AddItem(CComboBox& list, const std::string& text, int value) { return AddTo(list, text, value); }
int ItemData(const CListBox& list, int index) { return DataOf(list, index); }
int ItemData(const CComboBox& list, int index) { return DataOf(list, index); }
int FindItem(const CListBox& list, int value) { return Find(list, value); }
int FindItem(const CComboBox& list, int value) { return Find(list, value); }
void SelectItem(CListBox& list, int value) { list.SetCurSel(Find(list, value)); }
void SelectItem(CComboBox& list, int value) { list.SetCurSel(Find(list, value)); }
int SelectedData(const CListBox& list, int none) {
  int sel = list.GetCurSel();
  return sel < 0 ? none : DataOf(list, sel);
}
int SelectedData(const CComboBox& list, int none) {
  int sel = list.GetCurSel();
  return sel < 0 ? none : DataOf(list, sel);
}

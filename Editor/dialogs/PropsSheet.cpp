/*
 * Backs the property sheets: a sheet owns its pages, asks them whether anything changed and
 * destroys them itself. Captions and button texts come from the editor text table, some through a
 * format filled with a class or type name.
 */
#include "Editor/dialogs/PropsSheet.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameObject.h"
#include "platform/ui/Ids.h"

bool IsBlankString(std::string_view text) {
  // Stops at the first character that is not white space; empty text never enters the loop and
  // counts as blank.
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    switch (*it) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
      continue;
    default:
      return false;
    }
  }
  return true;
}

TPropsPage::TPropsPage(unsigned templateId, const std::string& title) : CPropertyPage(templateId, title) {}

TPropsSheet::TPropsSheet(const std::string& caption, CWnd* parent) : CPropertySheet(caption, parent) {}

// The pages go before the sheet's window, each page's window with it.
TPropsSheet::~TPropsSheet() {
  // Removes the last page first, while the counter and the base sheet still exist; the vector's
  // own destruction would come after the counter's.
  while (!ownedPages.empty())
    ownedPages.pop_back();
}

bool TPropsSheet::IsModified() const {
  for (const auto& page : ownedPages)
    if (page->IsModified())
      return true;
  return false;
}

std::string SheetCaption(const TGameObject& object) {
  return FormatCString(EditorText::Shared<6>.c_str(), GetObjectClassName(object.GetObjectClass()).c_str());
}

std::string DialogCaption(const TGameObject& object) {
  return FormatCString(EditorText::Shared<6>.c_str(), object.GetTypeName().c_str());
}

std::string MapSpecsCaption() { return EditorText::Shared<5>.c_str(); }
std::string EventSheetCaption() { return EditorText::Shared<7>.c_str(); }
std::string GeneralPageTitle() { return EditorText::Shared<158>.c_str(); }

void SetModalButtonTexts(CDialog& dialog) {
  static constexpr std::pair<int, TTextRef> texts[] = {
    {IDOK, EditorText::Shared<155>}, {IDCANCEL, EditorText::Shared<156>}, {IDHELP, EditorText::Shared<157>}};
  // A dialog may lack one of the buttons; that one is skipped.
  for (const auto& [id, text] : texts)
    if (CWnd* button = dialog.GetDlgItem(id))
      button->SetWindowText(text.c_str());
}

#pragma once
// What every property editor shares: pages that keep their own modified flag,
// sheets that own their pages and report the OR of those flags, the two ways a
// page holds its sheet's OK button disabled, captions and button texts from the
// editor text table, and the blank-string test.
#include "foundation/RuntimeError.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TGameObject;

// True when the text is empty or holds white space only.
bool IsBlankString(std::string_view text);

// The page-to-sheet interface: a page whose input turns invalid calls DisableOK
// once, and EnableOK once when it is valid again. Each sheet names its own
// interfaces after this one; a sheet implementing several with one pair of
// overrides serves them all (and so they share one count).
class TParentSheet {
public:
  virtual void EnableOK() = 0;
  virtual void DisableOK() = 0;

protected:
  ~TParentSheet() = default;
};

class TPropsPage : public CPropertyPage {
public:
  TPropsPage(unsigned templateId, const std::string& title);
  bool IsModified() const { return modified; }

protected:
  // OnOK compares what it wrote with the source: a difference sets the flag,
  // nothing but a new window clears it.
  void NoteChange(bool differs) { modified = modified || differs; }
  void ClearModified() { modified = false; }

  bool modified = false;
};

class TPropsSheet : public CPropertySheet {
public:
  TPropsSheet(const std::string& caption, CWnd* parent);
  ~TPropsSheet() override;

  // Whether any page changed something, shown or not.
  virtual bool IsModified() const;
  // The sheet's OK button.
  void SetOKEnabled(bool enable) { CPropertySheet::EnableOK(enable); }
  int InvalidPageCount() const { return counter.InvalidCount(); }

protected:
  // Builds a page owned by the sheet and adds it; a failed allocation frees
  // what was built and raises TAllocationFailure.
  template <class Page, class... Args>
  Page& AddOwnedPage(Args&&... args) {
    std::unique_ptr<Page> page;
    try {
      page = std::make_unique<Page>(std::forward<Args>(args)...);
      ownedPages.reserve(ownedPages.size() + 1);
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
    Page& result = *page;
    ownedPages.push_back(std::move(page));
    AddPage(&result);
    return result;
  }

  // The simple form of the page-to-sheet interface.
  void SimpleEnableOK() { SetOKEnabled(true); }
  void SimpleDisableOK() { SetOKEnabled(false); }
  // The counting form: OK stays disabled while any page reports invalid input.
  void CountedEnableOK() { counter.EnableOK(); }
  void CountedDisableOK() { counter.DisableOK(); }

private:
  std::vector<std::unique_ptr<TPropsPage>> ownedPages;
  TCountingOKEnabler counter{*this};
};

// Caption of an object's property sheet: the caption format with the name of
// the object's class.
std::string SheetCaption(const TGameObject& object);
// Caption of an object's dialog: the caption format with the object's type name.
std::string DialogCaption(const TGameObject& object);
// Caption of the sheets whose caption is fixed (map specifications, events).
std::string MapSpecsCaption();
std::string EventSheetCaption();
// Title of every sheet's general page.
std::string GeneralPageTitle();
// OK, Cancel and Help of a modal dialog.
void SetModalButtonTexts(CDialog& dialog);

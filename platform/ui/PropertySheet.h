#pragma once
// Property sheets: pages whose controls are made the first time a page is
// shown (which runs its OnInitDialog); OK applies, in page order, only the
// pages that were made, and a page may refuse (the sheet stays open). There
// is no Apply button.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class QKeyEvent;
class QTabWidget;
class CPropertySheet;

class CPropertyPage : public CDialog {
public:
  explicit CPropertyPage(unsigned templateId, const std::string& title = {});
  void SetTitle(const std::string& title_) { title = title_; }
  const std::string& GetTitle() const { return title; }
  CPropertySheet* GetSheet() const { return sheet; }
  bool IsPageCreated() const { return IsCreated(); }

  // Shown again after the first time: the controls are reloaded.
  virtual bool OnSetActive();
  // Leaving the page (or OK): false keeps the user on it.
  virtual bool OnKillActive();
  // OK of the sheet; false refuses and keeps the sheet open.
  virtual bool OnApply();
  // Pages do not end anything: the sheet does.
  void OnOK() override {}
  void OnCancel() override {}
  virtual void OnReset() {}

private:
  friend class CPropertySheet;
  std::string title;
  CPropertySheet* sheet = nullptr;
  bool activatedBefore = false;
};

class CPropertySheet : public CDialog {
public:
  explicit CPropertySheet(const std::string& caption, CWnd* parent = nullptr, int selectPage = 0);
  int DoModal() override;
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const { return active; }
  CPropertyPage* GetActivePage() const { return GetPage(active); }
  // Shows the page as the user's tab click would; false when the current page
  // refuses to be left.
  bool SetActivePage(int index);
  bool SetActivePage(CPropertyPage* page);
  void SetTitle(const std::string& caption_);
  // The OK button (control IDOK of the sheet).
  void EnableOK(bool enable);
  bool IsOKEnabled() const;

  void OnOK() override;
  void OnCancel() override;

protected:
  void CreateControls() override;

private:
  bool ShowPage(int index);
  // Ctrl+Tab and its kin: true when the key turned (or tried to turn) a page.
  bool TurnPageByKey(const QKeyEvent& e);
  std::string caption;
  std::vector<CPropertyPage*> pages;
  std::vector<QWidget*> pageSlots;
  QTabWidget* tabs = nullptr;
  CButton okButton, cancelButton, helpButton;
  int active = -1;
  int startPage;
};

// The counting way of enabling OK: every page whose input is invalid holds OK
// disabled, so OK returns only when none does.
class TCountingOKEnabler {
public:
  explicit TCountingOKEnabler(CPropertySheet& sheet) : sheet(sheet) {}
  void DisableOK();
  void EnableOK();
  int InvalidCount() const { return invalid; }

private:
  CPropertySheet& sheet;
  int invalid = 0;
};

#pragma once
// Dialogs: modal (DoModal), modeless (Create) or child dialogs placed over a
// placeholder control of their owner (CreateOver). A dialog builds its
// controls in CreateControls, the place of a dialog template, with Qt layouts.
#include "platform/ui/Wnd.h"

#include <string>

class QWidget;
class QLayout;

// Data exchange between controls and members.
class CDataExchange {
public:
  CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  // Validation failed at control `id`: it gets the focus and the exchange stops.
  [[noreturn]] void Fail(int id);

  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;
};

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct TDataExchangeFailure {
  int controlId;
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
// A number that does not parse is reported and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
// 0, 1 or 2 (three-state boxes).
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of a group; value is the index of the checked
// one in the group, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);

class CDialog : public CWnd {
public:
  explicit CDialog(unsigned templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // IDOK or IDCANCEL (or what EndDialog gave).
  virtual int DoModal();
  // A modeless top-level dialog.
  bool Create(CWnd* parent);
  // A child dialog that takes the place of the owner's control `placeholderId`
  // in its layout and tab order. Several child dialogs may share a placeholder;
  // the owner shows one at a time. A missing placeholder puts the dialog at the
  // end of the owner's layout.
  bool CreateOver(CWnd* owner, int placeholderId);
  void EndDialog(int result);
  bool IsEnded() const { return ended; }
  int GetResult() const { return result; }

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange*) {}
  // False when validation failed (the failing control has the focus).
  bool UpdateData(bool saveAndValidate = true);

  unsigned GetTemplateId() const { return templateId; }
  unsigned GetHelpID() const { return helpId; }
  void SetHelpID(unsigned id) { helpId = id; }

  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
  // What the user pressing the button of the id does (tests use it).
  void PressButton(int id);
  // The parent of dialogs opened from this one (message boxes, sub-dialogs).
  void SetParentWnd(CWnd* parent) { parentWnd = parent; }
  CWnd* GetParentWnd() const { return parentWnd; }

protected:
  // Builds the controls and lays them out on GetWidget(); empty by default.
  virtual void CreateControls() {}
  // Builds the window widget: modal, modeless or child.
  bool BuildWindow(QWidget* parentWidget, bool child);
  // Runs the modal loop on the built window (shared with property sheets).
  int RunModalLoop();

private:
  friend class TDialogWidget;
  friend class CPropertySheet;
  unsigned templateId;
  unsigned helpId;
  CWnd* parentWnd;
  bool ended = false;
  bool inExec = false;
  int result = IDCANCEL;
};

// The owner's placeholder control, once a child dialog has taken its place.
QWidget* ChildDialogHost(CWnd* owner, int placeholderId);

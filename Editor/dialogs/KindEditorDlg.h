#pragma once
// The frame of the modal editors of a value that comes in kinds (quests, rewards): a
// label, one radio button per kind, the chosen kind's dialog below them, and OK,
// Cancel and Help. The editor owns the kind dialogs and loads the value into one.
#include "foundation/tables/TextRef.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

class TKindEditorDlg : public CDialog {
public:
  // Its texts and how its radio buttons stand: kindsPerColumn to a column.
  struct TLayout {
    int labelId;
    std::vector<int> kindIds;
    int kindsPerColumn;
    TTextRef title, label;
    std::vector<TTextRef> kindTexts;
  };

  bool OnInitDialog() override;
  void OnDestroy() override;
  void DoDataExchange(CDataExchange* dx) override;

  int GetSelectedKind() const { return selected; }

protected:
  TKindEditorDlg(unsigned templateId, CWnd* parent, TLayout layout);
  void CreateControls() override;
  // The kind dialogs in kind order.
  virtual std::vector<CDialog*> KindWindows() const = 0;
  // The kind dialogs exist; none is shown yet.
  virtual void KindsCreated() {}
  // Loads the edited value into its kind dialog and selects that kind.
  virtual void LoadValue() = 0;
  // The kind's dialog is now the one shown.
  virtual void KindShown(int) {}
  void SelectKind(int kind);

  int selected = -1;
  CButton okButton, cancelButton, helpButton;
  std::unique_ptr<CButton[]> radios;

private:
  int Kinds() const { return static_cast<int>(layout.kindIds.size()); }
  void OnKindClicked();

  TLayout layout;
  int shown = -1;
  CStatic kindLabel;
  CStatic placeholder;
};

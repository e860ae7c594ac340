#pragma once
// The owner of a flaggable object: nobody or one of the eight players.
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

#include <array>

class TFlaggableObject;

// The group box, the no-owner radio and the eight player radios that the
// flaggable and garrison dialogs share; `choice` is 0 (none) or player + 1.
struct TOwnerRadios {
  enum : int { IdGroup = 1639, IdNone = 1207, IdPlayer0 = 1336 };
  // The caller lays out `group`, which holds the radios.
  void Create(CDialog& dialog);
  // The group text, the no-owner text and the player format (player number, colour name).
  void SetTexts(const char* group, const char* none, const char* playerFormat);

  CButton group, none;
  std::array<CButton, 8> players;
};

class TFlaggablePropsDlg : public TObjectEditDlg {
public:
  static constexpr unsigned TemplateId = 207;

  TFlaggablePropsDlg(CWnd* parent, TFlaggableObject* object);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

protected:
  void CreateControls() override;

private:
  TFlaggableObject* object;
  int choice = 0;
  TOwnerRadios radios;
};

/*
 * Lets the user edit two settings through a slider and an autosave box with a minutes field.
 * OnInitDialog copies the current settings into the public fields and from there into the
 * controls; OnOK reads the controls back into the same fields. The settings object is only read
 * here, so the caller has to take over the fields after OK. Zero minutes stands for autosave
 * switched off.
 */
#include "Editor/OptionsDlg.h"

#include "Editor/EditorSettings.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/TableText.h"
#include "platform/ui/ControlsBetween.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

TOptionsDlg::TOptionsDlg(CWnd* parent) : CDialog(304, parent) {
  MapNotify(IdAutosave, BN_CLICKED, [this] { OnAutosaveClicked(); });
  MapNotify(IdMinutes, EN_KILLFOCUS, [this] { OnMinutesKillFocus(); });
}

void TOptionsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());

  frequencyGroup.Create(this, IdFrequencyGroup, "", BS_GROUPBOX | WS_VISIBLE);
  rareLabel.Create(this, IdFrequencyRare);
  oftenLabel.Create(this, IdFrequencyOften);
  frequency.Create(this, IdFrequency);
  applyNowBox.Create(this, IdApplyNow, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  auto* frequencyBox = new QVBoxLayout(frequencyGroup.GroupBox());
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addWidget(rareLabel.GetWidget());
  sliderRow->addWidget(frequency.GetWidget(), 1);
  sliderRow->addWidget(oftenLabel.GetWidget());
  frequencyBox->addLayout(sliderRow);
  frequencyBox->addWidget(applyNowBox.GetWidget());
  layout->addWidget(frequencyGroup.GetWidget());

  autosaveGroup.Create(this, IdAutosaveGroup, "", BS_GROUPBOX | WS_VISIBLE);
  // EnableAutosaveControls finds its controls by their place between this box and the OK button,
  // so a control added in that stretch is switched together with the minutes.
  autosave.Create(this, IdAutosave, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  everyLabel.Create(this, IdEvery);
  minutes.Create(this, IdMinutes, WS_VISIBLE | ES_NUMBER | WS_TABSTOP);
  minutesSpin.Create(this, IdMinutesSpin);
  minutesSpin.SetBuddy(&minutes);
  unitLabel.Create(this, IdMinutesUnit);
  auto* autosaveBox = new QVBoxLayout(autosaveGroup.GroupBox());
  autosaveBox->addWidget(autosave.GetWidget());
  auto* minutesRow = new QHBoxLayout;
  minutesRow->addWidget(everyLabel.GetWidget());
  minutesRow->addWidget(minutes.GetWidget());
  minutesRow->addWidget(minutesSpin.GetWidget());
  minutesRow->addWidget(unitLabel.GetWidget());
  minutesRow->addStretch();
  autosaveBox->addLayout(minutesRow);
  layout->addWidget(autosaveGroup.GetWidget());

  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Row<185>.c_str());
}

// Only the apply-now box goes through the data exchange; OnInitDialog and OnOK copy the other two
// values by hand.
void TOptionsDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IdApplyNow, applyNow); }

bool TOptionsDlg::OnInitDialog() {
  okButton.SetWindowText(EditorText::Row<157>.c_str());
  cancelButton.SetWindowText(EditorText::Row<158>.c_str());
  helpButton.SetWindowText(EditorText::Row<159>.c_str());
  frequencyGroup.SetWindowText(EditorText::Row<539>.c_str());
  rareLabel.SetWindowText(EditorText::Row<540>.c_str());
  oftenLabel.SetWindowText(EditorText::Row<541>.c_str());
  applyNowBox.SetWindowText(EditorText::Row<542>.c_str());
  autosaveGroup.SetWindowText(EditorText::Row<543>.c_str());
  autosave.SetWindowText(EditorText::Row<544>.c_str());
  everyLabel.SetWindowText(EditorText::Row<545>.c_str());
  unitLabel.SetWindowText(EditorText::Row<546>.c_str());

  const TEditorSettings& s = EditorSettings();
  autosaveMinutes = static_cast<int>(s.autosave);
  // Set before the base call, which in MFC's manner runs the exchange and puts the field into the
  // box; it thus starts clear each time.
  applyNow = 0;
  specialTileFrequency = static_cast<int>(s.specialTileFreq);
  CDialog::OnInitDialog();

  minutes.LimitText(2);
  minutesSpin.SetRange32(1, 60);
  if (autosaveMinutes > 0) {
    autosave.SetCheck(BST_CHECKED);
    minutes.SetWindowText(std::to_string(autosaveMinutes));
  } else {
    autosave.SetCheck(BST_UNCHECKED);
    EnableAutosaveControls(false);
  }
  frequency.SetRange(0, 8);
  frequency.SetPos(specialTileFrequency);
  return true;
}

// Every control after the autosave box, up to the OK button.
void TOptionsDlg::EnableAutosaveControls(bool enable) {
  for (CWnd* control : ControlsBetween(*this, IdAutosave, IDOK))
    control->EnableWindow(enable);
}

// The number written here is a starting value when the box is ticked and mere display when it is
// not. OnOK looks at the box first, because ReadMinutes would turn the 0 into 1.
void TOptionsDlg::OnAutosaveClicked() {
  bool on = autosave.GetCheck() == BST_CHECKED;
  EnableAutosaveControls(on);
  minutes.SetWindowText(on ? "5" : "0");
}

int TOptionsDlg::ReadMinutes() const { return std::clamp(CellToInt(minutes.GetWindowText()), 1, 60); }

// Corrects the field once the user leaves it, not while typing. Only a number changed by the
// limits is rewritten: 75 becomes 60, while 30 stays as typed.
void TOptionsDlg::OnMinutesKillFocus() {
  std::string text = minutes.GetWindowText();
  int value = ReadMinutes();
  if (value != CellToInt(text))
    minutes.SetWindowText(std::to_string(value));
}

// The minutes are limited again here, as the dialog may be confirmed while the field still has the
// focus. A failed exchange leaves the dialog open.
void TOptionsDlg::OnOK() {
  if (!UpdateData(true))
    return;
  autosaveMinutes = autosave.GetCheck() == BST_CHECKED ? ReadMinutes() : 0;
  specialTileFrequency = frequency.GetPos();
  EndDialog(IDOK);
}

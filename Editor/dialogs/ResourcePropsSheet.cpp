/*
 * Edits a resource pile's amount next to the name and message handled by the treasure page. An
 * amount of 0 stands for random, and the page turns it into a choice between two radio buttons.
 * OnInitDialog loads the amount, OnOK reads it back and notes whether anything changed, and
 * WriteBack stores it in the target object.
 */
#include "Editor/dialogs/ResourcePropsSheet.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/MapObjects.h"

#include <QGridLayout>
#include <QHBoxLayout>

TResourcePropsGeneralPage::TResourcePropsGeneralPage(const TGameResource* resource, int formatIndex)
    : TTreasurePropsGeneralPage(TemplateId, resource, formatIndex), resource(resource), amount(resource->GetAmount()) {
  // Leaving the edit or clicking either radio button is passed to field, which is given both the
  // edit and the buttons.
  MapNotify(IdAmount, EN_KILLFOCUS, [this] { field.OnKillFocus(); });
  MapNotify(IdRandom, BN_CLICKED, [this] { field.OnChoice(GroupChoice()); });
  MapNotify(IdGiven, BN_CLICKED, [this] { field.OnChoice(GroupChoice()); });
}

void TResourcePropsGeneralPage::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  AddNameLine(grid, 0);
  amountGroup.Create(this, IdAmountGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inGroup = new QGridLayout(amountGroup.GetWidget());
  randomRadio.Create(this, IdRandom, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  givenRadio.Create(this, IdGiven, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  amountEdit.Create(this, IdAmount, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(this, IdSpin);
  spin.SetBuddy(&amountEdit);
  amountNote.Create(this, IdAmountNote);
  inGroup->addWidget(randomRadio.GetWidget(), 0, 0);
  inGroup->addWidget(givenRadio.GetWidget(), 1, 0);
  auto* amountRow = new QHBoxLayout;
  amountRow->addWidget(amountEdit.GetWidget());
  amountRow->addWidget(spin.GetWidget());
  inGroup->addLayout(amountRow, 1, 1);
  inGroup->addWidget(amountNote.GetWidget(), 2, 0, 1, 2);
  grid->addWidget(amountGroup.GetWidget(), 1, 0, 1, 2);
  AddMessage(grid, 2, true);
}

// The group starts at IdRandom, so choice is 0 for random and 1 for given.
void TResourcePropsGeneralPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdRandom, choice); }

bool TResourcePropsGeneralPage::OnInitDialog() {
  nameLabel.SetWindowText(EditorText::Entry<34, 0>.c_str());
  amountGroup.SetWindowText(EditorText::Entry<34, 1>.c_str());
  randomRadio.SetWindowText(EditorText::Entry<34, 2>.c_str());
  givenRadio.SetWindowText(EditorText::Entry<34, 3>.c_str());
  amountNote.SetWindowText(EditorText::Entry<34, 4>.c_str());
  messageLabel.SetWindowText(EditorText::Entry<34, 5>.c_str());
  note.SetWindowText(EditorText::Entry<34, 6>.c_str());
  name.SetWindowText(treasure->GetTypeName());
  ClearModified();
  LoadMessage();
  amount = resource->GetAmount();
  // Must be set before the base OnInitDialog, which transfers choice to the radio buttons. An
  // amount of 0 selects random, 500 selects given.
  choice = amount != 0 ? 1 : 0;
  CPropertyPage::OnInitDialog();
  ShowMessage();
  field.Show(amount, MaxDigits, SpinMax);
  return true;
}

void TResourcePropsGeneralPage::OnOK() {
  // Read into a local first: placed inside the || below, the message could be skipped once the
  // amount differed.
  const bool messageDiffers = ReadMessage();
  amount = field.Read();
  NoteChange(messageDiffers || amount != resource->GetAmount());
}

// The base stores the shared treasure data first. A target that is not a resource gets that part
// only.
void TResourcePropsGeneralPage::WriteBack(TTreasure& target) const {
  TTreasurePropsGeneralPage::WriteBack(target);
  if (auto* r = dynamic_cast<TGameResource*>(&target))
    r->SetAmount(amount);
}

TResourcePropsSheet::TResourcePropsSheet(CWnd* parent, TGameResource* resource, int formatIndex)
    : TTreasurePropsSheet(79, parent, resource) {
  // The sheet owns the page, and general is kept as a typed pointer to it.
  general = &AddOwnedPage<TResourcePropsGeneralPage>(resource, formatIndex);
  SetGeneralPage(*general);
  AddGuardiansPage(formatIndex, 284);
}

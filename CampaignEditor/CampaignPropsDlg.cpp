/*
 * Builds and runs the two dialogs on a whole campaign, one for a new campaign and one for the
 * properties of an existing one. In both, CreateControls makes the controls and their layout with
 * empty texts, OnInitDialog fills in texts and values, and OnOK reads the controls back into
 * members. The new campaign dialog leaves its result to the getters, while
 * TCampaignPropsDlg::DoModal writes to the document itself once the dialog has closed with a
 * change. Editions count from 1 and radio indices from 0, so the code converts by one, and radio
 * -1 matches edition 0, with neither button checked.
 */
#include "CampaignEditor/CampaignPropsDlg.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/CampaignTypes.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "platform/ui/Document.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>


namespace {

// Types 14 to 20 belong to the third edition only.
constexpr int LastFirstEditionType = 13;

// The stretch comes first and takes up the spare width, which pushes the buttons to the right
// edge.
void AddButtonRow(QVBoxLayout* layout, std::initializer_list<CButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (CButton* b : buttons)
    row->addWidget(b->GetWidget());
  layout->addLayout(row);
}

// The captions stay empty here; SetCampaignButtonTexts supplies them in each dialog's
// OnInitDialog.
void CreateButtons(CDialog* dialog, CButton& ok, CButton& cancel, CButton& help) {
  ok.Create(dialog, IDOK, "", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  cancel.Create(dialog, IDCANCEL, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  help.Create(dialog, IDHELP, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
}

// WS_GROUP on the first button alone puts both radio buttons into one group, so checking one
// clears the other. The returned widget is the box, ready for the caller's layout.
QWidget* EditionBox(CDialog* dialog, CButton& group, CButton& first, CButton& second, int idGroup, int id1, int id2) {
  group.Create(dialog, idGroup, "", BS_GROUPBOX | WS_VISIBLE);
  first.Create(dialog, id1, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  second.Create(dialog, id2, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  auto* inner = new QVBoxLayout(group.GroupBox());
  inner->addWidget(first.GetWidget());
  inner->addWidget(second.GetWidget());
  return group.GetWidget();
}

// Gives 0 or 1 for the checked button and -1 when neither is checked, which callers turn into
// edition 0.
int ReadRadio(const CButton& first, const CButton& second) {
  return first.GetCheck() == BST_CHECKED ? 0 : second.GetCheck() == BST_CHECKED ? 1 : -1;
}

// Any value other than 0 or 1 clears both buttons, so -1 shows a campaign without a chosen
// edition.
void ShowRadio(CButton& first, CButton& second, int radio) {
  first.SetCheck(radio == 0 ? BST_CHECKED : BST_UNCHECKED);
  second.SetCheck(radio == 1 ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

// ---- New campaign

TNewCampaignDlg::TNewCampaignDlg(CWnd* parent, int edition_, int type_) : CDialog(131, parent), edition(edition_), type(type_) {
  MapNotify(IdEdition1, BN_CLICKED, [this] { OnEditionClicked(); });
  MapNotify(IdEdition2, BN_CLICKED, [this] { OnEditionClicked(); });
  // A double click on a type accepts the dialog just as the OK button does, with the same check
  // for a valid choice.
  MapNotify(IdTypeList, LBN_DBLCLK, [this] { OnOK(); });
}

void TNewCampaignDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  typeLabel.Create(this, IdTypeLabel);
  typeList.Create(this, IdTypeList, WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(typeLabel.GetWidget());
  layout->addWidget(typeList.GetWidget(), 1);
  layout->addWidget(EditionBox(this, editionGroup, edition1, edition2, IdEditionGroup, IdEdition1, IdEdition2));
  CreateButtons(this, okButton, cancelButton, helpButton);
  AddButtonRow(layout, {&okButton, &cancelButton, &helpButton});
  SetWindowText(CampaignText::Text<6, 1>.c_str());
}

// Appends without clearing the list, so callers must pass a range that is not in it yet. Types
// without slots are left out, and each entry carries its type number as item data, because list
// positions need not match type numbers.
void TNewCampaignDlg::FillTypes(int firstType, int lastType) {
  for (int t = firstType; t <= lastType; ++t)
    if (GetCampaignSlotCount(t) > 0)
      AddItem(typeList, GetCampaignTypeInfo(t).name, t);
}

bool TNewCampaignDlg::OnInitDialog() {
  SetCampaignButtonTexts(*this);
  typeLabel.SetWindowText(CampaignText::Text<6, 2>.c_str());
  editionGroup.SetWindowText(CampaignText::Text<6, 3>.c_str());
  edition1.SetWindowText(CampaignText::Text<6, 4>.c_str());
  edition2.SetWindowText(CampaignText::Text<6, 5>.c_str());
  CDialog::OnInitDialog();
  // From here on radio records which range of types the list holds; OnEditionClicked relies on it
  // to know what to add or remove.
  radio = edition - 1;
  ShowRadio(edition1, edition2, radio);
  FillTypes(0, edition == 2 ? CampaignTypeCount : LastFirstEditionType);
  SelectItem(typeList, type);
  return true;
}

// Adjusts the list by the difference instead of refilling it, which keeps the selected type where
// it is still offered.
void TNewCampaignDlg::OnEditionClicked() {
  const int now = ReadRadio(edition1, edition2);
  // A click on the button already checked also arrives here; without this test the later types
  // could be added a second time.
  if (now == radio)
    return;
  const int before = radio;
  radio = now;
  // Coming from -1 counts as well, since the list then holds only the types up to
  // LastFirstEditionType.
  if (now == 1 && before != 1) {
    FillTypes(LastFirstEditionType + 1, CampaignTypeCount);
  } else if (now == 0 && before == 1) {
    // Runs from the end because a deletion moves later entries down: after entry 5 goes, the old
    // entry 6 is at 5 and a forward loop would skip it.
    for (int i = typeList.GetCount() - 1; i >= 0; --i)
      if (ItemData(typeList, i) > LastFirstEditionType)
        typeList.DeleteString(i);
    // The selected type may have been among those removed; the first entry then takes its place.
    if (typeList.GetCurSel() < 0)
      typeList.SetCurSel(0);
  }
}

void TNewCampaignDlg::OnOK() {
  radio = ReadRadio(edition1, edition2);
  // The fallback 0 stands for no selection and is refused below, which leaves the dialog open.
  const int chosen = SelectedData(typeList, 0);
  // Without a type there is no campaign to make.
  if (chosen <= 0)
    return;
  // The results are stored only on acceptance, so after a cancel the getters still return the
  // values given to the constructor.
  edition = radio + 1;
  type = chosen;
  EndDialog(IDOK);
}

// ---- Campaign properties

TCampaignPropsDlg::TCampaignPropsDlg(CView* parent, TCampaignDoc& doc_)
    : CDialog(130, parent), doc(doc_) {
  MapNotify(IdEdition1, BN_CLICKED, [this] { EnableMusic(); });
  MapNotify(IdEdition2, BN_CLICKED, [this] { EnableMusic(); });
}

// Called once on opening and again on each edition click: with neither button checked the list is
// disabled, and choosing an edition enables it at once.
void TCampaignPropsDlg::EnableMusic() {
  // A version-3 file keeps no music: it is chosen only with a later edition.
  music.EnableWindow(ReadRadio(edition1, edition2) >= 0);
}

void TCampaignPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  typeLabel.Create(this, IdTypeLabel);
  typeName.Create(this, IdTypeName);
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  descriptionLabel.Create(this, IdDescriptionLabel);
  descriptionEdit.Create(this, IdDescription, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  optionFlag.Create(this, IdOptionFlag, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  musicLabel.Create(this, IdMusicLabel);
  music.Create(this, IdMusic, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  grid->addWidget(typeLabel.GetWidget(), 0, 0);
  grid->addWidget(typeName.GetWidget(), 0, 1);
  grid->addWidget(nameLabel.GetWidget(), 1, 0);
  grid->addWidget(nameEdit.GetWidget(), 1, 1);
  grid->addWidget(descriptionLabel.GetWidget(), 2, 0, Qt::AlignTop);
  grid->addWidget(descriptionEdit.GetWidget(), 2, 1);
  grid->addWidget(optionFlag.GetWidget(), 3, 1);
  grid->addWidget(musicLabel.GetWidget(), 4, 0);
  grid->addWidget(music.GetWidget(), 4, 1);
  layout->addLayout(grid, 1);
  layout->addWidget(EditionBox(this, editionGroup, edition1, edition2, IdEditionGroup, IdEdition1, IdEdition2));
  CreateButtons(this, okButton, cancelButton, helpButton);
  AddButtonRow(layout, {&okButton, &cancelButton, &helpButton});
  SetWindowText(CampaignText::Text<2, 1>.c_str());
}

bool TCampaignPropsDlg::OnInitDialog() {
  using namespace CampaignText;
  SetCampaignButtonTexts(*this);
  for (auto [id, text] : {std::pair{IdTypeLabel, Text<2, 2>}, std::pair{IdNameLabel, Text<2, 3>},
                          std::pair{IdDescriptionLabel, Text<2, 4>}, std::pair{IdOptionFlag, Text<2, 5>},
                          std::pair{IdMusicLabel, Text<2, 6>}, std::pair{IdEditionGroup, Text<2, 7>},
                          std::pair{IdEdition1, Text<2, 8>}, std::pair{IdEdition2, Text<2, 9>}})
    GetDlgItem(id)->SetWindowText(text.c_str());
  CDialog::OnInitDialog();
  // Cleared on every opening, so IsChanged() is false after a cancel even if an earlier run of the
  // same dialog made a change.
  changed = false;
  const TCampaign& campaign = *doc.GetCampaign();
  edition = doc.GetEditionIndex();
  radio = edition - 1;
  ShowRadio(edition1, edition2, radio);
  // An edition is never lowered.
  if (edition == 2)
    edition1.EnableWindow(false);
  typeName.SetWindowText(GetCampaignTypeInfo(campaign.GetType()).name);
  // The limits only stop typing: a name read from a file may be longer.
  nameEdit.LimitText(int(CampaignNameLimit));
  nameEdit.SetWindowText(campaign.GetName());
  descriptionEdit.LimitText(int(CampaignDescriptionLimit));
  descriptionEdit.SetWindowText(ToEditLineBreaks(campaign.GetDescription()));
  // Each entry's data is its index in CampaignMusic, the same number that the campaign stores as
  // its music.
  const int offered = OfferedMusicCount(edition);
  for (int i = 0; i < offered; ++i)
    AddItem(music, CampaignMusic[std::size_t(i)].name, i);
  SelectItem(music, campaign.GetMusic());
  EnableMusic();
  optionFlag.SetCheck(campaign.GetOptionFlag() ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// Only collects the values and compares them; the document stays untouched until DoModal applies
// them.
void TCampaignPropsDlg::OnOK() {
  const TCampaign& campaign = *doc.GetCampaign();
  radio = ReadRadio(edition1, edition2);
  edition = radio + 1;
  name = nameEdit.GetWindowText();
  // Converted back before the comparison below, so that the edit control's own form of line breaks
  // does not count as a change.
  description = FromEditLineBreaks(descriptionEdit.GetWindowText());
  flag = optionFlag.GetCheck() == BST_CHECKED ? 1 : 0;
  // Without a selection the music stays: -1 is no entry of the list.
  musicIndex = SelectedData(music, campaign.GetMusic());
  // The edition counts only when raised: with the document at 1, choosing 2 is a change, while
  // keeping 1 is not.
  changed = edition > doc.GetEditionIndex() || name != campaign.GetName() || description != campaign.GetDescription() ||
            flag != campaign.GetOptionFlag() || musicIndex != campaign.GetMusic();
  EndDialog(IDOK);
}

int TCampaignPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // OK without any difference ends here, so the document is not marked as modified and no view is
  // redrawn.
  if (result != IDOK || !changed)
    return result;
  // Guarded so that a change to the name alone, say, does not set the edition again.
  if (edition > doc.GetEditionIndex())
    doc.SetEditionIndex(edition);
  TCampaign& campaign = *doc.GetCampaign();
  campaign.SetName(name);
  campaign.SetDescription(description);
  campaign.SetOptionFlag(flag);
  campaign.SetMusic(musicIndex);
  doc.SetModifiedFlag(true);
  // Comes after all the setters so that the views redraw from the finished state; the null sender
  // means that no view is left out.
  doc.UpdateAllViews(nullptr);
  return result;
}

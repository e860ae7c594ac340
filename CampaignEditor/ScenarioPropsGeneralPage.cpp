/*
 * Edits one campaign slot on a dialog page: its map, region colour, prerequisites, choice and
 * text. Two campaigns are in play: copy takes the edits, and the one in doc is the original to
 * compare with. Map and prerequisite changes are made at once, the map through the sheet, while
 * colour, choice and text stay in the controls until OnOK. The controls have two states, with and
 * without a map, which OnInitDialog sets and OnChoose and OnRemove switch.
 */
#include "CampaignEditor/ScenarioPropsGeneralPage.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The position is the choice value: OnInitDialog stores it as the entry's data, and OnOK writes
// that number back to the scenario.
constexpr TTextRef ChoiceTexts[ScenarioChoiceCount] = {CampaignText::Text<1, 26>, CampaignText::Text<1, 27>,
                                                       CampaignText::Text<1, 28>, CampaignText::Text<1, 29>,
                                                       CampaignText::Text<1, 30>};

} // namespace

TScenarioPropsGeneralPage::TScenarioPropsGeneralPage(TScenarioPropsParentSheet& sheet_, TCampaignDoc& doc_,
                                                     TCampaign& copy_, int slot_)
    : TPropsPage(133, CampaignText::Text<8, 1>.c_str()), sheet(sheet_), doc(doc_), copy(copy_), slot(slot_) {
  MapNotify(IdChoose, BN_CLICKED, [this] { OnChoose(); });
  MapNotify(IdReplace, BN_CLICKED, [this] { OnReplace(); });
  MapNotify(IdSave, BN_CLICKED, [this] { OnSave(); });
  MapNotify(IdRemove, BN_CLICKED, [this] { OnRemove(); });
  // The entry whose box changed: a click on a box does not select its entry.
  MapNotify(IdPrerequisites, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnPrerequisiteChanged(info.item); });
}

void TScenarioPropsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i)
    labels[i].Create(this, LabelIds[i]);
  regionText.Create(this, IdRegion);
  titleText.Create(this, IdTitle);
  fileNameText.Create(this, IdFileName);
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  chooseButton.Create(this, IdChoose, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  replaceButton.Create(this, IdReplace, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  saveButton.Create(this, IdSave, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  colourList.Create(this, IdColour, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  choiceList.Create(this, IdChoice, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  prerequisites.Create(this, IdPrerequisites, WS_VISIBLE | WS_TABSTOP);
  textEdit.Create(this, IdText, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);

  // Each label stands by what its text names: labels 1, 2 the map's title and file,
  // 3 the colour, 4 the choice and 5 the required scenarios.
  grid->addWidget(labels[0].GetWidget(), 0, 0);
  grid->addWidget(regionText.GetWidget(), 0, 1);
  grid->addWidget(labels[3].GetWidget(), 1, 0);
  grid->addWidget(colourList.GetWidget(), 1, 1);
  layout->addLayout(grid);
  // The controls were created with the page as parent. Qt moves widgets added to this layout under
  // the group box, so they appear inside it.
  auto* mapBox = new QGridLayout(group.GroupBox());
  mapBox->addWidget(labels[1].GetWidget(), 0, 0);
  mapBox->addWidget(titleText.GetWidget(), 0, 1);
  mapBox->addWidget(labels[2].GetWidget(), 1, 0);
  mapBox->addWidget(fileNameText.GetWidget(), 1, 1);
  // A file's name or a title from another tool may run to hundreds of letters; shown
  // at their full width they would push the sheet, OK and Cancel with it, off the
  // screen. They take the width the page has and are cut at its edge instead.
  for (CStatic* text : {&titleText, &fileNameText})
    text->GetWidget()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* buttons = new QHBoxLayout;
  for (CButton* b : {&chooseButton, &replaceButton, &saveButton, &removeButton})
    buttons->addWidget(b->GetWidget());
  mapBox->addLayout(buttons, 2, 0, 1, 2);
  layout->addWidget(group.GetWidget());
  auto* lower = new QGridLayout;
  lower->addWidget(labels[5].GetWidget(), 0, 0);
  lower->addWidget(prerequisites.GetWidget(), 1, 0);
  lower->addWidget(labels[4].GetWidget(), 0, 1);
  lower->addWidget(choiceList.GetWidget(), 1, 1, Qt::AlignTop);
  layout->addLayout(lower);
  layout->addWidget(textEdit.GetWidget(), 1);
}

bool TScenarioPropsGeneralPage::OnInitDialog() {
  using namespace CampaignText;
  constexpr TTextRef labelTexts[6] = {Text<8, 2>, Text<8, 3>, Text<8, 4>, Text<8, 10>, Text<8, 11>, Text<8, 12>};
  for (int i = 0; i < 6; ++i)
    labels[i].SetWindowText(labelTexts[i].c_str());
  group.SetWindowText(Text<8, 5>.c_str());
  chooseButton.SetWindowText(Text<8, 6>.c_str());
  replaceButton.SetWindowText(Text<8, 7>.c_str());
  saveButton.SetWindowText(Text<8, 8>.c_str());
  removeButton.SetWindowText(Text<8, 9>.c_str());
  TPropsPage::OnInitDialog();
  ClearModified();
  mapChanged = false;

  for (int colour = 0; colour < CampaignPlayerCount; ++colour)
    AddItem(colourList, PlayerColorNames[std::size_t(colour)], colour);
  SelectItem(colourList, Scenario().GetRegionColour());
  // Filled even without a map, so that OnChoose has entries to select from.
  for (int choice = 0; choice < ScenarioChoiceCount; ++choice)
    AddItem(choiceList, ChoiceTexts[choice].c_str(), choice);
  regionText.SetWindowText(copy.GetRegionName(slot));

  // Without a map only the region colour and the choose button stay usable. The colour belongs to
  // the region, and OnOK stores it in either case.
  if (!Scenario().HasMap()) {
    titleText.SetWindowText(Text<1, 25>.c_str());
    fileNameText.SetWindowText(Text<1, 25>.c_str());
    replaceButton.ShowWindow(SW_HIDE);
    for (CWnd* w : std::initializer_list<CWnd*>{&saveButton, &removeButton, &prerequisites, &choiceList, &textEdit})
      w->EnableWindow(false);
    // Needed on this path too, as OnChoose later enables the box without setting a limit.
    textEdit.LimitText(int(ScenarioTextLimit));
    return true;
  }
  ShowMap();
  chooseButton.ShowWindow(SW_HIDE);
  FillPrerequisites();
  SetPrerequisiteStates();
  SelectItem(choiceList, Scenario().GetChoiceValue());
  textEdit.LimitText(int(ScenarioTextLimit));
  // OnOK applies the reverse conversion before it compares the text with the original.
  textEdit.SetWindowText(ToEditLineBreaks(Scenario().GetText()));
  return true;
}

// Needs a map in the copy, since the pointer is used unchecked.
void TScenarioPropsGeneralPage::ShowMap() {
  const TScenarioMapPtr& map = Scenario().GetMap();
  titleText.SetWindowText(map->GetTitle());
  fileNameText.SetWindowText(map->GetFileName());
}

// Lists the slots that may be required before this one. Slots are skipped, so row and slot numbers
// differ and each row carries its slot as item data. If this is slot 1, slots 0 to 3 have maps and
// slot 2 requires slot 1, the rows are slots 0 and 3, and row 1 stands for slot 3.
void TScenarioPropsGeneralPage::FillPrerequisites() {
  prerequisites.ResetContent();
  for (int k = 0; k < copy.GetSlotCount(); ++k) {
    if (k == slot || !copy.GetScenario(k).HasMap() || copy.IsPrerequisite(k, slot))
      continue;  // no cycle can be made
    const int index = prerequisites.AddString(copy.GetScenario(k).GetMap()->GetTitle() + " - " + copy.GetRegionName(k));
    prerequisites.SetItemData(index, std::uintptr_t(k));
  }
}

// Checks a box for direct and indirect prerequisites alike. If this slot requires 2 and 2 requires
// 1, both are checked, but 1 is disabled because its link runs through 2. A slot that is not
// required at all stays enabled, so that it can be checked.
void TScenarioPropsGeneralPage::SetPrerequisiteStates() {
  for (int i = 0; i < prerequisites.GetCount(); ++i) {
    const int k = ItemData(prerequisites, i);
    const bool direct = copy.IsDirectPrerequisite(slot, k);
    const bool any = copy.IsPrerequisite(slot, k);
    prerequisites.SetCheck(i, any ? BST_CHECKED : BST_UNCHECKED);
    // A prerequisite only through another one cannot be unchecked here.
    if (QListWidgetItem* item = prerequisites.List()->item(i)) {
      // A program change: the list must not report it as the user's check.
      QSignalBlocker quiet(prerequisites.List());
      Qt::ItemFlags flags = item->flags();
      item->setFlags(direct || !any ? flags | Qt::ItemIsEnabled : flags & ~Qt::ItemIsEnabled);
    }
  }
}

void TScenarioPropsGeneralPage::OnPrerequisiteChanged(int index) {
  if (index < 0 || index >= prerequisites.GetCount())
    return;
  const int k = ItemData(prerequisites, index);
  copy.SetPrerequisite(slot, k, prerequisites.GetCheck(index) == BST_CHECKED);
  // Redoes every box, because one link can bring or drop others: unchecking 2 also frees 1 if 2
  // was the only way to it. If 1 was required both directly and through 2, unchecking 1 drops the
  // direct link only, and this pass shows it checked again and disabled.
  SetPrerequisiteStates();
}

std::string TScenarioPropsGeneralPage::AskMapFile(bool open, const std::string& fileName) {
  std::string extension;
  // Comes before the dialog is built because it also fills in extension, which the dialog takes.
  const std::string filter = CampaignFileFilter(CampaignText::Text<1, 31>, extension);
  CFileDialog dialog(open, extension, fileName, filter, this);
  if (dialog.DoModal() != IDOK)
    return {};
  return dialog.GetPathName();
}

// Nothing changes until the file has loaded: an empty path from a cancelled dialog or a failed
// load leaves the old map and mapChanged as they were.
bool TScenarioPropsGeneralPage::TakeMapFile(const std::string& path) {
  if (path.empty())
    return false;
  std::unique_ptr<TGzDeflatedScenarioMap> map = doc.LoadScenarioMapFromFile(path);
  if (!map)
    return false;
  // Set for every map taken, even the same file again, so OnOK reports a change without comparing
  // maps.
  mapChanged = true;
  sheet.ReplaceScenarioMap(std::move(map));
  // Reads the map back from the copy, so the sheet must have taken it first.
  ShowMap();
  return true;
}

void TScenarioPropsGeneralPage::OnChoose() {
  if (!TakeMapFile(AskMapFile(true, {})))
    return;
  chooseButton.ShowWindow(SW_HIDE);
  replaceButton.ShowWindow(SW_SHOW);
  for (CWnd* w : std::initializer_list<CWnd*>{&saveButton, &removeButton, &prerequisites, &choiceList, &textEdit})
    w->EnableWindow(true);
  // The list has been empty while the slot had no map, since OnInitDialog or since OnRemove.
  FillPrerequisites();
  SetPrerequisiteStates();
  // This only selects the entry; OnOK carries it into the scenario.
  SelectItem(choiceList, DefaultScenarioChoice);
}

// The button is shown only while the slot has a map, which the unchecked GetMap() relies on. The
// result can be ignored: after a failed load nothing has changed, and after a good one TakeMapFile
// has shown the new title and file name. The prerequisite rows name other slots and need no
// refill.
void TScenarioPropsGeneralPage::OnReplace() {
  TakeMapFile(AskMapFile(true, Scenario().GetMap()->GetFileName()));
}

// Writes out the copy's map, so a map just chosen on this page can be saved before the sheet is
// accepted.
void TScenarioPropsGeneralPage::OnSave() {
  const TScenarioMapPtr& map = Scenario().GetMap();
  if (!map)
    return;
  const std::string path = AskMapFile(false, map->GetFileName());
  if (!path.empty())
    doc.SaveScenarioMapToFile(*map, path);
}

// Brings the page to the state that OnInitDialog gives a slot without a map, and also empties the
// controls that still show the old scenario.
void TScenarioPropsGeneralPage::OnRemove() {
  mapChanged = true;
  sheet.RemoveScenarioMap();
  titleText.SetWindowText(CampaignText::Text<1, 25>.c_str());
  fileNameText.SetWindowText(CampaignText::Text<1, 25>.c_str());
  replaceButton.ShowWindow(SW_HIDE);
  chooseButton.ShowWindow(SW_SHOW);
  saveButton.EnableWindow(false);
  removeButton.EnableWindow(false);
  prerequisites.ResetContent();
  prerequisites.EnableWindow(false);
  choiceList.SetCurSel(-1);
  choiceList.EnableWindow(false);
  textEdit.SetWindowText("");
  textEdit.LimitText(int(ScenarioTextLimit));
  textEdit.EnableWindow(false);
}

void TScenarioPropsGeneralPage::OnOK() {
  TCampaignScenario& scenario = copy.GetScenarioForWriting(slot);
  // The present colour is the fallback when the list has no selection.
  const int colour = SelectedData(colourList, scenario.GetRegionColour());
  scenario.SetRegionColour(colour);
  const bool hasMap = scenario.HasMap();
  if (hasMap) {
    scenario.SetChoiceValue(SelectedData(choiceList, scenario.GetChoiceValue()));
    scenario.SetText(FromEditLineBreaks(textEdit.GetWindowText()));
  }
  const TCampaignScenario& original = doc.GetCampaign()->GetScenario(slot);
  // Compares with the document, not with what the controls showed before, so a colour changed and
  // then put back is no change.
  bool differs = mapChanged || colour != original.GetRegionColour();
  if (!differs && hasMap) {
    const TCampaignScenario& now = copy.GetScenario(slot);
    differs = now.GetChoiceValue() != original.GetChoiceValue() || now.GetText() != original.GetText();
    // Direct links are enough here: an indirect one comes from the links of other slots, which
    // this page does not edit. The loop ends at the first difference.
    for (int k = 0; !differs && k < copy.GetSlotCount(); ++k)
      if (k != slot)
        differs = copy.IsDirectPrerequisite(slot, k) != doc.GetCampaign()->IsDirectPrerequisite(slot, k);
  }
  NoteChange(differs);
}

/*
 * Edits the map's basic properties in two stages. OnInitDialog loads the copy into fields and
 * controls, and OnOK writes the simple values back but leaves the edition and the underground as
 * pending choices, marked by the applied flag. ApplyEditionAndLevels then carries those out, and
 * fills a new underground through TTerrainPlacementMapAdapter, which presents one map level as a
 * grid. Change detection compares the copy with the source, except for the pending choices, which
 * are judged from the fields.
 */
#include "Editor/dialogs/MapSpecsGeneralPage.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

void TTerrainPlacementMapAdapter::SetTile(TGridPoint point, const TTerrainTile& tile) {
  // Level index 1 is the underground and 0 the surface; the flag is turned into that index in each
  // accessor.
  TMapTile& target = map->GetMutableLevel(level ? 1 : 0).GetMutableTile(point.x, point.y);
  target.SetTerrain(tile.terrain);
  target.SetTerrainFrame(tile.frame);
  // Mirror bit 0 carries flipH and bit 1 flipV. GetTile reads them in the same order, so a tile
  // read and written back is unchanged.
  target.SetMirrored(0, tile.flipH != 0);
  target.SetMirrored(1, tile.flipV != 0);
}

void TTerrainPlacementMapAdapter::SetTileFrame(TGridPoint point, int frame) {
  // Leaves the terrain and the mirror bits as they are.
  map->GetMutableLevel(level ? 1 : 0).GetMutableTile(point.x, point.y).SetTerrainFrame(frame);
}

// Maps are square, so one size serves as both width and height.
TGridSize TTerrainPlacementMapAdapter::GetSize() const { return {map->GetSize(), map->GetSize()}; }

TTerrainTile TTerrainPlacementMapAdapter::GetTile(TGridPoint point) const {
  const TMapTile& tile = map->GetLevel(level ? 1 : 0).GetTile(point.x, point.y);
  TTerrainTile result;
  result.terrain = tile.GetTerrain();
  result.frame = tile.GetTerrainFrame();
  result.flipH = tile.IsMirrored(0) ? 1 : 0;
  result.flipV = tile.IsMirrored(1) ? 1 : 0;
  return result;
}

int TTerrainPlacementMapAdapter::GetTileTerrain(TGridPoint point) const {
  return map->GetLevel(level ? 1 : 0).GetTile(point.x, point.y).GetTerrain();
}

int TTerrainPlacementMapAdapter::GetTileFrame(TGridPoint point) const {
  return map->GetLevel(level ? 1 : 0).GetTile(point.x, point.y).GetTerrainFrame();
}

// Used both when the field loses focus and in OnOK, so the number displayed and the number stored
// follow one rule: "45" stays 45, "0" becomes 1.
int ClampLevelLimit(const std::string& text) { return ParseClamped(text, 1, TMapSpecsGeneralPage::MaxLevelLimit); }

TMapSpecsGeneralPage::TMapSpecsGeneralPage(const TGameMap* source, TGameMap* copy, int specialTileFrequency)
    : TPropsPage(161, GeneralPageTitle()), source(source), copy(copy), specialTileFrequency(specialTileFrequency) {
  MapNotify(IdLimitOn, BN_CLICKED, [this] { OnLimitOnClicked(); });
  MapNotify(IdLimit, EN_KILLFOCUS, [this] { OnLimitKillFocus(); });
}

void TMapSpecsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  descriptionLabel.Create(this, IdDescriptionLabel);
  descriptionEdit.Create(this, IdDescription, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  grid->addWidget(nameLabel.GetWidget(), 0, 0);
  grid->addWidget(nameEdit.GetWidget(), 0, 1);
  grid->addWidget(descriptionLabel.GetWidget(), 1, 0, Qt::AlignTop);
  grid->addWidget(descriptionEdit.GetWidget(), 1, 1);
  layout->addLayout(grid, 1);

  auto* row = new QHBoxLayout;
  difficultyGroup.Create(this, IdDifficultyGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* difficultyBox = new QVBoxLayout(difficultyGroup.GroupBox());
  // The ids are not consecutive, the fifth being far from the first four, so they are listed in
  // order instead of counted up from the first.
  static constexpr int difficultyIds[] = {IdDifficulty0, IdDifficulty1, IdDifficulty2, IdDifficulty3, IdDifficulty4};
  for (int i = 0; i < 5; ++i) {
    // The first button opens the radio group, and DDX_Radio numbers the buttons from it, giving
    // difficulty 0 to 4.
    difficultyButtons[i].Create(this, difficultyIds[i], "",
                                BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    difficultyBox->addWidget(difficultyButtons[i].GetWidget());
  }
  row->addWidget(difficultyGroup.GetWidget());

  auto* right = new QVBoxLayout;
  editionGroup.Create(this, IdEditionGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* editionBox = new QVBoxLayout(editionGroup.GroupBox());
  // A second WS_GROUP starts a new radio group, so choosing an edition does not clear the
  // difficulty.
  edition0.Create(this, IdEdition0, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  edition1.Create(this, IdEdition1, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  edition2.Create(this, IdEdition2, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  for (CButton* b : {&edition0, &edition1, &edition2})
    editionBox->addWidget(b->GetWidget());
  right->addWidget(editionGroup.GetWidget());
  // WS_GROUP here ends the edition radio group before the check boxes.
  twoLevelsBox.Create(this, IdTwoLevels, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  right->addWidget(twoLevelsBox.GetWidget());
  auto* limitRow = new QHBoxLayout;
  limitOn.Create(this, IdLimitOn, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  limitEdit.Create(this, IdLimit, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  limitSpin.Create(this, IdLimitSpin);
  // Ties the up-down control to the edit, so its arrows change the number there.
  limitSpin.SetBuddy(&limitEdit);
  limitRow->addWidget(limitOn.GetWidget());
  limitRow->addWidget(limitEdit.GetWidget());
  limitRow->addWidget(limitSpin.GetWidget());
  right->addLayout(limitRow);
  right->addStretch();
  row->addLayout(right);
  layout->addLayout(row);
}

void TMapSpecsGeneralPage::DoDataExchange(CDataExchange* dx) {
  // The same list serves both directions: UpdateData(true) reads the controls into the fields,
  // UpdateData(false) writes them out. The limit is missing here because it is handled by hand.
  DDX_Radio(dx, IdDifficulty0, difficulty);
  DDX_Text(dx, IdDescription, description);
  DDX_Text(dx, IdName, name);
  DDX_Check(dx, IdTwoLevels, twoLevels);
  DDX_Radio(dx, IdEdition0, edition);
}

bool TMapSpecsGeneralPage::OnInitDialog() {
  difficultyGroup.SetWindowText(EditorText::Entry<23, 0>.c_str());
  static constexpr TTextRef difficultyTexts[] = {EditorText::Entry<23, 1>, EditorText::Entry<23, 2>,
                                                 EditorText::Entry<23, 3>, EditorText::Entry<23, 4>,
                                                 EditorText::Entry<23, 5>};
  for (int i = 0; i < 5; ++i)
    difficultyButtons[i].SetWindowText(difficultyTexts[i].c_str());
  twoLevelsBox.SetWindowText(EditorText::Entry<23, 6>.c_str());
  nameLabel.SetWindowText(EditorText::Entry<23, 7>.c_str());
  descriptionLabel.SetWindowText(EditorText::Entry<23, 8>.c_str());
  limitOn.SetWindowText(EditorText::Entry<23, 9>.c_str());
  editionGroup.SetWindowText(EditorText::Entry<23, 10>.c_str());
  edition0.SetWindowText(EditorText::Entry<23, 11>.c_str());
  edition1.SetWindowText(EditorText::Entry<23, 12>.c_str());
  edition2.SetWindowText(EditorText::Entry<23, 13>.c_str());

  ClearModified();
  // These fields must be loaded before the base call below, which transfers them to the controls.
  edition = copy->GetFormat();
  difficulty = copy->GetDifficulty();
  twoLevels = copy->HasUnderground() ? 1 : 0;
  name = copy->GetName();
  // The edit control needs its own form of line breaks; OnOK converts them back before storing.
  description = ToEditLineBreaks(copy->GetDescription());
  CPropertyPage::OnInitDialog();

  // An edition can be raised here, never lowered.
  edition0.EnableWindow(edition < 1);
  // On a map of edition 1 just the first button is off. On edition 2 both lower ones are, which
  // leaves the current edition as the sole choice.
  edition1.EnableWindow(edition < 2);
  nameEdit.LimitText(MaxName);
  descriptionEdit.LimitText(MaxDescription);
  // Two characters are enough for the highest limit, 99.
  limitEdit.LimitText(2);
  limitSpin.SetRange32(1, MaxLevelLimit);
  // 0 stands for no limit: the box is then unchecked and the number field empty and disabled.
  const int limit = copy->GetHeroLevelLimit();
  limitOn.SetCheck(limit != 0 ? BST_CHECKED : BST_UNCHECKED);
  limitEdit.SetWindowText(limit != 0 ? std::to_string(limit) : std::string());
  limitEdit.EnableWindow(limit != 0);
  limitSpin.EnableWindow(limit != 0);
  // The limit is offered from the second edition on, as the map was loaded.
  if (edition == 0)
    limitOn.EnableWindow(false);
  return true;
}

void TMapSpecsGeneralPage::OnLimitOnClicked() {
  const bool on = limitOn.GetCheck() == BST_CHECKED;
  limitEdit.EnableWindow(on);
  limitSpin.EnableWindow(on);
  // Switching the limit on starts it at the lowest value allowed; switching it off drops the
  // number that was there.
  limitEdit.SetWindowText(on ? "1" : "");
}

void TMapSpecsGeneralPage::OnLimitKillFocus() {
  const std::string text = limitEdit.GetWindowText();
  const int value = ClampLevelLimit(text);
  // Rewrites the field only when the text differs, which also tidies forms such as "07" into "7".
  if (text != std::to_string(value))
    limitEdit.SetWindowText(std::to_string(value));
}

bool TMapSpecsGeneralPage::OnApply() {
  // Asks before an existing underground is given up. The check box is read directly because
  // twoLevels may still hold the value from the last transfer. Answering anything but yes returns
  // false, so the page is not applied; nothing is removed here in either case.
  if (copy->HasUnderground() && twoLevelsBox.GetCheck() != BST_CHECKED) {
    const std::string caption = EditorText::Shared<84>.c_str();
    if (AfxMessageBox(EditorText::Shared<206>.c_str(), MB_YESNO | MB_ICONQUESTION, this, &caption) != IDYES)
      return false;
  }
  return CPropertyPage::OnApply();
}

void TMapSpecsGeneralPage::OnOK() {
  // Brings the fields up to date first; everything below except the level limit is taken from
  // them.
  UpdateData(true);
  // With no button checked the index is -1, and the copy keeps its difficulty.
  if (difficulty >= 0)
    copy->SetDifficulty(difficulty);
  copy->SetName(name);
  copy->SetDescription(FromEditLineBreaks(description));
  // Clamped again because the text may not have been through OnLimitKillFocus. An unchecked box
  // stores 0, whatever the field says.
  copy->SetHeroLevelLimit(limitOn.GetCheck() == BST_CHECKED ? ClampLevelLimit(limitEdit.GetWindowText()) : 0);
  applied = true;
  // The copy still has its old format at this point, so comparing it with the source would miss a
  // raised edition. The underground is compared through twoLevels for the same reason.
  const bool raisesEdition = edition > copy->GetFormat() && edition < MapFormatCount;
  NoteChange(raisesEdition || copy->GetName() != source->GetName() ||
             copy->GetDescription() != source->GetDescription() ||
             copy->GetDifficulty() != source->GetDifficulty() ||
             copy->GetHeroLevelLimit() != source->GetHeroLevelLimit() ||
             (twoLevels != 0) != source->HasUnderground());
}

void TMapSpecsGeneralPage::ApplyEditionAndLevels() {
  // Clears the flag while testing it, so the pending choices are carried out once for each OnOK,
  // and a call without one does nothing.
  if (!std::exchange(applied, false))
    return;
  // A lower or equal edition is ignored, and so is a number outside the known formats.
  if (edition > copy->GetFormat() && edition < MapFormatCount)
    copy->SetFormat(edition);
  // Acts only where the map and the choice disagree; an underground that is kept is neither
  // rebuilt nor refilled.
  if (copy->HasUnderground() && twoLevels == 0) {
    copy->RemoveUnderground();
  } else if (!copy->HasUnderground() && twoLevels != 0) {
    copy->AddUnderground();
    // Made after AddUnderground, since true directs every tile access to level 1, which has to
    // exist by then.
    TTerrainPlacementMapAdapter adapter(copy, true);
    TTerrainPlacementOp op(adapter, TerrainOfNewLevel, static_cast<unsigned>(specialTileFrequency));
    // Covers the whole new level: on a map of size 72 the rectangle starts at 0, 0 and is given 72
    // for both width and height.
    op.PlaceRect(0, 0, copy->GetSize(), copy->GetSize());
  }
}

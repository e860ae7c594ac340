/*
 * Edits the parts of a scenario that need a map: the crossover record of flags, creatures and
 * artifacts, and the prologue and epilogue with movie, music and text. Each page fills its
 * controls from the campaign copy in OnInitDialog; OnOK writes to the copy only where values
 * differ, then compares copy and document to report a change. Refresh brings an open page into
 * line when the map has changed. Prologue and epilogue share a base class and differ in captions,
 * help id and the record they use. Movie stills are cached for the whole program run.
 */
#include "CampaignEditor/ScenarioPropsPages.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/campaign/Bitmap16Bit.h"
#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "foundation/tables/GameTables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <new>

// ---- Common part

TScenarioPropsMapPage::TScenarioPropsMapPage(unsigned templateId, const std::string& title, const TCampaign& document_,
                                             TCampaign& copy_, int slot_, int editionIndex_)
    : TPropsPage(templateId, title), document(document_), copy(copy_), slot(slot_), editionIndex(editionIndex_) {}

// Does nothing before OnInitDialog has run: that method reads the copy's map state itself when the
// page is opened.
void TScenarioPropsMapPage::Refresh() {
  if (initialised)
    EnablePage(CopyScenario().HasMap());
}

void TScenarioPropsMapPage::EnablePage(bool enable) {
  for (CWnd* control : GetControls())
    control->EnableWindow(enable);
  EnableWindow(enable);
}

// ---- Crossover

TScenarioPropsCrossoverPage::TScenarioPropsCrossoverPage(const TCampaign& document_, TCampaign& copy_, int slot_,
                                                         int editionIndex_)
    : TScenarioPropsMapPage(134, CampaignText::Text<7, 1>.c_str(), document_, copy_, slot_, editionIndex_) {
  MapNotify(IdCheckAll, BN_CLICKED, [this] { CheckAllCreatures(true); });
  MapNotify(IdUncheckAll, BN_CLICKED, [this] { CheckAllCreatures(false); });
}

void TScenarioPropsCrossoverPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* flagBox = new QVBoxLayout(group.GroupBox());
  for (int i = 0; i < CrossoverFlagCount; ++i) {
    // The ids run on from IdFlag0: five flags take 1023 to 1027, right up to IdCreatures at 1028,
    // so a sixth would collide with the creature list.
    flags[std::size_t(i)].Create(this, IdFlag0 + i, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    flagBox->addWidget(flags[std::size_t(i)].GetWidget());
  }
  layout->addWidget(group.GetWidget());
  creatureLabel.Create(this, IdCreatureLabel);
  creatures.Create(this, IdCreatures, WS_VISIBLE | WS_TABSTOP | LBS_MULTICOLUMN);
  checkAll.Create(this, IdCheckAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  uncheckAll.Create(this, IdUncheckAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  artifactLabel.Create(this, IdArtifactLabel);
  artifacts.Create(this, IdArtifacts, WS_VISIBLE | WS_TABSTOP | LBS_MULTICOLUMN);
  layout->addWidget(creatureLabel.GetWidget());
  layout->addWidget(creatures.GetWidget(), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(checkAll.GetWidget());
  buttons->addWidget(uncheckAll.GetWidget());
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(artifactLabel.GetWidget());
  layout->addWidget(artifacts.GetWidget(), 1);
}

bool TScenarioPropsCrossoverPage::OnInitDialog() {
  using namespace CampaignText;
  group.SetWindowText(Text<7, 2>.c_str());
  constexpr TTextRef flagTexts[CrossoverFlagCount] = {Text<7, 3>, Text<7, 4>, Text<7, 5>, Text<7, 6>, Text<7, 7>};
  for (int i = 0; i < CrossoverFlagCount; ++i)
    flags[std::size_t(i)].SetWindowText(flagTexts[i].c_str());
  creatureLabel.SetWindowText(Text<7, 8>.c_str());
  checkAll.SetWindowText(Text<7, 9>.c_str());
  uncheckAll.SetWindowText(Text<7, 10>.c_str());
  artifactLabel.SetWindowText(Text<7, 11>.c_str());
  TScenarioPropsMapPage::OnInitDialog();
  ClearModified();
  creatures.SplitIntoColumns(2);
  artifacts.SplitIntoColumns(2);
  // Only the creatures that the campaign's file version keeps: a check on another
  // would be dropped by the next save.
  const int creatureCount = CrossoverCreatureCountOfEdition(editionIndex);
  // The item data is the creature number. Rows and numbers part as soon as an entry is skipped: if
  // creature 4 is the first with a negative level, row 4 holds creature 5. The second bound keeps
  // the index inside the traits table.
  for (int c = 0; c < creatureCount && c < int(CreatureTraits.size()); ++c)
    if (CreatureTraits[std::size_t(c)].level >= 0)
      AddItem(creatures, CreatureTraits[std::size_t(c)].singular, c);
  // Edition index 2 gets the full range, the others the numbers 0 to 128. Artifacts with classBit
  // 1 or a non-zero hidden field get no row.
  const int artifactCount = editionIndex == 2 ? CrossoverArtifactCount : 129;
  for (int a = 0; a < artifactCount; ++a) {
    const TArtifactTraits& traits = ArtifactTraits[std::size_t(a)];
    if (traits.classBit != 1 && traits.hidden == 0)
      AddItem(artifacts, traits.name, a);
  }
  ShowRecord(CopyScenario().GetCrossover());
  if (!CopyScenario().HasMap())
    EnablePage(false);
  // From here on Refresh may touch the controls; OnDestroy clears the flag again.
  initialised = true;
  return true;
}

// Sets or clears every row, so that no check from a record shown earlier remains. The bit to test
// comes from the item data, not from the row number.
void TScenarioPropsCrossoverPage::ShowRecord(const TScenarioCrossover& record) {
  for (int i = 0; i < CrossoverFlagCount; ++i)
    flags[std::size_t(i)].SetCheck(record.flags.test(std::size_t(i)) ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < creatures.GetCount(); ++i)
    creatures.SetCheck(i, record.creatures.test(std::size_t(ItemData(creatures, i))) ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < artifacts.GetCount(); ++i)
    artifacts.SetCheck(i, record.artifacts.test(std::size_t(ItemData(artifacts, i))) ? BST_CHECKED : BST_UNCHECKED);
}

// Builds a new record from the controls alone. Every flag has a box and is written either way,
// while creatures and artifacts are only added for checked rows. An entry without a row thus has
// the value that a new TScenarioCrossover starts with.
TScenarioCrossover TScenarioPropsCrossoverPage::ReadRecord() const {
  TScenarioCrossover record;
  record.flags.reset();
  for (int i = 0; i < CrossoverFlagCount; ++i)
    record.flags.set(std::size_t(i), flags[std::size_t(i)].GetCheck() == BST_CHECKED);
  for (int i = 0; i < creatures.GetCount(); ++i)
    if (creatures.GetCheck(i) == BST_CHECKED)
      record.creatures.set(std::size_t(ItemData(creatures, i)));
  for (int i = 0; i < artifacts.GetCount(); ++i)
    if (artifacts.GetCheck(i) == BST_CHECKED)
      record.artifacts.set(std::size_t(ItemData(artifacts, i)));
  return record;
}

// Changes the boxes only; the copy follows in OnOK.
void TScenarioPropsCrossoverPage::CheckAllCreatures(bool check) {
  for (int i = 0; i < creatures.GetCount(); ++i)
    creatures.SetCheck(i, check ? BST_CHECKED : BST_UNCHECKED);
}

// Shows the copy's record again, which replaces any checks that OnOK has not yet written. The base
// class then enables or disables the page.
void TScenarioPropsCrossoverPage::Refresh() {
  if (initialised)
    ShowRecord(CopyScenario().GetCrossover());
  TScenarioPropsMapPage::Refresh();
}

// Asks for write access only when the record differs, so an untouched page leaves the copy alone.
// The last comparison runs even without a map, so a difference between copy and document counts in
// that case too.
void TScenarioPropsCrossoverPage::OnOK() {
  if (CopyScenario().HasMap()) {
    const TScenarioCrossover record = ReadRecord();
    if (!(record == CopyScenario().GetCrossover()))
      WritableScenario().SetCrossover(record);
  }
  NoteChange(!(CopyScenario().GetCrossover() == DocumentScenario().GetCrossover()));
}

// ---- Prologue and epilogue

namespace {

// In the RGB555 layout that DrawPreview names to QImage, this is 24 of 31 in red, green and blue:
// a light grey.
constexpr std::uint16_t ButtonFace = 0x6318;

// The movie stills, each loaded once in a program run.
std::array<std::unique_ptr<T16bppDIBSection>, CampaignMovieCount>& Stills() {
  static std::array<std::unique_ptr<T16bppDIBSection>, CampaignMovieCount> stills;
  return stills;
}
int loadedStills = 0;

// Loads a still on first use and returns the cached one afterwards. The cache entry is filled only
// when the picture has been drawn completely, so after a failure it stays empty and the next call
// tries again. Entries are not replaced once filled, so the reference stays good while the page
// draws from it.
const T16bppDIBSection& Still(int movie) {
  std::unique_ptr<T16bppDIBSection>& still = Stills().at(std::size_t(movie));
  if (!still) {
    ResourceManager::TResourcePtr<ResourceManager::Bitmap16Bit> picture(
        ResourceManager::AcquireBitmap16(CampaignMovies[std::size_t(movie)].resourceName));
    if (!picture)
      throw TRuntimeError();
    try {
      auto surface = std::make_unique<T16bppDIBSection>(picture->GetWidth(), picture->GetHeight());
      picture->Draw(0, 0, picture->GetWidth(), picture->GetHeight(), surface->GetPixels(), 0, 0, surface->GetWidth(),
                    surface->GetHeight(), surface->GetRowLength(), 0);
      still = std::move(surface);
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
    // Reached only after a successful load, so neither failures nor cached stills are counted.
    ++loadedStills;
  }
  return *still;
}

} // namespace

int TScenarioPropsProloguePageBase::LoadedStillCount() { return loadedStills; }

TScenarioPropsProloguePageBase::TScenarioPropsProloguePageBase(const std::string& title, unsigned helpId,
                                                               const TCampaign& document_, TCampaign& copy_, int slot_,
                                                               int editionIndex_)
    : TScenarioPropsMapPage(135, title, document_, copy_, slot_, editionIndex_) {
  SetHelpID(helpId);
  MapNotify(IdCheck, BN_CLICKED, [this] { OnCheck(); });
  MapNotify(IdMovie, CBN_SELCHANGE, [this] { DrawPreview(); });
}

void TScenarioPropsProloguePageBase::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  check.Create(this, IdCheck, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  for (int i = 0; i < 3; ++i)
    labels[i].Create(this, IdLabel0 + i);
  movies.Create(this, IdMovie, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  previewControl.Create(this, IdPreview);
  previewControl.GetWidget()->setFixedSize(PreviewWidth, PreviewHeight);
  music.Create(this, IdMusic, WS_VISIBLE | WS_TABSTOP);
  textEdit.Create(this, IdText, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  layout->addWidget(check.GetWidget());
  auto* grid = new QGridLayout;
  grid->addWidget(labels[0].GetWidget(), 0, 0);
  grid->addWidget(movies.GetWidget(), 1, 0);
  grid->addWidget(previewControl.GetWidget(), 2, 0);
  grid->addWidget(labels[1].GetWidget(), 0, 1);
  grid->addWidget(music.GetWidget(), 1, 1, 2, 1);
  layout->addLayout(grid);
  layout->addWidget(labels[2].GetWidget());
  layout->addWidget(textEdit.GetWidget(), 1);
}

bool TScenarioPropsProloguePageBase::OnInitDialog() {
  using namespace CampaignText;
  labels[0].SetWindowText(Text<9, 1>.c_str());
  labels[1].SetWindowText(Text<9, 2>.c_str());
  labels[2].SetWindowText(Text<9, 3>.c_str());
  TScenarioPropsMapPage::OnInitDialog();
  ClearModified();
  check.SetWindowText(GetCheckText());
  // The buffer needs its size before the first DrawPreview, which loads no still for a buffer of
  // zero width.
  preview.Resize(PreviewWidth, PreviewHeight);
  // The edition limits what can be picked. A stored movie beyond that limit has no row here, and
  // OnOK keeps its number.
  for (int i = 0; i < OfferedMovieCount(editionIndex); ++i)
    AddItem(movies, CampaignMovies[std::size_t(i)].name, i);
  for (int i = 0; i < OfferedMusicCount(editionIndex); ++i)
    AddItem(music, CampaignMusic[std::size_t(i)].name, i);
  initialised = true;
  // With a map, the check box tells whether the scenario has a record. Without one, EnablePage
  // disables the page and blanks it.
  if (CopyScenario().HasMap()) {
    if (const TScenarioPrologue* record = GetRecord(CopyScenario()))
      ShowRecord(*record);
    else
      ShowNoRecord();
  } else {
    EnablePage(false);
  }
  return true;
}

void TScenarioPropsProloguePageBase::EnablePage(bool enable) {
  // Only a real change of state: a replaced map leaves the page enabled, and what
  // it shows (the stored record or the user's edits) must stay.
  const bool changes = IsWindowEnabled() != enable;
  // Must come after the old state was read, since it changes that state, and before ShowNoRecord.
  // It enables every control, and ShowNoRecord then disables movie, music and text again, so that
  // a page with a newly chosen map offers just the check box.
  TScenarioPropsMapPage::EnablePage(enable);
  // A page freshly enabled after a map was chosen shows no record.
  if (changes)
    ShowNoRecord();
}

void TScenarioPropsProloguePageBase::ShowRecord(const TScenarioPrologue& record) {
  check.SetCheck(BST_CHECKED);
  movies.EnableWindow(true);
  SelectItem(movies, record.movie);
  // Called here so that the picture follows a selection made by the program, without relying on a
  // CBN_SELCHANGE.
  DrawPreview();
  music.EnableWindow(true);
  SelectItem(music, record.music);
  textEdit.EnableWindow(true);
  textEdit.SetWindowText(ToEditLineBreaks(record.text));
}

void TScenarioPropsProloguePageBase::ShowNoRecord() {
  check.SetCheck(BST_UNCHECKED);
  // The buffer is painted here because DrawPreview, finding no movie selected, leaves the pixels
  // alone and only hands them to the label.
  preview.FillRect(0, 0, PreviewWidth, PreviewHeight, ButtonFace);
  movies.SetCurSel(-1);
  movies.EnableWindow(false);
  music.SetCurSel(-1);
  music.EnableWindow(false);
  textEdit.SetWindowText("");
  textEdit.EnableWindow(false);
  DrawPreview();
}

// Checking the box starts from a default record, not the stored one, so clearing and checking it
// again replaces the edits shown before. The copy keeps its stored record until OnOK.
void TScenarioPropsProloguePageBase::OnCheck() {
  if (check.GetCheck() == BST_CHECKED)
    ShowRecord(TScenarioPrologue{});
  else
    ShowNoRecord();
}

void TScenarioPropsProloguePageBase::DrawPreview() {
  const int movie = SelectedData(movies);
  const T16bppDIBSection* still = nullptr;
  if (movie >= 0 && movie < CampaignMovieCount && preview.GetWidth() > 0) {
    try {
      still = &Still(movie);
    } catch (const TAllocationFailure&) {
      // This handler stands first, so that a lack of memory leaves the function instead of being
      // reported as a missing picture.
      throw;
    } catch (const TRuntimeError& failure) {
      // A still the game data lack or hold damaged: reported here, as letting it through
      // would end the editor with the campaign unsaved. The movie stays chosen.
      preview.FillRect(0, 0, PreviewWidth, PreviewHeight, ButtonFace);
      ReportUnbuiltEditor(failure);
    }
  }
  if (still) {
    // Stretched over the whole preview, nearest pixel.
    for (int y = 0; y < preview.GetHeight(); ++y) {
      std::uint16_t* row = preview.GetRow(y);
      // Multiplies before dividing, as the integer division would otherwise drop the fraction. For
      // a still 192 high and a preview 96 high, the last row, 95, reads 95 * 192 / 96 = 190, which
      // is still inside the picture. The columns below are scaled in the same way.
      const int sy = still->GetHeight() > 0 ? y * still->GetHeight() / preview.GetHeight() : 0;
      for (int x = 0; x < preview.GetWidth(); ++x)
        row[x] = still->GetWidth() > 0 ? still->GetRow(sy)[x * still->GetWidth() / preview.GetWidth()] : 0;
    }
  }
  if (QLabel* label = previewControl.Label()) {
    // The QImage only wraps the preview's memory. copy() gives the label's picture its own pixels,
    // so later drawing into the buffer cannot reach it.
    QImage image(reinterpret_cast<const uchar*>(preview.GetPixels()), preview.GetWidth(), preview.GetHeight(),
                 preview.GetRowLength(), QImage::Format_RGB555);
    label->setPixmap(QPixmap::fromImage(image.copy()));
  }
}

// The check box decides whether the copy has a record: checked stores one, unchecked clears it.
// Either write is skipped when it would change nothing, and without a map nothing is written.
void TScenarioPropsProloguePageBase::OnOK() {
  if (CopyScenario().HasMap()) {
    if (check.GetCheck() == BST_CHECKED) {
      const TScenarioPrologue* stored = GetRecord(CopyScenario());
      auto record = std::make_unique<TScenarioPrologue>();
      // A stored movie or music that the edition's lists do not offer is kept.
      record->movie = SelectedData(movies, stored ? stored->movie : 0);
      // If the list offers 0 to 9 and the stored value is 12, no row is selected and 12 is written
      // back. Without a stored record the fallback is 0.
      record->music = SelectedData(music, stored ? stored->music : 0);
      record->text = FromEditLineBreaks(textEdit.GetWindowText());
      if (!stored || !(*stored == *record))
        SetRecord(WritableScenario(), std::move(record));
    } else if (GetRecord(CopyScenario())) {
      ClearRecord(WritableScenario());
    }
  }
  // Both records are looked up afresh, because the writes above may have replaced the one that
  // stored pointed to.
  const TScenarioPrologue* before = GetRecord(DocumentScenario());
  const TScenarioPrologue* after = GetRecord(CopyScenario());
  // A record on one side only is a change, and so are two records that differ. Two missing records
  // count as equal.
  NoteChange((before == nullptr) != (after == nullptr) || (before && after && !(*before == *after)));
}

// The 135 here is the help id. The base class passes its own 135 as the template id, which the
// epilogue page shares although its help id is 152.
TScenarioPropsProloguePage::TScenarioPropsProloguePage(const TCampaign& document_, TCampaign& copy_, int slot_,
                                                       int editionIndex_)
    : TScenarioPropsProloguePageBase(CampaignText::Text<1, 32>.c_str(), 135, document_, copy_, slot_, editionIndex_) {}

// The base class asks for this in OnInitDialog. From its constructor the call could not reach the
// derived class.
std::string TScenarioPropsProloguePage::GetCheckText() const { return CampaignText::Text<1, 33>.c_str(); }

TScenarioPropsEpiloguePage::TScenarioPropsEpiloguePage(const TCampaign& document_, TCampaign& copy_, int slot_,
                                                       int editionIndex_)
    : TScenarioPropsProloguePageBase(CampaignText::Text<1, 34>.c_str(), 152, document_, copy_, slot_, editionIndex_) {}

std::string TScenarioPropsEpiloguePage::GetCheckText() const { return CampaignText::Text<1, 35>.c_str(); }

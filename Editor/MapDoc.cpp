#include "Editor/MapDoc.h"

#include "Editor/MapFileBody.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "Editor/MapDocOps.h"
#include "Editor/EditorIds.h"
#include "platform/core/Folders.h"
#include "platform/core/TickCount.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <array>
#include <utility>

TTheObjectFactory::TTheObjectFactory() { TGameMap::SetObjectFactory(this); }

TTheObjectFactory::~TTheObjectFactory() {
  if (TGameMap::GetObjectFactory() == this)
    TGameMap::SetObjectFactory(nullptr);
}

// The one factory of the program, installed before main runs.
static TTheObjectFactory TheObjectFactory;

namespace {

// The map format indexes 0, 1, 2 as stored in map files.
constexpr std::array<int, 3> FormatCodes = {14, 21, 28};
constexpr int NewestFormatCode = 28;

unsigned autosaveMinutes = 0;
unsigned specialTileFrequency = 4;

TMapDoc::TNewMapDialog& NewMapDialog() {
  static TMapDoc::TNewMapDialog dialog;
  return dialog;
}

} // namespace

TNewMapParameters::TNewMapParameters(const TNewMapParameters& other)
    : format(other.format), sizeIndex(other.sizeIndex), twoLevels(other.twoLevels),
      randomOptions(other.randomOptions ? std::make_unique<TRandomMapOptions>(*other.randomOptions) : nullptr) {}

TNewMapParameters& TNewMapParameters::operator=(const TNewMapParameters& other) {
  if (this != &other) {
    TNewMapParameters copy(other);
    *this = std::move(copy);
  }
  return *this;
}

const TNewMapParameters& DefaultNewMapParameters() {
  static const TNewMapParameters parameters(2, 1, true);
  return parameters;
}

// ---- Construction

TMapDoc::TMapDoc() : newMapParameters(DefaultNewMapParameters()) {
  MapCommands();
  StartAutosave(".ztm");
}

void TMapDoc::MapCommands() {
  MapCommand(EditorCmd::RechooseTerrainVariants, [this] { OnRechooseTerrainVariants(); });
  MapCommand(EditorCmd::ExportTexts, [this] { OnExportTexts(); });
  MapCommand(EditorCmd::ImportTexts, [this] { OnImportTexts(); });
}

TMapDoc::TMapDoc(CSingleDocTemplate* docTemplate) : newMapParameters(DefaultNewMapParameters()) {
  MapCommands();
  std::string extension;
  if (!docTemplate || !docTemplate->GetDocString(extension, CSingleDocTemplate::filterExt))
    extension = ".ztm";
  StartAutosave(extension);
}

TMapDoc::~TMapDoc() {
  StopAutosave();
  undoList.clear();
  map.reset();
}

void TMapDoc::SetMap(const TGameMap& changed) {
  if (map)
    *map = changed;
  else
    map = std::make_unique<TGameMap>(changed);
  // A changed map: leaving must offer to save it, and the undo history follows it.
  SetModifiedFlag(true);
}

void TMapDoc::SetNewMapDialog(TNewMapDialog dialog) { NewMapDialog() = std::move(dialog); }

void TMapDoc::SetAutosaveInterval(unsigned minutes) { autosaveMinutes = minutes; }
unsigned TMapDoc::GetAutosaveInterval() { return autosaveMinutes; }
void TMapDoc::SetSpecialTileFrequency(unsigned frequency) { specialTileFrequency = frequency; }
unsigned TMapDoc::GetSpecialTileFrequency() { return specialTileFrequency; }

// ---- Hints

void TMapDoc::SendHint(int code, std::intptr_t data) {
  TUpdateHint hint{code, data};
  UpdateAllViews(nullptr, reinterpret_cast<std::intptr_t>(&hint), nullptr);
}

void TMapDoc::OnObjectRemoved(bool underground, int index) {
  TObjectRemovedHint removed{underground, index};
  SendHint(TUpdateHint::ObjectRemoved, &removed);
}

void TMapDoc::RepaintTiles(std::uint8_t level, int x, int y, int width, int height) {
  SetModifiedFlag(true);
  TTilesChangedHint tiles{x, y, x + width, y + height, level};
  SendHint(TUpdateHint::TilesChanged, &tiles);
}

void TMapDoc::RepaintObject(std::uint8_t level, int index) {
  if (!map)
    return;
  TRect r = map->GetLevel(level).GetObjectRect(index);
  int size = map->GetSize();
  int left = std::max(r.left, 0), top = std::max(r.top, 0);
  int right = std::min(r.left + r.width, size), bottom = std::min(r.top + r.height, size);
  if (left >= right || top >= bottom)
    return;
  // Only a picture refresh: the map did not change.
  TTilesChangedHint tiles{left, top, right, bottom, level};
  SendHint(TUpdateHint::TilesChanged, &tiles);
}

// ---- Object operations

int TMapDoc::AddObject(std::uint8_t level, TGameMap::TObjectPtr object, int x, int y) {
  TPlacement placed = map->AddObject(level != 0, std::move(object), x, y);
  if (placed.index == 0)
    return 0;
  RepaintTiles(level, placed.rect.left, placed.rect.top, placed.rect.width, placed.rect.height);
  return placed.index;
}

void TMapDoc::RemoveObject(std::uint8_t level, int index) {
  TRect r = map->RemoveObject(level != 0, index);
  RepaintTiles(level, r.left, r.top, r.width, r.height);
}

void TMapDoc::LiftObject(std::uint8_t level, int index) {
  TRect r = map->LiftObject(level != 0, index);
  RepaintTiles(level, r.left, r.top, r.width, r.height);
}

void TMapDoc::DropObject(std::uint8_t level, int x, int y) {
  TRect r = map->DropObject(level != 0, x, y);
  RepaintTiles(level, r.left, r.top, r.width, r.height);
}

// ---- Undo history

void TMapDoc::Checkpoint() {
  if (!map)
    return;
  while (undoList.size() > undoPosition) {
    SendHint(TUpdateHint::UndoDiscarded, undoList.back().changeId);
    undoList.pop_back();
  }
  if (savedPosition >= undoList.size())
    savedPosition = MaxUndoEntries;
  if (undoList.size() == MaxUndoEntries) {
    SendHint(TUpdateHint::UndoDiscarded, undoList.front().changeId);
    undoList.pop_front();
    --undoPosition;
    if (savedPosition == 0)
      savedPosition = MaxUndoEntries;
    else if (savedPosition < MaxUndoEntries)
      --savedPosition;
  }
  // The entry about to be appended is the saved state.
  if (!IsModified())
    savedPosition = undoPosition;
  undoList.push_back({currentChangeId, *map});
  ++undoPosition;
  currentChangeId = ++lastChangeId;
  SendHint(TUpdateHint::CheckpointTaken, currentChangeId);
}

void TMapDoc::SwapWithEntry(TUndoEntry& entry) {
  std::swap(*map, entry.map);
  std::swap(currentChangeId, entry.changeId);
}

// The modified flag follows the undo position: back at the saved state it clears.
void TMapDoc::FollowSavedPosition() {
  if (!IsModified()) {
    savedPosition = undoPosition;
    SetModifiedFlag(true);
  } else if (savedPosition == undoPosition) {
    savedPosition = MaxUndoEntries;
    SetModifiedFlag(false);
  }
}

void TMapDoc::Undo() {
  if (!map || !CanUndo())
    return;
  --undoPosition;
  SwapWithEntry(undoList[undoPosition]);
  FollowSavedPosition();
  SendHint(TUpdateHint::UndoDone, currentChangeId);
}

void TMapDoc::Redo() {
  if (!map || !CanRedo())
    return;
  SwapWithEntry(undoList[undoPosition]);
  FollowSavedPosition();
  ++undoPosition;
  SendHint(TUpdateHint::RedoDone, currentChangeId);
}

// ---- Document life

void TMapDoc::DeleteContents() {
  // A stroke still pending ends on the map it was begun on, before that map goes.
  if (map && IsToolOperationPending()) {
    EndTerrainStroke();
    EndRiverStroke();
    EndRoadStroke();
    EndErase();
  }
  if (map) {
    SendHint(TUpdateHint::MapReset, std::intptr_t{0});
    map.reset();
  }
  undoList.clear();
  undoPosition = 0;
  savedPosition = MaxUndoEntries;
}

bool TMapDoc::SaveModified() {
  bool pending = newMapDialogPending;
  newMapDialogPending = false;
  if (!CDocument::SaveModified())
    return false;
  if (!pending || !NewMapDialog())
    return true;
  TNewMapParameters parameters = DefaultNewMapParameters();
  CFrameWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  if (!NewMapDialog()(frame, parameters))
    return false;
  newMapParameters = parameters;
  // The area under the dialog is drawn before a long map build starts.
  if (frame)
    frame->UpdateWindow();
  return true;
}

bool TMapDoc::AskToReopenAutosaveCopy() {
  // The first map of a document, or the next one after a copy was taken over.
  bool inherited = autosaveOwner.load() && inheritedCopy.exchange(false);
  if (!offerAutosaveReopen && !inherited)
    return false;
  offerAutosaveReopen = false;
  autosaveCopyChosen = autosaveOwner.load() && PathExists(autosavePath) &&
                       AfxMessageBox(EditorText::Row<137>.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
  return autosaveCopyChosen;
}

bool TMapDoc::OnNewDocument() {
  // Asked once per document: a file opened from the command line may have asked already.
  AskToReopenAutosaveCopy();
  if (std::exchange(autosaveCopyChosen, false)) {
    // No path: a file opened before the question must not become the copy's name.
    CDocument::OnNewDocument();
    if (OnOpenDocument(autosavePath)) {
      // The recovered map is nowhere but in the autosave copy, which goes when this
      // editor ends normally: leaving must offer to save it.
      SetModifiedFlag(true);
      // The new map asked for is not made; a failed open later must not make it.
      newMapParameters = DefaultNewMapParameters();
      return true;
    }
    // A copy that could not be read was reported; a new map follows rather than
    // no document at all (at start-up that would end the program).
  }
  CWaitCursor wait;
  if (!CDocument::OnNewDocument())
    return false;
  busy = true;
  autosaveTick = GetTickCount();
  try {
    if (!newMapParameters.randomOptions || !GenerateRandomMap())
      BuildEmptyMap();
  } catch (...) {
    busy = false;
    throw;
  }
  newMapParameters = DefaultNewMapParameters();
  busy = false;
  return true;
}

void TMapDoc::BuildEmptyMap() {
  const TNewMapParameters& p = newMapParameters;
  map = std::make_unique<TGameMap>(this, p.format, p.sizeIndex, p.twoLevels);
  currentChangeId = 0;
  lastChangeId = 1;
  int size = map->GetSize();
  constexpr int Water = 8, Rock = 9;
  _TTerrainPlacementOp(*this, 0, Water, specialTileFrequency).PlaceRect(0, 0, size, size);
  if (map->HasUnderground())
    _TTerrainPlacementOp(*this, 1, Rock, specialTileFrequency).PlaceRect(0, 0, size, size);
}

bool TMapDoc::OnOpenDocument(const std::string& path) {
  if (!CDocument::OnOpenDocument(path))
    return false;
  autosaveTick = GetTickCount();
  return true;
}

bool TMapDoc::OnSaveDocument(const std::string& path) {
  // The save that a new map, an open or leaving asks for waits too while the mouse
  // holds a lifted object or a stroke: the file would lack them.
  if (HasLiftedObject() || IsToolOperationPending())
    return false;
  if (!CDocument::OnSaveDocument(path))
    return false;
  autosaveTick = GetTickCount();
  return true;
}

bool TMapDoc::DoSave(const std::string& path, bool replace) {
  if (!CDocument::DoSave(path, replace))
    return false;
  // Another map opened later must not be copied over this one, nor the file deleted
  // at the end.
  if (IsAutosaveFileTheMapsOwn())
    autosaveFileSavedByUser = true;
  return true;
}

std::unique_ptr<TGameMap> TMapDoc::ReadMap(std::streambuf& buffer) {
  TRawIStream in(&buffer);
  int code = 0;
  in >> code;
  auto found = std::find(FormatCodes.begin(), FormatCodes.end(), code);
  if (found == FormatCodes.end())
    throw TMapDocInvalidFileVersion(code, NewestFormatCode);
  int format = static_cast<int>(found - FormatCodes.begin());
  return ReadMapFileBody(this, format, in, code);
}

void TMapDoc::Serialize(CArchive& archive) {
  if (archive.IsLoading()) {
    try {
      TGzInflateBuf inflate(&archive.GetBuffer());
      map = ReadMap(inflate);
    } catch (const std::exception&) {
      throw TMapDocLoadFailure();
    }
    currentChangeId = 0;
    lastChangeId = 1;
    return;
  }
  if (!map)
    throw TRuntimeError("There is no map to save.");
  TGzDeflateBuf deflate(&archive.GetBuffer(), -1, 0);
  TRawOStream out(&deflate);
  out << FormatCodes.at(static_cast<std::size_t>(map->GetFormat()));
  WriteMapFileBody(*map, out);
  out.Flush();
  // A member that could not be completed must not pass for a saved map.
  deflate.Finish();
  if (archive.GetBuffer().pubsync() != 0)
    throw TRawOStream::TWriteFailure(0);
}

void TMapDoc::ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving) {
  try {
    std::rethrow_exception(failure);
  } catch (const TMapDocInvalidFileVersion& e) {
    AfxMessageBox(FormatCString(EditorText::Row<53>, e.found, e.expected), MB_OK | MB_ICONEXCLAMATION);
  } catch (const TMapDocLoadFailure&) {
    AfxMessageBox(EditorText::Row<54>.c_str(), MB_OK | MB_ICONEXCLAMATION);
  } catch (...) {
    CDocument::ReportSaveLoadException(path, failure, saving);
  }
}

// ---- Template

TMapDocTemplate::TMapDocTemplate(std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : CSingleDocTemplate("\n\n\n\n.ztm\nQuorvaneMapEditor.Document\n", nullptr, std::move(makeFrame),
                         std::move(makeView)) {}

bool TMapDocTemplate::GetDocString(std::string& out, int index) const {
  switch (index) {
  case windowTitle: out = EditorText::Row<2>.c_str(); return !out.empty();
  case filterName: out = EditorText::Row<5>.c_str(); return !out.empty();
  case regFileTypeName: out = EditorText::Row<6>.c_str(); return !out.empty();
  default: return CSingleDocTemplate::GetDocString(out, index);
  }
}

CDocument* TMapDocTemplate::CreateNewDocument() {
  auto* doc = new TMapDoc(this);
  AddDocument(doc);
  return doc;
}

CDocument* TMapDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
  if (!path) {
    if (auto* doc = dynamic_cast<TMapDoc*>(GetOnlyDocument()))
      doc->SetNewMapDialogPending();
  } else if (!GetOnlyDocument() && !CreateNewDocument()) {
    return nullptr;
  }
  // The document is made before the open, so a failed open keeps it for the new map
  // below: dropped, it would delete the autosave copy it owns before offering it.
  CDocument* doc = CSingleDocTemplate::OpenDocumentFile(path, makeVisible);
  if (!doc && path)
    return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
  // A file opened as the document's first map (from the command line) comes with the
  // same offer as a first new map: the copy would be lost at the end of this run.
  auto* mapDoc = dynamic_cast<TMapDoc*>(doc);
  if (path && mapDoc && mapDoc->AskToReopenAutosaveCopy())
    return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
  return doc;
}

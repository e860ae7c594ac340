#pragma once
// The map document: the current map, its file, the undo history, the autosave
// copy, and the change notices to the views.
#include "Editor/GUIGameObject.h"
#include "foundation/RuntimeError.h"
#include "model/GameMap.h"
#include "platform/core/Event.h"
#include "platform/core/Exception.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/Thread.h"
#include "platform/ui/Document.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>

class TRawIStream;
class TRawOStream;

// The document's change notice to its views; a null hint repaints everything.
struct TUpdateHint {
  enum TCode : int {
    TilesChanged = 0,     // data: TTilesChangedHint*
    MapReset = 1,         // the map is about to be deleted
    ObjectRemoved = 2,    // data: TObjectRemovedHint*
    CheckpointTaken = 3,  // data: the new current change id
    UndoDiscarded = 4,    // data: the discarded entry's change id
    UndoDone = 5,         // data: the change id now current
    RedoDone = 6,         // data: the change id now current
  };
  int code = 0;
  std::intptr_t data = 0;
};

struct TTilesChangedHint {
  int left, top, right, bottom;  // right and bottom exclusive
  std::uint8_t level;            // 0 surface, 1 underground
};

struct TObjectRemovedHint {
  bool underground;
  int index;
};

// What the random map generator is asked for (filled by the new-map dialog).
struct TRandomMapOptions {
  int humans = 0;
  int humanTeams = 0;
  int computers = 0;
  int computerTeams = 0;
  int water = 0;
  int monsters = 0;
};

// What the next new map is built from.
struct TNewMapParameters {
  int format = 2;        // map format index 0-2
  int sizeIndex = 1;     // 36, 72, 108, 144 tiles per side
  bool twoLevels = true;
  std::unique_ptr<TRandomMapOptions> randomOptions;  // none: an empty map

  TNewMapParameters() = default;
  TNewMapParameters(int format, int sizeIndex, bool twoLevels) : format(format), sizeIndex(sizeIndex), twoLevels(twoLevels) {}
  TNewMapParameters(const TNewMapParameters& other);
  TNewMapParameters& operator=(const TNewMapParameters& other);
  TNewMapParameters(TNewMapParameters&&) = default;
  TNewMapParameters& operator=(TNewMapParameters&&) = default;
};

// Format 2, 72 tiles per side, two levels, no random options.
const TNewMapParameters& DefaultNewMapParameters();

// Reading a map failed; shown as a text of the editor text table.
class TMapDocLoadFailure : public CException {};

class TMapDocInvalidFileVersion : public TMapDocLoadFailure {
public:
  TMapDocInvalidFileVersion(int found, int expected) : found(found), expected(expected) {}
  int found;
  int expected;
};

// The editor's object factory: installed when the program starts, so every map the
// editor makes, reads or pastes holds editor objects. It outlives every document.
class TTheObjectFactory : public TGUIGameObjectFactory {
public:
  TTheObjectFactory();
  ~TTheObjectFactory() override;
};

class TMapDoc : public CDocument, public TGameMap::TClient {
public:
  // Without a template (tests); the template uses the other one.
  TMapDoc();
  explicit TMapDoc(CSingleDocTemplate* docTemplate);
  ~TMapDoc() override;

  // The current map; null before the first new map and after DeleteContents.
  TGameMap* GetMap() const { return map.get(); }
  // Takes a changed copy of the map (property dialogs) and sets the modified flag;
  // the caller took a checkpoint.
  void SetMap(const TGameMap& changed);

  // Document life.
  void Serialize(CArchive& archive) override;
  void DeleteContents() override;
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  bool DoSave(const std::string& path, bool replace = true) override;
  void ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving) override;
  bool SaveModified() override;

  // The map in a stream buffer: format code, then the body. Raises
  // TMapDocInvalidFileVersion for an unknown code, the reader's failures otherwise.
  std::unique_ptr<TGameMap> ReadMap(std::streambuf& buffer);

  // Change notices.
  void OnObjectRemoved(bool underground, int index) override;
  // Sets the modified flag and announces the rectangle.
  void RepaintTiles(std::uint8_t level, int x, int y, int width, int height);
  void RepaintObject(std::uint8_t level, int index);

  // Object operations on the current map, each announcing what it changed.
  // AddObject gives the new object's index, 0 when nothing was placed.
  int AddObject(std::uint8_t level, TGameMap::TObjectPtr object, int x, int y);
  void RemoveObject(std::uint8_t level, int index);
  void LiftObject(std::uint8_t level, int index);
  void DropObject(std::uint8_t level, int x, int y);

  // Undo history.
  static constexpr unsigned MaxUndoEntries = 32;
  bool CanUndo() const { return undoPosition > 0; }
  bool CanRedo() const { return undoPosition < undoList.size(); }
  void Checkpoint();
  void Undo();
  void Redo();
  int GetCurrentChangeId() const { return currentChangeId; }
  std::size_t GetUndoCount() const { return undoList.size(); }
  unsigned GetUndoPosition() const { return undoPosition; }
  unsigned GetSavedPosition() const { return savedPosition; }

  // New maps.
  void SetNewMapParameters(const TNewMapParameters& parameters) { newMapParameters = parameters; }
  const TNewMapParameters& GetNewMapParameters() const { return newMapParameters; }
  void SetNewMapDialogPending() { newMapDialogPending = true; }
  // The new-map dialog: true with the parameters on OK. Until one is installed,
  // File New goes on with the current parameters.
  using TNewMapDialog = std::function<bool(CWnd* parent, TNewMapParameters& parameters)>;
  static void SetNewMapDialog(TNewMapDialog dialog);
  bool IsBusy() const { return busy; }

  // Settings handed out by the application.
  static void SetAutosaveInterval(unsigned minutes);
  static unsigned GetAutosaveInterval();
  static void SetSpecialTileFrequency(unsigned frequency);
  static unsigned GetSpecialTileFrequency();

  // Autosave.
  void CheckAutosave();
  // The same at a given tick count.
  void CheckAutosaveAt(std::uint32_t now);
  bool IsAutosaveOwner() const { return autosaveOwner.load(); }
  const std::string& GetAutosavePath() const { return autosavePath; }
  // The first map of the document asks once whether to reopen the copy a crashed
  // editor left; true on Yes, and the next OnNewDocument then shows the copy.
  bool AskToReopenAutosaveCopy();
  std::uint32_t GetAutosaveTick() const { return autosaveTick; }
  // The autosave file for a default extension, and the name of its mutex.
  static std::string BuildAutosavePath(const std::string& extension);
  static std::string BuildAutosaveMutexName(const std::string& path);
  // A tool stroke in progress postpones the autosave.
  void SetToolOperationPending(bool pending) { toolOperationPending = pending; }
  bool IsToolOperationPending() const;
  // An object being dragged is off the map until it is dropped.
  bool HasLiftedObject() const;

  // Tool strokes: one begin (one undo checkpoint), any number of steps, one end.
  void BeginTerrainStroke(std::uint8_t level, int terrain);
  void PaintTerrain(int x, int y, int width, int height);
  void EndTerrainStroke();
  void BeginRiverStroke(std::uint8_t level, int type, int x, int y);
  void AddRiverPoint(int x, int y);
  void EndRiverStroke();
  void BeginRoadStroke(std::uint8_t level, int type, int x, int y);
  void AddRoadPoint(int x, int y);
  void EndRoadStroke();
  void BeginRiverErase(std::uint8_t level);
  void EraseRiverAt(int x, int y);
  void EndRiverErase();
  void BeginRoadErase(std::uint8_t level);
  void EraseRoadAt(int x, int y);
  void EndRoadErase();
  // The erase tool: rivers, roads and every object on the area.
  void BeginErase(std::uint8_t level);
  void EraseArea(int x, int y, int width, int height);
  void EndErase();
  // A tile's terrain changed: rivers, roads and objects it no longer allows go.
  void OnTerrainChanged(std::uint8_t level, int x, int y, int previousTerrain);
  // New decorative frames for the whole map, as one undo step.
  void OnRechooseTerrainVariants();

  // The map's texts to a text file and back (the import is one undo step).
  void OnExportTexts();
  void OnImportTexts();
  // Runs the random map generator on the new-map parameters and reads its map;
  // false (after telling the user) when the generator failed.
  bool GenerateRandomMap();

private:
  class _TTerrainPlacementOp;
  class _TRiverPlacementOp;
  class _TRiverEraseOp;
  class _TRoadPlacementOp;
  class _TRoadEraseOp;
  struct TUndoEntry {
    int changeId;
    TGameMap map;
  };

  void MapCommands();
  void SendHint(int code, std::intptr_t data);
  void SendHint(int code, const void* data) { SendHint(code, reinterpret_cast<std::intptr_t>(data)); }
  void SwapWithEntry(TUndoEntry& entry);
  void FollowSavedPosition();
  void BuildEmptyMap();
  void StartAutosave(const std::string& extension);
  void StopAutosave();
  bool IsAutosaveFileTheMapsOwn() const;
  void AutosaveWatcherThread();

  std::unique_ptr<TGameMap> map;
  int currentChangeId = 0;
  int lastChangeId = 0;
  std::deque<TUndoEntry> undoList;
  unsigned undoPosition = 0;
  unsigned savedPosition = MaxUndoEntries;
  bool newMapDialogPending = false;
  TNewMapParameters newMapParameters;
  bool offerAutosaveReopen = true;
  bool autosaveCopyChosen = false;
  bool busy = false;
  bool toolOperationPending = false;

  std::unique_ptr<_TTerrainPlacementOp> terrainStroke;
  std::unique_ptr<_TRiverPlacementOp> riverStroke;
  std::unique_ptr<_TRoadPlacementOp> roadStroke;
  std::unique_ptr<_TRiverEraseOp> riverErase;
  std::unique_ptr<_TRoadEraseOp> roadErase;
  std::uint8_t eraseLevel = 0;

  std::atomic<bool> autosaveOwner{false};
  // Ownership came from an editor that ended without closing and left its copy:
  // the copy is kept, neither overwritten nor deleted, until it has been offered.
  std::atomic<bool> inheritedCopy{false};
  // The user saved a map as the autosave file: it stays theirs for the rest of this
  // run, whatever map the window shows later.
  bool autosaveFileSavedByUser = false;
  std::string autosavePath;
  std::unique_ptr<CNamedMutex> autosaveMutex;
  TThread watcherThread;
  CEvent stopEvent{true, false};
  CEvent firstTryDone{true, false};
  std::uint32_t autosaveTick = 0;
};

// Every live document checks its autosave timer (from the application's idle work).
void CheckAllAutosaves();

// The single-document template of the map editor.
class TMapDocTemplate : public CSingleDocTemplate {
public:
  TMapDocTemplate(std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView);
  bool GetDocString(std::string& out, int index) const override;
  CDocument* CreateNewDocument() override;
  // A failed open ends with a new map rather than with nothing.
  CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
};

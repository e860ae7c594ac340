// The autosave copy: one file in the user's temporary folder, owned by exactly one
// running editor through a named mutex that a watcher thread per document waits on.
#include "Editor/MapDoc.h"

#include "model/MapLevel.h"
#include "platform/core/Folders.h"
#include "platform/core/TickCount.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace {

// The live documents, for the idle-time autosave check.
std::set<TMapDoc*>& DocumentRegistry() {
  static std::set<TMapDoc*> documents;
  return documents;
}

// How long the watcher's first try may take before the document goes on without
// knowing whether it owns the autosave file.
constexpr std::uint32_t FirstTryWaitMs = 2000;
constexpr std::uint32_t PollMs = 20;

} // namespace

bool TMapDoc::HasLiftedObject() const {
  if (!map)
    return false;
  for (int level = 0; level < (map->HasUnderground() ? 2 : 1); ++level)
    if (map->GetLevel(level).GetLiftedObject() != 0)
      return true;
  return false;
}

std::string TMapDoc::BuildAutosavePath(const std::string& extension) {
  try {
    return GetTempFolder() + "autosave" + extension;
  } catch (const std::exception&) {
    // No temporary folder: beside the current one.
    return "autosave" + extension;
  }
}

std::string TMapDoc::BuildAutosaveMutexName(const std::string& path) {
  std::string name = path + " mutex";
  for (char& ch : name) {
    if (ch == '\\')
      ch = '/';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return name;
}

void TMapDoc::StartAutosave(const std::string& extension) {
  autosavePath = BuildAutosavePath(extension);
  try {
    autosaveMutex = std::make_unique<CNamedMutex>(BuildAutosaveMutexName(autosavePath));
  } catch (const std::exception&) {
    // Without its mutex this editor can never own the autosave file.
    autosaveMutex.reset();
  }
  autosaveTick = GetTickCount();
  if (autosaveMutex) {
    if (!watcherThread.Start([this] { AutosaveWatcherThread(); }))
      throw TRuntimeError();
    // Whether an old autosave file is offered at the first new map must not depend
    // on how soon the thread got going.
    firstTryDone.Lock(FirstTryWaitMs);
  }
  DocumentRegistry().insert(this);
}

// A map opened from the autosave file (or saved over it) is the user's file: the
// copies must neither overwrite it nor delete it.
bool TMapDoc::IsAutosaveFileTheMapsOwn() const {
  std::error_code error;
  return autosaveFileSavedByUser ||
         (!GetPathName().empty() && std::filesystem::equivalent(GetPathName(), autosavePath, error));
}

void TMapDoc::StopAutosave() {
  DocumentRegistry().erase(this);
  if (autosaveOwner.load() && !inheritedCopy.load() && !IsAutosaveFileTheMapsOwn())
    std::remove(autosavePath.c_str());
  stopEvent.SetEvent();
  watcherThread.Join();
}

// Waits until the mutex is ours or the document ends. A previous holder that died
// without letting go does not block: the system drops its lock.
void TMapDoc::AutosaveWatcherThread() {
  bool owned = autosaveMutex->Lock(0);
  autosaveOwner = owned;
  firstTryDone.SetEvent();
  if (!owned) {
    do {
      if (stopEvent.Lock(0))
        return;
    } while (!autosaveMutex->Lock(PollMs));
    // An owner that ends normally deletes its copy before it lets go; a copy still
    // there belongs to one that did not, and this editor has not offered it yet.
    inheritedCopy = PathExists(autosavePath);
  }
  autosaveOwner = true;
  stopEvent.Lock();
  autosaveOwner = false;
  autosaveMutex->Unlock();
}

void TMapDoc::CheckAutosave() { CheckAutosaveAt(GetTickCount()); }

void TMapDoc::CheckAutosaveAt(std::uint32_t now) {
  // A copy written during a drag or a stroke would lack the held object or the
  // stroke's last frames.
  if (GetAutosaveInterval() == 0 || IsToolOperationPending() || HasLiftedObject())
    return;
  std::uint32_t elapsed = now - autosaveTick;
  std::uint32_t period = GetAutosaveInterval() * 60000u;
  if (elapsed < period)
    return;
  // Late idle time keeps the schedule's phase.
  autosaveTick = now - elapsed % period;
  if (!autosaveOwner.load() || inheritedCopy.load() || !GetMap() || IsAutosaveFileTheMapsOwn())
    return;
  auto slash = autosavePath.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    std::string folder = autosavePath.substr(0, slash);
    if (!PathExists(folder) && ::mkdir(folder.c_str(), 0700) != 0)
      return;
    if (!IsFolder(folder))
      return;
  }
  bool modified = IsModified();
  // The plain save: the path name and title stay as they are.
  CDocument::OnSaveDocument(autosavePath);
  SetModifiedFlag(modified);
}

void CheckAllAutosaves() {
  // A copy: a report box of a failed save runs a loop that may end a document.
  std::set<TMapDoc*> documents = DocumentRegistry();
  for (TMapDoc* doc : documents)
    if (DocumentRegistry().count(doc))
      doc->CheckAutosave();
}

#pragma once
// What the editor tests share: a scripted modal loop, a private temporary folder
// and HOME (so the autosave mutex and the profile are the test's own), and the
// demo texts loaded from the data writers' own rows.
#include "HeldByPipe.h"
#include "TempDir.h"
#include "platform/ui/ModalScript.h"
#include "model/GameMap.h"
#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Sets an environment variable for the life of the object.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const std::string& value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  const char* name;
  QByteArray old;
  bool had;
};

// The map as its file holds it.
std::string MapBytes(const TGameMap& map);
// The map that a file of these bytes opens as.
TGameMap MapFromBytes(const std::string& bytes, int format);
// Every byte a map's texts may hold but a carriage return, which a multi-line
// edit makes a line break.
std::string EveryTextByte();
// Imports the text export of `source` into `target`.
void ImportTextsOf(const TGameMap& source, TGameMap& target);

class T16bppDIBSection;
struct TMapDrawParams;

// Draws the map as the parameters say into the part of the picture inside clip.
void DrawMapInto(T16bppDIBSection& picture, const TMapDrawParams& params, const CRect& clip);

// Draws a level of the map into the whole picture, from the tile at origin, with
// passability marks and, when asked, the grid.
void DrawMapInto(T16bppDIBSection& picture, const TGameMap& map, int level, int zoom, CPoint origin = CPoint(),
                 bool grid = false);

// Polls until the condition holds (true) or the time is up (false): for what another
// thread or process brings about.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000);


class TMapDoc;
// Runs the document's timed autosave as if its interval had just passed.
void RunDueAutosave(TMapDoc& doc);

#ifdef QV_MUTEX_HOLDER
// Another process that holds the autosave file's mutex, as another running editor does,
// until pclose ends it; null when it never took the mutex.
FILE* HoldAutosaveMutexInAnotherProcess();
#endif

class TEditorTest : public ::testing::Test {
protected:
  TEditorTest();
  void SetUp() override;
  void TearDown() override;

  // The editor text table and the command text table from the demo rows.
  static void LoadDemoTexts();
  // The texts of the message boxes shown so far.
  static std::vector<std::string> SeenBoxTexts();

  TTempDir temp;
  TGameMap::TObjectFactory* previousFactory = nullptr;  // the one in place before the test
  TScopedEnv tmpdir;
  TScopedEnv home;
  TScopedEnv config;
};

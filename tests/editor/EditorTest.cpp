/*
 * Helpers shared by the editor tests, and the fixture that keeps each test apart from the user's
 * environment and from the tests before it. The fixture points the environment at a temporary
 * folder while it is constructed, then starts the modal script, and on teardown puts process-wide
 * hooks back. The free functions turn maps into bytes, text or pictures and back, so that tests
 * can compare results. Others stand in for time passing or for a second running process.
 */
#include "EditorTest.h"

#include "Editor/MainFrame.h"
#include "Editor/MapDoc.h"
#include "platform/core/NamedMutex.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/WinApp.h"
#include "tools/gamedata/EditorCommandTexts.h"
#include "tools/gamedata/EditorTexts.h"
#include "ui/TestApplication.h"
#include "model/GameMap.h"
#include "Editor/MapDrawing.h"
#include "Editor/MapPainting.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/MemoryDC.h"
#include "Libraries/ResourceManager/Resource.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The one application object of the editor tests.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TTestApplicationEnvironment("test_editor"));

std::vector<std::string> SplitTabs(const std::string& row) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = row.find('\t', start);
    // The last cell takes the rest of the row. Empty cells are kept, so a row of "a", two tabs and
    // "b" gives "a", "" and "b", and an empty row gives one empty cell.
    cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos)
      return cells;
    start = tab + 1;
  }
}

} // namespace

std::string MapBytes(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  out.Flush();
  return buffer.str();
}

TGameMap MapFromBytes(const std::string& bytes, int format) {
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  return TGameMap(nullptr, format, in, GetFormatCode(format));
}

// The result has 255 bytes and begins with a zero byte, so it must travel as a std::string with
// its length; read as a C string it would look empty.
std::string EveryTextByte() {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != '\r')
      all += static_cast<char>(b);
  return all;
}

void ImportTextsOf(const TGameMap& source, TGameMap& target) {
  std::ostringstream out;
  source.ExportText(out);
  std::istringstream in(out.str());
  target.ImportText(in);
}

void DrawMapInto(T16bppDIBSection& picture, const TGameMap& map, int level, int zoom, CPoint origin, bool grid) {
  TMapDrawParams params;
  params.map = &map;
  params.level = level;
  params.zoom = zoom;
  params.origin = origin;
  params.showGrid = grid;
  params.showPassability = true;
  DrawMapInto(picture, params, CRect(0, 0, picture.GetWidth(), picture.GetHeight()));
}

void DrawMapInto(T16bppDIBSection& picture, const TMapDrawParams& params, const CRect& clip) {
  TMemoryDC dc;
  // A fatal assertion returns from this function only. The calling test runs on with an undrawn
  // picture unless it checks for the failure itself.
  ASSERT_NE(dc.SelectObject(&picture), nullptr);
  dc.SelectClipRect(&clip);
  DrawMapRect(dc, picture, clip, params);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The condition is tested before the clock, so it is tried at least once even with a limit of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void RunDueAutosave(TMapDoc& doc) {
  TMapDoc::SetAutosaveInterval(1);
  // The tick is handed in rather than waited for: 60000 past the document's own autosave tick
  // matches the interval of 1 set above. The interval is static, so it is set to 0 afterwards
  // whatever it was before.
  doc.CheckAutosaveAt(doc.GetAutosaveTick() + 60000);
  TMapDoc::SetAutosaveInterval(0);
}

#ifdef QV_MUTEX_HOLDER
FILE* HoldAutosaveMutexInAnotherProcess() {
  const std::string name = TMapDoc::BuildAutosaveMutexName(TMapDoc::BuildAutosavePath(".ztm"));
  // The holder's standard input is the write end of this pipe, so the caller must keep the FILE
  // and end it with pclose, which also waits for the process.
  FILE* holder = ::popen((std::string("'") + QV_MUTEX_HOLDER + "' '" + name + "' 5000").c_str(), "w");
  if (!holder)
    return nullptr;
  CNamedMutex probe(name);
  if (WaitFor([&] {
        // A failed attempt without waiting shows that the other process has the mutex. A
        // successful one means it has not got there yet, so the probe lets go at once to leave it
        // free.
        if (!probe.Lock(0))
          return true;
        probe.Unlock();
        return false;
      }))
    return holder;
  ::pclose(holder);
  return nullptr;
}
#endif

// The old value is read before the change. The flag tells a variable that was unset from one that
// was empty, and an empty new value removes the variable. Only the pointer to the name is kept, so
// the name must outlive the object.
TScopedEnv::TScopedEnv(const char* name_, const std::string& value) : name(name_), old(qgetenv(name_)), had(qEnvironmentVariableIsSet(name_)) {
  if (value.empty())
    qunsetenv(name);
  else
    qputenv(name, QByteArray::fromStdString(value));
}

TScopedEnv::~TScopedEnv() {
  if (had)
    qputenv(name, old);
  else
    qunsetenv(name);
}

TEditorTest::TEditorTest()
    : tmpdir("TMPDIR", temp.File("tmp")), home("HOME", temp.File("home")), config("XDG_CONFIG_HOME", "") {
  std::filesystem::create_directories(temp.Path() / "tmp");
  std::filesystem::create_directories(temp.Path() / "home");
}

void TEditorTest::SetUp() {
  previousFactory = TGameMap::GetObjectFactory();
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
}

void TEditorTest::TearDown() {
  TModalScript::Stop();
  // What a test put in process-wide (its own factory, a started program's painting
  // and missing-resource box) does not reach the next test.
  TGameMap::SetObjectFactory(previousFactory);
  SetMapTileDrawer(nullptr);
  ResourceManager::SetMissingResourceHook(nullptr);
}

void TEditorTest::LoadDemoTexts() {
  LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  std::vector<std::vector<std::string>> rows;
  for (const char* row : gamedata::EditorCommandRows)
    rows.push_back(SplitTabs(row));
  BuildCommandTextTable(rows);
}

std::vector<std::string> TEditorTest::SeenBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : TModalScript::SeenMessageBoxes())
    texts.push_back(box.text);
  return texts;
}

/*
 * Runs the application around Qt's event loop: WinMain calls InitInstance, Run and ExitInstance in
 * turn, and TApplication::notify stands between the loop and the handlers. Events of the user or
 * the program re-arm idle work, which reaches CWinApp::OnIdle when a low-priority marker event
 * comes round. A failure caught in notify is stored, ends the loop and is fetched by Run for the
 * report. Two file-level pointers let the objects find one another, so a TApplication must exist
 * before Run is called. CWinApp also passes file commands to its document template and keeps the
 * recent files in the profile.
 */
#include "platform/ui/WinApp.h"

#include "platform/core/Exception.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalScript.h"
#include "platform/ui/Text.h"
#include "platform/ui/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that object, so
// the application made last is the one found.
CWinApp* theApp = nullptr;
TApplication* theApplication = nullptr;

QEvent::Type KickIdleType() {
  // Registered on first use; a function-local static is initialised once even when threads race,
  // which matters because KickIdle may be called from any thread.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Posted at the lowest priority when the loop is about to wait: it arrives
// after every message queued before it, which is when the queue is empty.
QEvent::Type IdleMarkerType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Events that are messages of the user or of the program; the rest (painting,
// Qt's own timers, internal bookkeeping) leave idle processing alone.
bool IsActivity(QObject* receiver, QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::Close:
  case QEvent::Drop:
  case QEvent::Shortcut:
    return true;
  default:
    // The idle marker is deliberately not counted: it would reset idleCount on arrival, OnIdle
    // would see count 0 again and again, and idle work would not end.
    return event->type() == KickIdleType() || IsPostedWindowEvent(receiver, event);
  }
}

constexpr const char* FatalText = "Fatal run-time error!";

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  theApplication = this;
  // The QApplication base has already created the event dispatcher by the time this body runs.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] { OnAboutToBlock(); });
}

TApplication::~TApplication() {
  if (theApplication == this)
    theApplication = nullptr;
}

TApplication* TApplication::Instance() { return theApplication; }

void TApplication::RestartIdle() {
  idlePending = true;
  idleCount = 0;
}

bool TApplication::TakeEscapedFailure(std::string& message) {
  // The flag decides, not the text, which is empty for an exception of unknown type. Taking the
  // failure also resets it, so a later Run starts without it.
  if (!failed)
    return false;
  message = failure;
  failed = false;
  failure.clear();
  return true;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  if (IsActivity(receiver, event))
    RestartIdle();
  if (event->type() == KickIdleType())
    return true;
  if (event->type() == IdleMarkerType()) {
    // Cleared before the idle work, so that the next aboutToBlock can post a marker for the
    // following count.
    markerPosted = false;
    RunIdle();
    return true;
  }
  // Qt must not see an exception; the first one ends every event loop and
  // Run reports it.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // Only the first failure is kept; others raised while the loops wind down would hide the
    // cause.
    if (!failed) {
      failed = true;
      failure = e.what();
    }
  } catch (const CException& e) {
    if (!failed) {
      failed = true;
      std::string message;
      e.GetErrorMessage(message);
      failure = message.substr(0, 256);
    }
  } catch (...) {
    if (!failed) {
      failed = true;
      failure.clear();
    }
  }
  QCoreApplication::exit(0);
  return true;
}

void TApplication::OnAboutToBlock() {
  // At most one marker is in the queue at a time, and none is posted once a failure is ending the
  // loop.
  if (!idlePending || markerPosted || failed)
    return;
  markerPosted = true;
  QCoreApplication::postEvent(this, new QEvent(IdleMarkerType()), Qt::LowEventPriority);
}

void TApplication::RunIdle() {
  // Modal loops run no application idle work, and idle work never nests.
  if (!idlePending || inIdle || TModalDepth::Current() > 0 || !theApp || failed)
    return;
  // OnIdle may run an event loop of its own, which could deliver another marker; this flag turns
  // that one away.
  inIdle = true;
  bool more = false;
  try {
    more = theApp->OnIdle(idleCount++);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
    QCoreApplication::exit(0);
  }
  inIdle = false;
  // With the base OnIdle, count 0 updates the tool bars and returns true, the next marker brings
  // count 1, which returns false, and idle work rests until new activity.
  if (!more)
    idlePending = false;
}

void CCommandLineInfo::ParseParam(const std::string& argument) {
  // Only the flags the shell uses; anything else (paths start with '/' here) is a file.
  // Folded in ASCII: the C library's locale would fold "I" otherwise under Turkish.
  const std::string name = argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')
                               ? QByteArray::fromStdString(argument.substr(1)).toLower().toStdString()
                               : std::string();
  // These two leave m_nShellCommand alone, so a new document is still made by default, while "dde"
  // below asks for none.
  if (name == "embedding" || name == "automation") {
    m_bShowSplash = false;
    return;
  }
  if (name == "dde") {
    m_bShowSplash = false;
    m_nShellCommand = FileNothing;
    return;
  }
  // The first file wins and later ones are ignored. A path such as "/home/a.txt" matches no flag
  // and lands here, as does an unknown flag.
  if (m_strFileName.empty() && !argument.empty()) {
    m_strFileName = argument;
    m_nShellCommand = FileOpen;
  }
}

// The size is capped at 16, so asking for 40 gives 16; with size 0, Add keeps nothing.
CRecentFileList::CRecentFileList(std::size_t size, const std::string& section_, const std::string& entry_)
    : maxSize(std::min<std::size_t>(size, 16)), section(section_), entry(entry_) {}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty() || maxSize == 0)
    return;
  // Removing the path first moves a known file to the front instead of listing it twice: adding c
  // to a, b, c gives c, a, b.
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (files.size() > maxSize)
    files.resize(maxSize);
}

void CRecentFileList::Remove(std::size_t index) {
  if (index < files.size())
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRecentFileList::Remove(const std::string& path) { std::erase(files, path); }

namespace {

std::string EntryName(const std::string& pattern, std::size_t index) {
  char name[64];
  std::snprintf(name, sizeof name, "File%zu", index + 1);
  // The pattern is compared, not used as a format: "File%d" gives File1 for index 0, and another
  // text such as "Doc" gives Doc1.
  return pattern == "File%d" ? name : pattern + std::to_string(index + 1);
}

} // namespace

void CRecentFileList::ReadList(const TProfile& profile) {
  files.clear();
  for (std::size_t i = 0; i < maxSize; ++i) {
    std::string path = profile.GetString(section, EntryName(entry, i));
    // Blank and repeated entries are skipped and the rest close up, so a file's index may differ
    // from its entry number.
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
      files.push_back(path);
  }
}

void CRecentFileList::WriteList(TProfile& profile) const {
  // Unused entries are written as blanks; otherwise files from an earlier, longer list would come
  // back at the next ReadList.
  for (std::size_t i = 0; i < maxSize; ++i)
    profile.WriteString(section, EntryName(entry, i), i < files.size() ? files[i] : std::string());
}

CWinApp::CWinApp(const std::string& appName) : m_pszAppName(appName) {
  theApp = this;
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](unsigned id) {
    std::size_t index = id - ID_FILE_MRU_FILE1;
    if (!recentFiles || index >= recentFiles->GetSize())
      return;
    // A copy, because opening the file may reorder the list and leave a reference into it invalid.
    std::string path = (*recentFiles)[index];
    // A file that no longer opens leaves the list. Found again by name: saving the
    // current document first may have put another name in front of it.
    if (!OpenDocumentFile(path))
      recentFiles->Remove(path);
  });
  MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CCmdUI& ui) {
    // The difference is unsigned and is checked against the current size, so only menu items with
    // a file behind them are enabled.
    ui.Enable(recentFiles && ui.m_nID - ID_FILE_MRU_FILE1 < recentFiles->GetSize());
  });
  MapCommand(ID_APP_EXIT, [this] {
    if (m_pMainWnd)
      m_pMainWnd->OnClose();
    else
      QCoreApplication::quit();
  });
}

CWinApp::~CWinApp() {
  if (theApp == this)
    theApp = nullptr;
}

CWinApp* CWinApp::Get() { return theApp; }

CWinApp* AfxGetApp() { return theApp; }

int CWinApp::Run() {
  TApplication* app = TApplication::Instance();
  if (!app)
    return -1;
  // Arms a first idle pass at count 0 before any message has arrived.
  app->RestartIdle();
  int code = QApplication::exec();
  std::string failure;
  // A stored failure overrides the loop's own exit code: it is reported and 0 is returned.
  if (app->TakeEscapedFailure(failure)) {
    ReportFatalError(failure);
    return 0;
  }
  return code;
}

bool CWinApp::OnIdle(long count) {
  if (count == 0 && m_pMainWnd) {
    m_pMainWnd->UpdateToolBars();
    return true;
  }
  return false;
}

int CWinApp::ExitInstance() {
  // Nothing is saved unless LoadStdProfileSettings made the list and a registry key was set.
  if (recentFiles && !m_pszRegistryKey.empty()) {
    TProfile profile = Profile();
    recentFiles->WriteList(profile);
  }
  return 0;
}

void CWinApp::KickIdle() {
  // postEvent may be called from any thread; notify consumes the event after it has re-armed idle
  // work.
  if (TApplication* app = TApplication::Instance())
    QCoreApplication::postEvent(app, new QEvent(KickIdleType()));
}

int CWinApp::WinMain() {
  // Done before InitInstance so that message boxes shown during start-up carry the program's name.
  SetMessageBoxCaption(m_pszAppName);
  bool started = false;
  try {
    started = InitInstance();
  } catch (const std::exception& e) {
    ReportFatalError(e.what());
  } catch (const CException& e) {
    std::string message;
    e.GetErrorMessage(message);
    ReportFatalError(message.substr(0, 256));
  }
  // Reached when InitInstance returned false or threw; ExitInstance still runs, but its result is
  // dropped.
  if (!started) {
    ExitInstance();
    return 0;
  }
  int code = Run();
  int exitCode = ExitInstance();
  // A nonzero code from the loop takes precedence over the result of ExitInstance.
  return code != 0 ? code : exitCode;
}

void CWinApp::ReportFatalError(const std::string& text) {
  AfxMessageBox(text.empty() ? std::string(FatalText) : std::string(FatalText) + "\n\n" + text, MB_OK | MB_ICONSTOP,
                m_pMainWnd);
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const {
  // The profile object is built anew from the current key and name, so both must be set before the
  // first read or write.
  return Profile().GetInt(section, entry, defaultValue);
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return Profile().WriteInt(section, entry, value);
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) const {
  return Profile().GetString(section, entry, defaultValue);
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  return Profile().WriteString(section, entry, value);
}

bool CWinApp::GetProfileBinary(const std::string& section, const std::string& entry,
                               std::vector<std::uint8_t>& bytes) const {
  return Profile().GetBinary(section, entry, bytes);
}

bool CWinApp::WriteProfileBinary(const std::string& section, const std::string& entry,
                                 const std::vector<std::uint8_t>& bytes) {
  return Profile().WriteBinary(section, entry, bytes);
}

void CWinApp::LoadStdProfileSettings(std::size_t count) {
  // Replaces any earlier list, including files added to it but not yet written.
  recentFiles = std::make_unique<CRecentFileList>(count);
  recentFiles->ReadList(Profile());
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  if (recentFiles)
    recentFiles->Add(path);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  std::vector<std::string> args = arguments;
  // Arguments given through SetArguments take precedence; Qt's list starts with the program name,
  // hence index 1.
  if (args.empty() && QCoreApplication::instance()) {
    QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i)
      args.push_back(PathFromQString(list[i]));
  }
  for (const std::string& arg : args)
    info.ParseParam(arg);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
  case CCommandLineInfo::FileNew:
    OnCmdMsg(ID_FILE_NEW, nullptr);
    // OnFileNew returns nothing, so success is judged by whether there is a main window.
    return m_pMainWnd != nullptr;
  case CCommandLineInfo::FileOpen:
    return OpenDocumentFile(info.m_strFileName) != nullptr;
  case CCommandLineInfo::FileNothing:
    return true;
  }
  return false;
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* t) { docTemplate.reset(t); }

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
  if (!docTemplate)
    return nullptr;
  CDocument* doc = docTemplate->OpenDocumentFile(path.c_str());
  // The first document opened supplies the main window; later ones leave it as it is.
  if (doc && m_pMainWnd == nullptr)
    m_pMainWnd = docTemplate->GetFrame();
  return doc;
}

void CWinApp::OnFileNew() {
  if (!docTemplate)
    return;
  // A null path asks the template for a new document instead of a file.
  docTemplate->OpenDocumentFile(nullptr);
  if (m_pMainWnd == nullptr)
    m_pMainWnd = docTemplate->GetFrame();
}

void CWinApp::OnFileOpen() {
  if (!docTemplate)
    return;
  std::string ext;
  docTemplate->GetDocString(ext, CSingleDocTemplate::filterExt);
  CFileDialog dialog(true, ext, {}, docTemplate->FileDialogFilter() + "All files (*.*)|*.*||", m_pMainWnd);
  if (dialog.DoModal() != IDOK)
    return;
  OpenDocumentFile(dialog.GetPathName());
}

int CWinApp::GetScreenBitsPerPixel() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

bool CWinApp::OnCmdMsg(unsigned id, CCmdUI* ui) { return HandleOwnCommand(id, ui); }

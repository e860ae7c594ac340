#pragma once
// The application: start-up, the message loop with its last-resort report,
// idle work, exit, the command line, the profile and the recent-file list.
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Profile.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CFrameWnd;
class CSingleDocTemplate;

// Qt's application object with what the message loop of the desktop platform
// did besides dispatching: idle processing when the queue empties, and one
// report for any failure that escapes a handler.
class TApplication : public QApplication {
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
  static TApplication* Instance();

  // Idle processing starts again at count 0 (what any message does).
  void RestartIdle();
  // The failure that ended the message loop, if one did.
  bool TakeEscapedFailure(std::string& message);

private:
  void OnAboutToBlock();
  void RunIdle();
  bool idlePending = true;
  bool markerPosted = false;
  long idleCount = 0;
  bool inIdle = false;
  bool failed = false;
  std::string failure;
};

// What the command line asks for.
class CCommandLineInfo {
public:
  enum TShellCommand { FileNew, FileOpen, FileNothing };
  TShellCommand m_nShellCommand = FileNew;
  std::string m_strFileName;
  bool m_bShowSplash = true;
  // One argument: a file to open, or a flag ("/Embedding", "/Automation"
  // and "/dde" ask for no splash).
  virtual void ParseParam(const std::string& argument);
  virtual ~CCommandLineInfo() = default;
};

// The most recently used files, most recent first.
class CRecentFileList {
public:
  CRecentFileList(std::size_t size, const std::string& section = "Recent File List", const std::string& entry = "File%d");
  void Add(const std::string& path);
  void Remove(std::size_t index);
  void Remove(const std::string& path);
  std::size_t GetSize() const { return files.size(); }
  std::size_t GetMaxSize() const { return maxSize; }
  const std::string& operator[](std::size_t index) const { return files.at(index); }
  void ReadList(const TProfile& profile);
  void WriteList(TProfile& profile) const;

private:
  std::size_t maxSize;
  std::string section;
  std::string entry;
  std::vector<std::string> files;
};

class CWinApp : public CCmdTarget {
public:
  explicit CWinApp(const std::string& appName = {});
  ~CWinApp() override;
  static CWinApp* Get();

  virtual bool InitInstance() { return true; }
  // Runs the message loop; a failure that escapes it is reported (stop icon,
  // "Fatal run-time error!") and ends the loop with 0.
  virtual int Run();
  // Called when the message queue empties, again while it returns true.
  virtual bool OnIdle(long count);
  virtual int ExitInstance();
  // Wakes idle processing from any thread.
  void KickIdle();

  // What the program's main does: InitInstance, Run, ExitInstance.
  int WinMain();
  // "Fatal run-time error!" with the text, stop icon.
  void ReportFatalError(const std::string& text);

  void SetRegistryKey(const std::string& key) { m_pszRegistryKey = key; }
  void SetProfileName(const std::string& name) { m_pszProfileName = name; }
  TProfile Profile() const { return TProfile(m_pszRegistryKey, m_pszProfileName); }
  int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
  std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue = {}) const;
  bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
  bool GetProfileBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& bytes) const;
  bool WriteProfileBinary(const std::string& section, const std::string& entry, const std::vector<std::uint8_t>& bytes);

  // The recent-file list of the given size, read from the profile.
  void LoadStdProfileSettings(std::size_t recentFiles = 4);
  CRecentFileList* GetRecentFileList() const { return recentFiles.get(); }
  virtual void AddToRecentFileList(const std::string& path);

  void ParseCommandLine(CCommandLineInfo& info);
  void SetArguments(std::vector<std::string> arguments) { this->arguments = std::move(arguments); }
  // New document or open the file; false on failure.
  bool ProcessShellCommand(CCommandLineInfo& info);

  // The application owns its template.
  void AddDocTemplate(CSingleDocTemplate* docTemplate);
  CSingleDocTemplate* GetDocTemplate() const { return docTemplate.get(); }
  virtual CDocument* OpenDocumentFile(const std::string& path);
  void OnFileNew();
  void OnFileOpen();

  static int GetScreenBitsPerPixel();

  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

  std::string m_pszAppName;
  std::string m_pszRegistryKey;
  std::string m_pszProfileName;
  CFrameWnd* m_pMainWnd = nullptr;

private:
  std::unique_ptr<CSingleDocTemplate> docTemplate;
  std::unique_ptr<CRecentFileList> recentFiles;
  std::vector<std::string> arguments;
};

CWinApp* AfxGetApp();

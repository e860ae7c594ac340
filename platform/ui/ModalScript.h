#pragma once
// The test hook of every modal loop. While a script is active, a modal loop
// does not wait for the user: it takes the next queued step, which acts as the
// user would (sets controls, presses buttons, answers a question). A modal
// loop that finds nothing queued reports it through the script's failure
// handler and ends as if cancelled, so a test fails instead of hanging.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDialog;

class TModalScript {
public:
  enum class Kind { Dialog, MessageBox, FileDialog, PopupMenu };
  struct TStep {
    Kind kind = Kind::Dialog;
    std::function<void(CDialog&)> act;   // Dialog: what the user does in it
    int answer = 0;                      // MessageBox: IDOK, IDYES, ...
    std::optional<std::string> path;     // FileDialog: the chosen file, none for Cancel
    unsigned command = 0;                // PopupMenu: the chosen command, 0 for none
  };
  struct TSeenBox {
    std::string text;
    unsigned type = 0;
    std::string caption;  // the box's title
  };
  struct TSeenFileDialog {
    bool open = false;
    std::string fileName;  // the name it offered
    std::string filter;    // its file types, in Qt's form
  };

  static void Start(std::function<void(const std::string&)> onFailure);
  // Ends the script; steps never used are reported as failures.
  static void Stop();
  static bool IsActive();

  static void PushDialog(std::function<void(CDialog&)> act);
  static void PushMessageBox(int answer);
  static void PushFileDialog(std::optional<std::string> path);
  static void PushPopupMenu(unsigned command);
  static std::size_t Pending();

  // Message boxes shown while the script ran, oldest first.
  static const std::vector<TSeenBox>& SeenMessageBoxes();
  // File dialogs shown while the script ran, oldest first.
  static const std::vector<TSeenFileDialog>& SeenFileDialogs();

  // For the modal loops: the next step of the kind, or none after reporting
  // that nothing (or a step of another kind) was queued.
  static std::optional<TStep> Next(Kind kind, const std::string& what);
  static void NoteMessageBox(const std::string& text, unsigned type, const std::string& caption = {});
  static void NoteFileDialog(bool open, const std::string& fileName, const std::string& filter);
  static void Fail(const std::string& message);
};

// How many modal loops run now; application idle work waits while one does.
class TModalDepth {
public:
  TModalDepth() { ++depth; }
  ~TModalDepth() { --depth; }
  TModalDepth(const TModalDepth&) = delete;
  TModalDepth& operator=(const TModalDepth&) = delete;
  static int Current() { return depth; }

private:
  static inline int depth = 0;
};

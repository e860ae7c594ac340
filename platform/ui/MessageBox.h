#pragma once
// Message boxes, the beep, help requests and the file dialogs.
#include "platform/ui/Ids.h"

#include <string>
#include <vector>

class CWnd;

// The caption of message boxes (the application's name).
void SetMessageBoxCaption(const std::string& caption);
// Shows the text (Windows-1252) with the buttons and icon of `type`; returns
// the button pressed: IDOK, IDCANCEL, IDYES or IDNO. A caption of its own
// replaces the application's name.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK | MB_ICONEXCLAMATION, CWnd* owner = nullptr,
                  const std::string* caption = nullptr);
void MessageBeep(unsigned type = MB_OK);

// A help request for a context id: shows the topic title registered for it,
// or nothing; never fails.
void SetHelpTopicTitle(unsigned helpId, const std::string& title);
void ShowContextHelp(unsigned helpId);
unsigned LastHelpRequest();

// The file dialog. The filter is in the desktop platform's form,
// "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||".
class CFileDialog {
public:
  CFileDialog(bool openFileDialog, const std::string& defaultExtension = {}, const std::string& fileName = {},
              const std::string& filter = {}, CWnd* parent = nullptr);
  int DoModal();
  // The chosen file, with the default extension added when it had none (a file
  // picked to be opened keeps its own name).
  std::string GetPathName() const { return path; }
  void SetTitle(const std::string& title_) { title = title_; }
  void SetInitialFolder(const std::string& folder_) { folder = folder_; }
  // The filter in Qt's form (tests look at it).
  std::string QtFilter() const;

private:
  std::string Complete(const std::string& chosen) const;
  bool open;
  std::string defaultExtension;
  std::string fileName;
  std::string filter;
  std::string title;
  std::string folder;
  CWnd* parent;
  std::string path;
};

#pragma once
// coldrin's application: start-up (data folder, text tables, game tables, splash,
// profile, document template), the guarded message loop, File New and About.
#include "Editor/AboutDlg.h"
#include "Editor/ProgramApp.h"
#include "platform/ui/Document.h"

#include <functional>
#include <memory>
#include <string>

// The document template: the campaign document, its frame and view.
class TCampaignDocTemplate : public CSingleDocTemplate {
public:
  TCampaignDocTemplate(std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView);
  bool GetDocString(std::string& out, int index) const override;
  CDocument* CreateNewDocument() override;
  // File New asks the document for the new campaign's type; an open that fails
  // leaves a new campaign in its place.
  CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
};

class TCampaignEditorApp : public TProgramApp {
public:
  TCampaignEditorApp();
  ~TCampaignEditorApp() override;

  bool InitInstance() override;

  void OnFileNew();
  void OnAppAbout();
};

// The tables coldrin reads at start-up after its own text table, in order.
void LoadCampaignEditorTables();

// The about box of the campaign editor.
class TCampaignAboutDlg : public TAboutBox {
public:
  explicit TCampaignAboutDlg(CWnd* parent = nullptr);

protected:
  const std::string& Note() const override;
};

// The whole program: the application objects, start-up, message loop and exit.
int RunCampaignEditor(int argc, char** argv);

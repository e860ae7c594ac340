#pragma once
// Documents and views in the single-document model: one document, one view,
// reused for every new or opened file.
#include "platform/core/Exception.h"
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>

class CFrameWnd;
class CSingleDocTemplate;
class CView;

// A file problem of the document machinery (open, close, rename).
class TDocFileError : public CException {
public:
  explicit TDocFileError(std::string message_) : message(std::move(message_)) {}
  bool GetErrorMessage(std::string& out) const override {
    out = message;
    return true;
  }

private:
  std::string message;
};

// The file a document is read from or written to.
class CArchive {
public:
  CArchive(std::streambuf& buffer, bool loading, std::string path)
      : buffer(buffer), loading(loading), path(std::move(path)) {}
  bool IsLoading() const { return loading; }
  bool IsStoring() const { return !loading; }
  std::streambuf& GetBuffer() { return buffer; }
  const std::string& GetFilePath() const { return path; }

private:
  std::streambuf& buffer;
  bool loading;
  std::string path;
};

class CDocument : public CCmdTarget {
public:
  CDocument();
  ~CDocument() override;

  const std::string& GetPathName() const { return pathName; }
  virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
  const std::string& GetTitle() const { return title; }
  virtual void SetTitle(const std::string& title);
  virtual bool IsModified() { return modified; }
  virtual void SetModifiedFlag(bool modified_ = true) { modified = modified_; }
  CSingleDocTemplate* GetDocTemplate() const { return docTemplate; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::list<CView*>& GetViews() const { return views; }
  // Every view but the sender hears of the change.
  void UpdateAllViews(CView* sender, std::intptr_t hint = 0, void* hintObject = nullptr);

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  // Writes beside the file, then replaces it: a failed save leaves the old file.
  virtual bool OnSaveDocument(const std::string& path);
  virtual void DeleteContents() {}
  virtual void Serialize(CArchive&) {}
  virtual void ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving);
  // The save-or-discard question; false when the user cancelled.
  virtual bool SaveModified();
  // Save (as): asks for a name when `path` is empty; `replace` makes it the document's.
  virtual bool DoSave(const std::string& path, bool replace = true);
  bool DoFileSave();
  virtual void OnCloseDocument();

private:
  friend class CSingleDocTemplate;
  std::string pathName;
  std::string title;
  bool modified = false;
  CSingleDocTemplate* docTemplate = nullptr;
  std::list<CView*> views;
};

class CView : public CWnd {
public:
  CView();
  ~CView() override;
  CDocument* GetDocument() const { return document; }
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, std::intptr_t hint, void* hintObject);
  virtual void OnDraw(CPaintDC&) {}
  void OnPaint(CPaintDC& dc) override { OnDraw(dc); }
  // The view first, then its document.
  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

private:
  friend class CDocument;
  CDocument* document = nullptr;
};

// The template of the one document: the document string (seven fields split
// at '\n': window title, document name, new-file name, filter name, filter
// extension, file type id, file type name) and the makers of document, frame
// and view.
class CSingleDocTemplate {
public:
  CSingleDocTemplate(std::string docString, std::function<CDocument*()> makeDocument,
                     std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView);
  virtual ~CSingleDocTemplate();

  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  virtual bool GetDocString(std::string& out, int index) const;
  virtual CDocument* CreateNewDocument();
  // A null path makes a new document; otherwise the file is opened. The one
  // document is asked first whether it may go (save-or-discard).
  virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true);
  CDocument* GetOnlyDocument() const { return document; }
  // The filter of the file dialogs: "<filter name>|*<ext>|".
  std::string FileDialogFilter() const;
  void SetDefaultTitle(CDocument* doc);
  // Takes the document as the template's only one (it owns it from now on).
  void AddDocument(CDocument* doc);
  CFrameWnd* GetFrame() const { return frame.get(); }

private:
  std::string docString;
  std::function<CDocument*()> makeDocument;
  std::function<CFrameWnd*()> makeFrame;
  std::function<CView*()> makeView;
  CDocument* document = nullptr;
  std::unique_ptr<CDocument> ownedDocument;
  std::unique_ptr<CFrameWnd> frame;
  std::unique_ptr<CView> view;
  int untitledCount = 0;
};

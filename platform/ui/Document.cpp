/*
 * Keeps one document with its view and frame, and moves it to and from disk. OpenDocumentFile
 * first lets the present document ask about unsaved changes, builds what is missing, then empties
 * the document or reads a file into it, and last updates the views. Loading and saving both run
 * Serialize over a CArchive and report failures through ReportSaveLoadException. The modified flag
 * decides whether SaveModified asks, and a successful load or save clears it. Documents and views
 * point at each other, and either one clears the link when it is destroyed.
 */
#include "platform/ui/Document.h"

#include "platform/core/File.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

std::string FileNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rethrowing is the way to reach the exception's type. Empty for a null pointer, an unknown type
// or a CException that gives no message.
std::string FailureText(std::exception_ptr failure) {
  try {
    if (failure)
      std::rethrow_exception(failure);
  } catch (const CException& e) {
    std::string message;
    if (e.GetErrorMessage(message))
      return message;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return {};
}

} // namespace

CDocument::CDocument() {
  MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  // The empty path makes DoSave ask for a name even when the document has one.
  MapCommand(ID_FILE_SAVE_AS, [this] { DoSave({}); });
}

CDocument::~CDocument() {
  // A view that outlives the document must not call RemoveView on it from its destructor.
  for (CView* view : views)
    view->document = nullptr;
}

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles) {
  // Kept as a full path: the current folder changes while the document is open.
  std::error_code error;
  std::filesystem::path full = path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, error);
  std::filesystem::path tidy = full.lexically_normal();
  // ".." after a linked folder means the parent of the link's target, so only the
  // system can take it out; the file's own name stays, link or not.
  if (!error && std::find(full.begin(), full.end(), "..") != full.end()) {
    // With /work/link pointing to /data/x, the path /work/link/../a.txt becomes /data/a.txt;
    // tidying the text alone would give /work/a.txt.
    std::filesystem::path folder = std::filesystem::weakly_canonical(full.parent_path(), error);
    if (!error)
      tidy = folder / full.filename();
  }
  // If the system cannot resolve the path, it is kept as it was given.
  pathName = error || path.empty() ? path : tidy.string();
  SetTitle(FileNameOf(pathName));
  if (addToRecentFiles && AfxGetApp())
    AfxGetApp()->AddToRecentFileList(pathName);
}

void CDocument::SetTitle(const std::string& title_) {
  title = title_;
  // A document may get its title before it has a template or a frame.
  if (docTemplate && docTemplate->GetFrame())
    docTemplate->GetFrame()->OnUpdateFrameTitle();
}

// A view belongs to one document at a time: it leaves the old one first, and adding it twice to
// the same one does nothing.
void CDocument::AddView(CView* view) {
  if (!view || view->document == this)
    return;
  if (view->document)
    view->document->RemoveView(view);
  views.push_back(view);
  view->document = this;
}

void CDocument::RemoveView(CView* view) {
  views.remove(view);
  // A view that has moved to another document keeps that link.
  if (view && view->document == this)
    view->document = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, std::intptr_t hint, void* hintObject) {
  // OnUpdate must not remove the view being visited, because that would invalidate the loop's
  // iterator.
  for (CView* view : views)
    if (view != sender)
      view->OnUpdate(sender, hint, hintObject);
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  // With no path, the next save asks for a name.
  pathName.clear();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
  std::filebuf file;
  // Opened before anything is deleted, so a file that cannot be opened leaves the present contents
  // and flag alone.
  if (!file.open(path, std::ios::in | std::ios::binary)) {
    ReportSaveLoadException(
        path, std::make_exception_ptr(TDocFileError("Cannot open the file " + PathToText(path) + ".")), false);
    return false;
  }
  DeleteContents();
  // Changed while it is read: a failure half way must not look saved.
  SetModifiedFlag(true);
  try {
    CArchive archive(file, true, path);
    Serialize(archive);
  } catch (...) {
    auto failure = std::current_exception();
    file.close();
    DeleteContents();
    // Nothing is left that could be saved; asking to save it later would
    // offer to write an empty document over a file.
    SetModifiedFlag(false);
    ReportSaveLoadException(path, failure, false);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  // Declared outside the try so that the handler can delete the half-written file; still empty if
  // the failure came before a name was made.
  std::string temporary;
  try {
    const std::string target = GetReplaceTarget(path);
    // Beside the file, so that the final rename stays on one file system.
    temporary = GetTemporaryBeside(target, "saving");
    std::filebuf file;
    if (!file.open(temporary, std::ios::out | std::ios::binary | std::ios::trunc))
      throw TDocFileError("Cannot create the file " + PathToText(path) + ".");
    try {
      // The archive carries the path asked for, not the temporary one, so Serialize sees the
      // document's own file name.
      CArchive archive(file, false, path);
      Serialize(archive);
    } catch (...) {
      file.close();
      throw;
    }
    // Closing writes out what is still buffered, so a full disk may show up only here. It has to
    // succeed before the old file is replaced.
    if (!file.close())
      throw TDocFileError("Cannot write the file " + PathToText(path) + ".");
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
      throw TDocFileError("Cannot replace the file " + PathToText(path) + ".");
  } catch (...) {
    if (!temporary.empty())
      std::remove(temporary.c_str());
    ReportSaveLoadException(path, std::current_exception(), true);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void CDocument::ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving) {
  std::string reason = FailureText(failure);
  std::string text = (saving ? "Failed to save document " : "Failed to open document ") + PathToText(path) + ".";
  if (!reason.empty())
    text += "\n\n" + reason;
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// True means the caller may go on: nothing was changed, the changes were saved, or the user
// discarded them. After Yes, a failed save or a cancelled file dialog gives false, so the changes
// are not lost.
bool CDocument::SaveModified() {
  if (!IsModified())
    return true;
  std::string name = pathName.empty() ? title : PathToText(FileNameOf(pathName));
  switch (AfxMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
  case IDCANCEL: return false;
  case IDYES: return DoFileSave();
  default: return true;
  }
}

bool CDocument::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty()) {
    std::string ext, filter;
    if (docTemplate) {
      docTemplate->GetDocString(ext, CSingleDocTemplate::filterExt);
      // FileDialogFilter ends in one bar, so the dialog gets text ending in two, such as
      // "Text|*.txt||".
      filter = docTemplate->FileDialogFilter() + "|";
    }
    std::string proposed = title;
    CFileDialog dialog(false, ext, proposed, filter);
    if (dialog.DoModal() != IDOK)
      return false;
    target = dialog.GetPathName();
  }
  if (!OnSaveDocument(target))
    return false;
  // The new name is taken only after the file was written. With `replace` false the document keeps
  // its old name.
  if (replace)
    SetPathName(target);
  return true;
}

bool CDocument::DoFileSave() { return DoSave(pathName); }

void CDocument::OnCloseDocument() { DeleteContents(); }

CView::CView() = default;

CView::~CView() {
  if (document)
    document->RemoveView(this);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// By default any change, whatever its hint, repaints the view.
void CView::OnUpdate(CView*, std::intptr_t, void*) { Invalidate(); }

bool CView::OnCmdMsg(unsigned id, CCmdUI* ui) {
  return HandleOwnCommand(id, ui) || (document && document->OnCmdMsg(id, ui));
}

CSingleDocTemplate::CSingleDocTemplate(std::string docString_, std::function<CDocument*()> makeDocument_,
                                       std::function<CFrameWnd*()> makeFrame_, std::function<CView*()> makeView_)
    : docString(std::move(docString_)), makeDocument(std::move(makeDocument_)), makeFrame(std::move(makeFrame_)),
      makeView(std::move(makeView_)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The view goes first, while the document whose list it leaves still exists.
  view.reset();
  frame.reset();
  ownedDocument.reset();
}

// Skips `index` line breaks and takes the text up to the next one or the end. In
// "App\nDoc\n\nText", index 3 gives "Text"; index 2 gives an empty string and false, the same as a
// field that is not there.
bool CSingleDocTemplate::GetDocString(std::string& out, int index) const {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = docString.find('\n', start);
    if (start == std::string::npos) {
      out.clear();
      return false;
    }
    ++start;
  }
  std::size_t end = docString.find('\n', start);
  out = docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return !out.empty();
}

std::string CSingleDocTemplate::FileDialogFilter() const {
  std::string name, ext;
  GetDocString(name, filterName);
  GetDocString(ext, filterExt);
  // Without an extension there is no filter; without a name the pattern serves as one, giving
  // "*.txt|*.txt|" for ".txt".
  if (ext.empty())
    return {};
  if (name.empty())
    name = "*" + ext;
  return name + "|*" + ext + "|";
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  if (!doc)
    return;
  // Deletes the document held before, so pointers to it are no longer valid.
  ownedDocument.reset(doc);
  document = doc;
  doc->docTemplate = this;
}

CDocument* CSingleDocTemplate::CreateNewDocument() {
  CDocument* doc = makeDocument ? makeDocument() : nullptr;
  AddDocument(doc);
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  std::string name;
  if (!GetDocString(name, docName))
    name = "Untitled";
  doc->SetTitle(name);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
  CDocument* doc = document;
  bool created = false;
  if (doc) {
    // If the user cancels, the open document stays as it was.
    if (!doc->SaveModified())
      return nullptr;
  } else {
    doc = CreateNewDocument();
    if (!doc)
      return nullptr;
    created = true;
  }
  // Undoes a failed opening only if this call made the document; a reused document keeps its frame
  // and view.
  auto dropCreated = [&] {
    if (!created)
      return;
    view.reset();
    frame.reset();
    ownedDocument.reset();
    document = nullptr;
  };
  // Frame and view are built once and reused by later calls.
  if (!frame) {
    frame.reset(makeFrame ? makeFrame() : nullptr);
    view.reset(makeView ? makeView() : nullptr);
    std::string title;
    GetDocString(title, windowTitle);
    // The order matters: the frame must be loaded before it can take the view. A template may do
    // without a view.
    if (!frame || !frame->LoadFrame(title) || (view && !frame->OnCreateClient(view.get()))) {
      // Without a usable frame even a document that was there before is dropped, so the flag is
      // forced.
      created = true;
      dropCreated();
      return nullptr;
    }
    if (view)
      doc->AddView(view.get());
  }
  if (!path) {
    // Set before OnNewDocument, so an override can still choose another title.
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      dropCreated();
      return nullptr;
    }
  } else {
    bool opened;
    {
      CWaitCursor wait;
      opened = doc->OnOpenDocument(path);
    }
    if (!opened) {
      dropCreated();
      return nullptr;
    }
    // Only a file that was read successfully gives the document its name and enters the recent
    // file list.
    doc->SetPathName(path);
  }
  frame->OnUpdateFrameTitle();
  // Runs for every new or opened file, not only the first, so an OnInitialUpdate override must
  // allow repeated calls.
  for (CView* v : doc->GetViews())
    v->OnInitialUpdate();
  if (makeVisible)
    frame->ActivateFrame();
  return doc;
}

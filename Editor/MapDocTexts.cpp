// The document's text export and import commands around the map's own text
// writer and reader.
#include "Editor/MapDocTexts.h"

#include "Editor/MapDoc.h"
#include "foundation/MFCFileBuf.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "platform/core/File.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

std::string ProposedTextFileName(const std::string& title, const std::string& extension) {
  std::string name = title;
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.size() - dot <= 4)
    name.erase(dot + 1);
  else
    name += '.';
  return name + extension;
}

bool PromptTextFileName(const std::string& defaultName, bool open, std::string& path) {
  // "description\n.ext": the filter's description, then its pattern.
  std::string t = EditorText::Row<138>.c_str();
  std::size_t n = t.rfind('\n');
  std::string description = n == std::string::npos ? t : t.substr(0, n);
  std::string pattern = n == std::string::npos ? std::string() : t.substr(n + 1);
  std::string extension = !pattern.empty() && pattern[0] == '.' ? pattern.substr(1) : pattern;
  std::string filter = description + "|*" + pattern + "|All Files (*.*)|*.*||";
  CFileDialog dialog(open, extension, ProposedTextFileName(defaultName, extension), filter);
  if (dialog.DoModal() != IDOK)
    return false;
  path = dialog.GetPathName();
  return true;
}

void TMapDoc::OnExportTexts() {
  if (!map)
    return;
  std::string path;
  if (!PromptTextFileName(GetTitle(), false, path))
    return;
  // Written beside the chosen file and renamed over it once complete: an export
  // that fails half way leaves an earlier file of that name as it was.
  std::string target;
  try {
    target = GetReplaceTarget(path);
  } catch (...) {
    ReportSaveLoadException(path, std::current_exception(), true);
    return;
  }
  const std::string temporary = GetTemporaryBeside(target, "exporting");
  CFile file;
  CFileException error(CFileException::none, 0, path);
  if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite, &error)) {
    ReportSaveLoadException(path, std::make_exception_ptr(CFileException(error.m_cause, error.m_lOsError, path)),
                            true);
    return;
  }
  try {
    {
      TMFCFileBuf buffer(&file);
      std::ostream out(&buffer);
      map->ExportText(out);
      out.flush();
      // The buffer swallows the file's failures; a short file must not pass for an export.
      if (!out || buffer.pubsync() != 0)
        throw CFileException(CFileException::hardIO, 0, path);
    }
    file.Close();
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
      CFileException::ThrowOsError(errno, path);
  } catch (...) {
    file.Abort();
    std::remove(temporary.c_str());
    ReportSaveLoadException(path, std::current_exception(), true);
  }
}

void TMapDoc::OnImportTexts() {
  if (!map)
    return;
  std::string path;
  if (!PromptTextFileName(GetTitle(), true, path))
    return;
  CFile file;
  CFileException error(CFileException::none, 0, path);
  if (!file.Open(path, CFile::modeRead, &error)) {
    ReportSaveLoadException(path, std::make_exception_ptr(error), false);
    return;
  }
  TGameMap copy = *map;
  try {
    TMFCFileBuf buffer(&file);
    std::istream in(&buffer);
    copy.ImportText(in);
  } catch (const TGameMap::TImportTextFailure&) {
    AfxMessageBox(FormatCString(EditorText::Row<139>.c_str(), PathToText(path).c_str()), MB_OK | MB_ICONSTOP);
    return;
  } catch (...) {
    ReportSaveLoadException(path, std::current_exception(), false);
    return;
  }
  file.Abort();
  Checkpoint();
  *map = copy;
  SetModifiedFlag(true);
  AfxMessageBox(FormatCString(EditorText::Row<140>.c_str(), PathToText(path).c_str()), MB_OK);
}

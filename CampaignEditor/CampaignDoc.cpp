/*
 * Holds the campaign in memory and moves it between disk, dialogs and views. Opening and saving go
 * through Serialize, while File New passes through SaveModified, which stores the chosen edition
 * and type for OnNewDocument to use up. Map files are read whole and put into the slots under the
 * current edition, and texts travel as one text file. Extracted maps and exported texts are
 * written beside their target and then renamed over it. File errors in these commands are shown to
 * the user, and the campaign keeps what it had.
 */
#include "CampaignEditor/CampaignDoc.h"

#include "CampaignEditor/ArchiveFile.h"
#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/MFCFileBuf.h"
#include "foundation/tables/FormatCString.h"
#include "platform/core/Folders.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace {

TCampaignDoc::TNewCampaignDialog& NewCampaignDialog() {
  // Created on first use. An empty function means that SaveModified shows the program's own
  // dialog.
  static TCampaignDoc::TNewCampaignDialog dialog;
  return dialog;
}

void ShowScenarioMapFailure(const std::string& fileName, const TCampaignScenarioMap::TCreateFailure& failure) {
  AfxMessageBox(ScenarioMapCreateFailureMessage(fileName, failure), MB_OK | MB_ICONEXCLAMATION);
}

// Expects bare line feeds: "a\nb" becomes "a\r\nb", while a CR already in the text is kept and
// gets a second one beside it.
std::string ToDiskLineBreaks(const std::string& text) {
  std::string out;
  // Room for one added CR per sixteen characters. Text with shorter lines still works, as the
  // string grows when needed.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

// The whole file of a scenario map; raises CFileException, TRuntimeError (a file the
// campaign file could not store) or TAllocationFailure.
std::vector<char> ReadWholeFile(const std::string& path) {
  CFile file(path, CFile::modeRead);
  const std::uint64_t length = file.GetLength();
  // Checked before the length is taken as the size to allocate.
  if (length > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    throw TRuntimeError("This map file is too large to be stored in a campaign.");
  std::vector<char> bytes;
  // resize raises bad_alloc when memory runs out and length_error when the size exceeds what a
  // vector can hold. Callers see one type for both.
  try {
    bytes.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  } catch (const std::length_error&) {
    throw TAllocationFailure();
  }
  // A file that yields fewer bytes than its length promised is refused, since the rest of the
  // vector would be zeros passed off as map data.
  if (file.Read(bytes.data(), bytes.size()) != bytes.size())
    throw CFileException(CFileException::endOfFile, 0, path);
  file.Close();
  return bytes;
}

// Writes all bytes beside the file, checks the close (a full disk must not pass for a
// saved file) and only then renames over it: a write that fails half way leaves an
// earlier file of that name as it was. Failures name the user's file, not the one
// beside it.
void WriteWholeFile(const std::string& path, const char* data, std::size_t size) {
  const std::string target = GetReplaceTarget(path);
  const std::string temporary = GetTemporaryBeside(target, "writing");
  CFile file;
  try {
    CFileException error(CFileException::none, 0, path);
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite, &error))
      throw error;
    file.Write(data, size);
    file.Close();
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
      CFileException::ThrowOsError(errno, path);
  } catch (const CFileException& e) {
    file.Abort();
    std::remove(temporary.c_str());
    throw CFileException(e.m_cause, e.m_lOsError, path);
  } catch (...) {
    // Failures other than file errors get the same clean-up but are passed on unchanged.
    file.Abort();
    std::remove(temporary.c_str());
    throw;
  }
}

} // namespace

TCampaignDoc::TCampaignDoc() {
  SetScenarioMapFailureReporter(ShowScenarioMapFailure);
  MapCommand(ColdrinCmd::ReloadScenarioMaps, [this] { OnReloadScenarioMaps(); });
  MapCommand(ColdrinCmd::ExtractScenarioMaps, [this] { OnExtractScenarioMaps(); });
  MapCommand(ColdrinCmd::ExportTexts, [this] { OnExportTexts(); });
  MapCommand(ColdrinCmd::ImportTexts, [this] { OnImportTexts(); });
}

TCampaignDoc::~TCampaignDoc() = default;

void TCampaignDoc::SetNewCampaignDialog(TNewCampaignDialog dialog) { NewCampaignDialog() = std::move(dialog); }

bool TCampaignDoc::OnNewDocument() {
  // The base goes first: a campaign made before it would be lost to any DeleteContents it calls.
  if (!CDocument::OnNewDocument())
    return false;
  try {
    campaign = std::make_unique<TCampaign>(nextCampaignType);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  editionIndex = nextEdition;
  // The choice made in SaveModified counts for one new campaign. Afterwards the defaults return,
  // so a new document made without the question gets edition 2 and type 1. If creating the
  // campaign raises, this point is not reached and the choice stays.
  nextEdition = 2;
  nextCampaignType = 1;
  return true;
}

void TCampaignDoc::Serialize(CArchive& archive) {
  TArchiveFile file(archive.GetBuffer(), archive.GetFilePath());
  if (archive.IsStoring()) {
    if (!campaign)
      throw TRuntimeError("There is no campaign to save.");
    WriteCampaign(*campaign, editionIndex, &file);
    // Pushes buffered bytes out while an error can still be raised from Serialize. Otherwise a
    // full disk could go unnoticed by the save.
    file.Flush();
    return;
  }
  // The campaign is read completely into a local value. If reading raises, neither the member nor
  // its edition has been changed, so the two stay a matching pair.
  auto [read, edition] = ReadCampaign(&file);
  campaign = std::make_unique<TCampaign>(std::move(read));
  editionIndex = edition;
}

void TCampaignDoc::DeleteContents() {
  // From here until the next new or open document GetCampaign returns null, so callers have to
  // check it.
  campaign.reset();
  CDocument::DeleteContents();
}

bool TCampaignDoc::SaveModified() {
  // The request is taken and cleared before the first return. If it outlived a cancelled save
  // question, the next call, for instance on closing, would ask for a new campaign.
  const bool ask = askForNewCampaign;
  askForNewCampaign = false;
  if (!CDocument::SaveModified())
    return false;
  if (ask) {
    int edition = 2, type = 1;
    CWnd* parent = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    // Both ways start from edition 2 and type 1. A replacement dialog changes them through its
    // reference parameters, the built-in one is asked after OK.
    if (NewCampaignDialog()) {
      if (!NewCampaignDialog()(parent, edition, type))
        return false;
    } else {
      TNewCampaignDlg dialog(parent, edition, type);
      if (dialog.DoModal() != IDOK)
        return false;
      edition = dialog.GetEdition();
      type = dialog.GetCampaignType();
    }
    // Stored only once the question has been answered with OK; a cancel returns false earlier and
    // leaves the previous values.
    nextEdition = edition;
    nextCampaignType = type;
  }
  return true;
}

void TCampaignDoc::ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving) {
  try {
    // Rethrowing is how the type of the stored exception is found. Two campaign failures have
    // texts of their own, and the rest go to the base class with the same pointer.
    std::rethrow_exception(failure);
  } catch (const TCampaignDocInvalidFileVersion& e) {
    AfxMessageBox(FormatCString(CampaignText::CampaignVersionNotSupported, e.GetFoundVersion(), e.GetCurrentVersion()),
                  MB_OK | MB_ICONEXCLAMATION);
  } catch (const TCampaignDocLoadFailure&) {
    AfxMessageBox(CampaignText::CampaignCannotBeLoaded.c_str(), MB_OK | MB_ICONEXCLAMATION);
  } catch (...) {
    CDocument::ReportSaveLoadException(path, failure, saving);
  }
}

std::unique_ptr<TGzDeflatedScenarioMap> TCampaignDoc::LoadScenarioMapFromFile(const std::string& path) {
  CWaitCursor wait;
  const std::string fileName = MapFileNameOfPath(path);
  // The campaign file refuses such a name (a drive, a control byte): taken now, the
  // map would make every later save of the campaign fail.
  if (!IsPlainMapFileName(fileName)) {
    // Naming the base class skips this class's override, whose own messages are about campaign
    // files, not about a single map.
    CDocument::ReportSaveLoadException(
        path, std::make_exception_ptr(TRuntimeError("This file name cannot be stored in a campaign.")), false);
    return nullptr;
  }
  std::vector<char> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const TRuntimeError&) {  // CFileException too
    CDocument::ReportSaveLoadException(path, std::current_exception(), false);
    return nullptr;
  }
  try {
    // The map is built for the edition the document has now, so the edition must be set before
    // maps are loaded. The bytes are moved, not copied.
    return std::make_unique<TGzDeflatedScenarioMap>(fileName, std::move(bytes), editionIndex, false);
  } catch (const TCampaignScenarioMap::TCreateFailure& failure) {
    ReportScenarioMapCreateFailure(fileName, failure);
    return nullptr;
  }
}

void TCampaignDoc::SaveScenarioMapToFile(const TGzDeflatedScenarioMap& map, const std::string& path) {
  CWaitCursor wait;
  try {
    WriteWholeFile(path, map.GetData(), map.GetSize());
  } catch (const CFileException&) {
    CDocument::ReportSaveLoadException(path, std::current_exception(), true);
  }
}

std::string TCampaignDoc::MapFolder() {
  // "/maps" becomes "/maps/", while "/" stays as it is. The empty test must come first because
  // back() needs at least one character.
  std::string folder = GetCurrentFolder();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

void TCampaignDoc::OnReloadScenarioMaps() {
  if (!campaign)
    return;
  CWaitCursor wait;
  const std::string folder = MapFolder();
  bool reloaded = false;
  for (int slot = 0; slot < campaign->GetSlotCount(); ++slot) {
    // This refers to the slot's own pointer, which SetScenarioMap replaces, so the file name is
    // taken from it before that call.
    const TScenarioMapPtr& stored = campaign->GetScenario(slot).GetMap();
    if (!stored)
      continue;
    // Stored names never hold a folder part (the reader refuses them), so the
    // path stays inside the folder.
    if (auto map = LoadScenarioMapFromFile(folder + stored->GetFileName())) {
      campaign->SetScenarioMap(slot, std::move(map));
      // Set for each map that was replaced. A map that fails to load has been reported, keeps its
      // old contents and does not stop the loop.
      SetModifiedFlag(true);
      reloaded = true;
    }
  }
  // A map's title may have changed under the views.
  if (reloaded)
    UpdateAllViews(nullptr);
}

void TCampaignDoc::OnExtractScenarioMaps() {
  if (!campaign)
    return;
  CWaitCursor wait;
  const std::string folder = MapFolder();
  for (int slot = 0; slot < campaign->GetSlotCount(); ++slot) {
    const TScenarioMapPtr& map = campaign->GetScenario(slot).GetMap();
    if (!map)
      continue;
    const std::string path = folder + map->GetFileName();
    // Only an existing file leads to the question, and a No skips just this map. A folder of that
    // name is not asked about, since a file cannot be renamed over it: the write fails and is
    // reported.
    if (PathExists(path) && !IsFolder(path) &&
        AfxMessageBox(FormatCString(CampaignText::Text<1, 19>, path), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      continue;
    SaveScenarioMapToFile(*map, path);
  }
}

std::string TCampaignDoc::ChooseTextFile(bool saving) {
  std::string extension;
  const std::string filter = CampaignFileFilter(CampaignText::Text<1, 43>, extension);
  // For the extension "txt", a campaign at "/c/war.ztc" proposes "/c/war.txt". A campaign without
  // a path proposes no name.
  const std::string initial = GetPathName().empty() ? std::string() : ReplaceExtension(GetPathName(), extension);
  CFileDialog dialog(!saving, extension, initial, filter);
  if (dialog.DoModal() != IDOK)
    return {};
  return dialog.GetPathName();
}

void TCampaignDoc::OnExportTexts() {
  if (!campaign)
    return;
  const std::string path = ChooseTextFile(true);
  if (path.empty())
    return;
  // The texts are collected in memory first, so the target file is not touched until the export
  // has finished.
  std::ostringstream text;
  campaign->ExportTexts(text);
  const std::string bytes = ToDiskLineBreaks(text.str());
  try {
    WriteWholeFile(path, bytes.data(), bytes.size());
  } catch (const CFileException&) {
    CDocument::ReportSaveLoadException(path, std::current_exception(), true);
  }
}

void TCampaignDoc::OnImportTexts() {
  if (!campaign)
    return;
  const std::string path = ChooseTextFile(false);
  if (path.empty())
    return;
  CFile file;
  CFileException error(CFileException::none, 0, path);
  if (!file.Open(path, CFile::modeRead, &error)) {
    CDocument::ReportSaveLoadException(path, std::make_exception_ptr(error), false);
    return;
  }
  // The import works on a copy. If a late line fails, the lines already taken in go away with the
  // copy and the document's campaign is unchanged.
  TCampaign copy = *campaign;
  try {
    // Read line by line (the reader drops the CR of CR LF): a file picked by
    // mistake fails at its first line, however large it is.
    TMFCFileBuf buffer(&file);
    std::istream in(&buffer);
    copy.ImportTexts(in);
  } catch (const TCampaign::TImportTextFailure&) {
    AfxMessageBox(FormatCString(CampaignText::Text<1, 44>, PathToText(path)), MB_OK | MB_ICONSTOP);
    return;
  }
  *campaign = std::move(copy);
  SetModifiedFlag(true);
  AfxMessageBox(FormatCString(CampaignText::Text<1, 45>, PathToText(path)), MB_OK);
}

#pragma once
// coldrin's document: the one campaign being edited and the edition of its file,
// new/open/save through the document machinery, and the commands on the whole
// campaign (reloading and extracting its maps, exporting and importing its texts).
#include "CampaignEditor/campaign/Campaign.h"
#include "platform/ui/Document.h"

#include <functional>
#include <memory>
#include <string>

class CWnd;

class TCampaignDoc : public CDocument {
public:
  TCampaignDoc();
  ~TCampaignDoc() override;

  // Null before the first new or open document.
  TCampaign* GetCampaign() const { return campaign.get(); }
  int GetEditionIndex() const { return editionIndex; }
  void SetEditionIndex(int edition) { editionIndex = edition; }

  // File New asks for the next campaign's type and edition in SaveModified.
  void SetAskForNewCampaign() { askForNewCampaign = true; }
  bool IsAskingForNewCampaign() const { return askForNewCampaign; }
  int GetNextEdition() const { return nextEdition; }
  int GetNextCampaignType() const { return nextCampaignType; }

  bool OnNewDocument() override;
  void Serialize(CArchive& archive) override;
  void DeleteContents() override;
  bool SaveModified() override;
  void ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving) override;

  // Commands.
  void OnReloadScenarioMaps();
  void OnExtractScenarioMaps();
  void OnExportTexts();
  void OnImportTexts();

  // A map file as a scenario map of the campaign's edition; none after a failure,
  // which has been reported.
  std::unique_ptr<TGzDeflatedScenarioMap> LoadScenarioMapFromFile(const std::string& path);
  // Writes the map's stored bytes; failures are reported.
  void SaveScenarioMapToFile(const TGzDeflatedScenarioMap& map, const std::string& path);

  // The new-campaign question of File New: true with the chosen edition and type
  // on OK. The program's own dialog unless replaced (null puts it back).
  using TNewCampaignDialog = std::function<bool(CWnd* parent, int& edition, int& type)>;
  static void SetNewCampaignDialog(TNewCampaignDialog dialog);

private:
  // The folder of reloading and extracting: the current directory.
  static std::string MapFolder();
  // Asks for the text file of the export or import; empty when cancelled.
  std::string ChooseTextFile(bool saving);

  std::unique_ptr<TCampaign> campaign;
  int editionIndex = 2;
  bool askForNewCampaign = false;
  int nextEdition = 2;
  int nextCampaignType = 1;
};

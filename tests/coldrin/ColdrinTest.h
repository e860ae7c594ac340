#pragma once
// What the coldrin tests share: the editor tests' scripted modal loop and private
// folders, coldrin's demo text tables, and map files written into the test's folder.
#include <sstream>

#include "CampaignFileTestSupport.h"
#include "CampaignTestSupport.h"
#include "EditorTest.h"

#include "CampaignEditor/campaign/Campaign.h"
#include "platform/core/Folders.h"

#include <fstream>
#include <string>

class QWidget;

// What the tool tip window shows after a help event at `at` in `widget`, read as the
// user reads it (markup rendered), or "(no tool tip)".
std::string ShownToolTip(QWidget* widget, int x, int y);

// Makes a folder the current one for the life of the object.
class TScopedCurrentFolder {
public:
  explicit TScopedCurrentFolder(const std::string& folder) : old(GetCurrentFolder()) { SetCurrentFolder(folder); }
  ~TScopedCurrentFolder() { SetCurrentFolder(old); }
  TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
  TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
  std::string old;
};

class TColdrinTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoCampaignTexts();
  }

  // A playable map file of format code 28 named `name` in the test's folder.
  std::string WriteMapFile(const std::string& name, const std::string& title = "Demo map") {
    std::string path = temp.File(name);
    WriteBytes(path, MapFileBytes(DemoMapHeader(title), 28, 2));
    return path;
  }
  static void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  // A map summary read from real map file bytes.
  static TScenarioMapPtr DemoScenarioMap(const std::string& fileName, const std::string& title = "Demo map") {
    return std::make_shared<TGzDeflatedScenarioMap>(fileName, MapFileBytes(DemoMapHeader(title), 28, 2), 2, false);
  }
};

// The demo data's archives and every table coldrin loads at start-up.
class TColdrinDataTest : public TColdrinTest {
protected:
  void SetUp() override;
  // A document with a new campaign of the type, edition 2.
  static void NewCampaign(class TCampaignDoc& doc, int type = 1);
  // Saves the document to `saved` and opens that file into `reopened`, whose own
  // save must give the same bytes.
  void SaveAndReopen(class TCampaignDoc& doc, const std::string& saved, class TCampaignDoc& reopened);
};

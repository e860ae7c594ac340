#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignEditorApp.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"

void TColdrinDataTest::SetUp() {
  TColdrinTest::SetUp();
  static bool loaded = false;
  if (loaded)
    return;
  ResourceManager::SetDataDirectory((std::string(QV_BUILD_DATA_DIR) + "/").c_str());
  ResourceManager::t_open_errors errors = 0;
  ASSERT_TRUE(ResourceManager::OpenArchives(false, true, &errors));
  ResourceManager::SetPixelFormat(0x7C00, 0x3E0, 0x1F);
  LoadCampaignEditorTextTable();
  LoadCampaignEditorTables();
  loaded = true;
}

void TColdrinDataTest::NewCampaign(TCampaignDoc& doc, int type) {
  TCampaignDoc::SetNewCampaignDialog([type](CWnd*, int& edition, int& chosen) {
    edition = 2;
    chosen = type;
    return true;
  });
  doc.SetAskForNewCampaign();
  ASSERT_TRUE(doc.SaveModified());
  ASSERT_TRUE(doc.OnNewDocument());
  TCampaignDoc::SetNewCampaignDialog(nullptr);
}

/*
 * Builds the state the coldrin tests start from: game data loaded once per process, a campaign
 * created through a scripted dialog, and a save, reopen, save again check. Tool tips are read from
 * Qt's own top-level label window.
 */
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignEditorApp.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>

std::string ShownToolTip(QWidget* widget, int x, int y) {
  QHelpEvent help(QEvent::ToolTip, QPoint(x, y), widget->mapToGlobal(QPoint(x, y)));
  QApplication::sendEvent(widget, &help);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible() && w->inherits("QTipLabel")) {
      // AutoText labels choose their format from the text itself, so the same Qt test decides
      // whether markup needs rendering here.
      const bool rich = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
      return FromQString(rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
    }
  return "(no tool tip)";
}

void TColdrinDataTest::SetUp() {
  // Runs for each test, so it precedes the early return.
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
  // Set last, so a failed assertion above leaves it false and the next test tries loading again.
  loaded = true;
}

void TColdrinDataTest::SaveAndReopen(TCampaignDoc& doc, const std::string& saved, TCampaignDoc& reopened) {
  ASSERT_TRUE(doc.OnSaveDocument(saved));
  ASSERT_TRUE(reopened.OnOpenDocument(saved));
  // `saved` must be a different path, or the comparison would read one file twice.
  const std::string again = temp.File("again.ztc");
  ASSERT_TRUE(reopened.OnSaveDocument(again));
  EXPECT_TRUE(ReadBytes(again) == ReadBytes(saved));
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
  // The dialog hook is static and outlives `doc`, so it is cleared here.
  TCampaignDoc::SetNewCampaignDialog(nullptr);
}

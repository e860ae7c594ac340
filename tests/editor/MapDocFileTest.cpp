// Saving and opening maps through the document on the demo data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Editor/MapDoc.h"
#include "EditorDemoData.h"
#include "platform/ui/MessageBox.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MapDocFileTest : public TDemoDataTest {};

TEST_F(MapDocFileTest, SavedMapOpensAgainAndSavesTheSameBytes) {
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.Checkpoint();
  doc.GetMap()->GetMutableLevel(0).GetMutableTile(5, 0).SetTerrain(2);
  doc.RepaintTiles(0, 5, 0, 1, 1);
  const std::string first = temp.File("first.ztm");
  ASSERT_TRUE(doc.OnSaveDocument(first));
  EXPECT_FALSE(doc.IsModified());

  TMapDoc other;
  ASSERT_TRUE(other.OnOpenDocument(first));
  ASSERT_NE(other.GetMap(), nullptr);
  EXPECT_EQ(other.GetMap()->GetLevel(0).GetTile(5, 0).GetTerrain(), 2);
  const std::string second = temp.File("second.ztm");
  ASSERT_TRUE(other.OnSaveDocument(second));
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

// A copy that cannot be read is reported, and the editor goes on with a new map
// instead of ending up without a document (and so without a window).
TEST_F(MapDocFileTest, UnreadableAutosaveCopyEndsWithANewMap) {
  TMapDoc::SetAutosaveInterval(0);
  std::ofstream(TMapDoc::BuildAutosavePath(".ztm"), std::ios::binary) << "not a map";
  TMapDoc doc;
  ASSERT_TRUE(doc.IsAutosaveOwner());
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushMessageBox(IDOK);
  EXPECT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(SeenBoxTexts().size(), 2u) << "the offer, then the load failure";
  ASSERT_NE(doc.GetMap(), nullptr);
  EXPECT_EQ(doc.GetMap()->GetSize(), 72);
  EXPECT_FALSE(doc.IsModified());
}

} // namespace

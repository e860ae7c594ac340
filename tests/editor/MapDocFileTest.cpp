// Saving and opening maps through the document on the demo data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Editor/MapDoc.h"
#include "EditorDemoData.h"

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

} // namespace

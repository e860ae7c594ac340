// The resource cache: sharing by name, reference counts, kinds under one name, and the
// missing-resource box.
#include "ResourceTestSupport.h"
#include "tools/gamedata/SpriteEncoder.h"

using namespace ResourceManager;
using gamedata::ToBytes;

namespace {

// A resource that counts its deletions.
class TCounted : public resource {
public:
  TCounted(const char* name, int* deleted) : resource(name, kTypeData), deleted_(deleted) {}
  ~TCounted() override { ++*deleted_; }
  std::size_t GetSize() const override { return sizeof *this; }
private:
  // Points at a local of the test, so an object still alive when the test returns would write to a
  // dead variable once it is deleted.
  int* deleted_;
};

class ResourceCacheTest : public qvtest::TResourceTest {};

TEST_F(ResourceCacheTest, AcquiringSharesByNameAndTheLastReleaseFrees) {
  data.Bitmaps().Add("objnames.txt", ToBytes("one\r\ntwo\r\n"));
  OpenData();
  TTextResource* first = AcquireText("objnames.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetRefCount(), 1);
  // The same name in capitals hits the cached entry, so no second object is made and the count
  // goes from 1 to 2.
  TTextResource* second = AcquireText("OBJNAMES.TXT");
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->GetRefCount(), 2);
  EXPECT_EQ(CachedResourceCount(), 1u);
  first->Release();
  EXPECT_EQ(CachedResourceCount(), 1u);
  // Both pointers name one object. The first release only took the count from 2 to 1, so reading
  // it through second is still valid.
  EXPECT_EQ(second->GetRefCount(), 1);
  second->Release();
  EXPECT_EQ(CachedResourceCount(), 0u);
  // Loaded again from the archive.
  TResourcePtr again(AcquireText("objnames.txt"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetLineCount(), 2u);
  EXPECT_EQ(again->GetRefCount(), 1);
}

// Names are cut to twelve characters and compared without regard to case. Two longer names that
// differ only after the twelfth character therefore mean the same entry.
TEST(ResourceCache, NamesFoldCaseAndCountTwelveCharacters) {
  int deleted = 0;
  auto* r = new TCounted("LongResource1.txt", &deleted);
  EXPECT_STREQ(r->GetName(), "LongResource");
  AddCachedResource(r);
  for (const char* name : {"longresource1.txt", "LONGRESOURCE2", "LongResource"}) {
    // A hit carries a reference of its own, which the loop gives back. After three hits and three
    // releases the count is 1 again, the reference that AddCachedResource gave.
    resource* hit = FindCachedResource(name);
    EXPECT_EQ(hit, r) << name;
    if (hit)
      hit->Release();
  }
  // Eleven characters are a different name, as a cached name is not matched by its beginning.
  EXPECT_EQ(FindCachedResource("LongResourc"), nullptr);
  EXPECT_EQ(r->GetRefCount(), 1);
  r->Release();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CachedResourceCount(), 0u);
}

TEST(ResourceCache, ATwinUnderACachedNameNeverTakesTheCachedOneDown) {
  int deleted = 0;
  auto* cached = new TCounted("twin", &deleted);
  auto* twin = new TCounted("TWIN", &deleted);
  AddCachedResource(cached);
  AddCachedResource(twin); // the name is taken: the twin stays out of the cache
  EXPECT_EQ(twin->GetRefCount(), 1);
  // The twin is deleted although it is not the cached object. The entry under the shared name has
  // to be told apart by object, not by name alone, or this release would remove the other
  // resource.
  twin->Release();
  EXPECT_EQ(deleted, 1);
  resource* hit = FindCachedResource("twin");
  EXPECT_EQ(hit, cached);
  // Two references are out by now, one from AddCachedResource and one from the lookup, so the
  // object goes only with the second release.
  hit->Release();
  cached->Release();
  EXPECT_EQ(deleted, 2);
}

TEST(ResourceCache, UnnamedAndUncachedResourcesAreNotDeletedByRelease) {
  int deleted = 0;
  // Lives on the stack, so a Release that deleted it would be an error. It is declared after the
  // counter because its own destructor still counts at the end of the test.
  TCounted unnamedOwner("", &deleted);
  {
    // A default-made palette has count -1 and the null type, and Release leaves the count as it is
    // instead of lowering it further.
    TPalette16 unnamed;
    EXPECT_EQ(unnamed.GetRefCount(), -1);
    EXPECT_EQ(unnamed.GetType(), kTypeNull);
    unnamed.Release();
    EXPECT_EQ(unnamed.GetRefCount(), -1);
  }
  unnamedOwner.Release(); // count 0, never cached: nothing happens
  EXPECT_EQ(deleted, 0);
}

TEST(ResourceCache, ClearingDeletesWhateverTheCounts) {
  int deleted = 0;
  auto* a = new TCounted("a", &deleted);
  auto* b = new TCounted("b", &deleted);
  AddCachedResource(a);
  AddCachedResource(b);
  // Takes a's count to 2 and is deliberately not released. Clearing deletes a all the same, so
  // pointers held across ClearResourceCache dangle.
  FindCachedResource("a");
  ClearResourceCache();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(CachedResourceCount(), 0u);
}

TEST(ResourceCache, ScopedHolderReleasesOnceAndMoves) {
  int deleted = 0;
  auto* r = new TCounted("held", &deleted);
  AddCachedResource(r);
  FindCachedResource("held"); // a second reference
  {
    // The holder takes over one of the two existing references and adds none. That is why the
    // count is 1, not 2, after the block.
    TResourcePtr first(static_cast<resource*>(r));
    TResourcePtr second(std::move(first));
    // The moved-from holder is empty, so only one of the two destructors at the end of the block
    // releases anything.
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), r);
  }
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(r->GetRefCount(), 1);
  { TResourcePtr last(static_cast<resource*>(r)); }
  EXPECT_EQ(deleted, 1);
  TResourcePtr<TTextResource> empty(nullptr);
  EXPECT_FALSE(empty);
}

TEST_F(ResourceCacheTest, ACachedResourceOfAnotherKindIsNeverReturnedAsTheAskedKind) {
  data.Bitmaps().Add("table.txt", ToBytes("a\tb\r\n"));
  gamedata::TIndexImage image(4, 2);
  image.At(1, 1) = 9;
  gamedata::TDefWriter def(0x40, 4, 2, gamedata::MakeGreyPalette());
  def.AddFrame(0, "table.txt", image, 0); // a frame that bears the text's name
  data.Sprites().Add("s.def", def.Build());
  gamedata::TDefWriter twin(0x40, 4, 2, gamedata::MakeGreyPalette());
  twin.AddFrame(0, "twin0", image, 0);
  data.Sprites().Add("table.txt", twin.Build());
  OpenData();

  // The text is cached first and so holds the name. The requests below for other kinds must go
  // past it.
  TTextResource* text = AcquireText("table.txt");
  ASSERT_NE(text, nullptr);
  TSpreadsheetResource* sheet = AcquireSpreadsheet("table.txt");
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(static_cast<resource*>(sheet), static_cast<resource*>(text));
  ASSERT_EQ(sheet->GetRowCount(), 1u);
  EXPECT_STREQ((*sheet)[0][1], "b");
  CSprite* sprite = GetSprite("s.def");
  ASSERT_NE(sprite, nullptr);
  // The 9 comes from the frame called table.txt, so the loader did not take the cached text for
  // that frame.
  EXPECT_EQ(sprite->GetFrame(0, 0)->GetPixel(1, 1), 9);
  EXPECT_EQ(text->GetRefCount(), 1);
  {
    // A sprite asked for under the text's name is read afresh, the text left alone.
    TResourcePtr<CSprite> twin(GetSprite("table.txt"));
    ASSERT_TRUE(twin);
    EXPECT_NE(static_cast<resource*>(twin.Get()), static_cast<resource*>(text));
    EXPECT_EQ(text->GetRefCount(), 1);
  }
  // The member is read as a picture, which a text is not.
  EXPECT_THROW(GetBitmap816("table.txt"), TDamagedResource);

  // The others go without touching the cached text.
  sheet->Release();
  sprite->Release();
  // The sheet and the sprite's frame bore the same name. Their release must leave the text's entry
  // in place.
  resource* hit = FindCachedResource("table.txt");
  EXPECT_EQ(hit, text);
  hit->Release();
  text->Release();
  EXPECT_EQ(FindCachedResource("table.txt"), nullptr);
}

TEST_F(ResourceCacheTest, MissingResourcesShowTheBoxThroughTheHook) {
  OpenData();
  EXPECT_EQ(AcquireText("nothere.txt"), nullptr);
  EXPECT_EQ(AcquireSpreadsheet("nosheet.txt"), nullptr);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.captions[0], "ResourceManager");
  EXPECT_EQ(boxes.texts[0], "ResourceManager::GetText could not find the \"text\" resource \"nothere.txt\".");
  EXPECT_EQ(boxes.texts[1],
            "ResourceManager::GetSpreadsheet could not find the \"text\" resource \"nosheet.txt\".");
  EXPECT_EQ(CachedResourceCount(), 0u);
}

TEST(ResourceCache, TypeWordsOfTheBox) {
  // Codes without a word come out in hexadecimal, and a negative one as its unsigned 32-bit form,
  // so -1 gives 0xffffffff.
  const std::pair<int, const char*> words[] = {
      {0, "null"},          {1, "data"},      {2, "text"},    {16, "bitmap8"}, {17, "bitmap24"},
      {18, "bitmap16"},     {19, "bitmap565"}, {20, "bitmap555"}, {21, "bitmap1555"}, {48, "midi"},
      {80, "font"},         {96, "palette"},  {0x3b, "0x3b"}, {-1, "0xffffffff"}};
  for (const auto& [code, word] : words)
    EXPECT_EQ(ResourceTypeWord(code), word);
  EXPECT_EQ(MissingResourceText("GetPalette", ResourceTypeWord(96), "x.pal"),
            "ResourceManager::GetPalette could not find the \"palette\" resource \"x.pal\".");
}

} // namespace

#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodecTest, CodePageBytesAndUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x9F", "\xC5\xB8"},              // Y with diaeresis
      {"caf\xE9", "caf\xC3\xA9"},        // Latin-1 range
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined bytes
      {"\x99 \xA0", "\xE2\x84\xA2 \xC2\xA0"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Win1252ToUtf8(c.bytes), c.utf8);
    EXPECT_EQ(Utf8ToWin1252(c.utf8), c.bytes);
  }
}

TEST(TextCodecTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(TextCodecTest, UnmappableAndMalformedTextBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToWin1252("\xE4\xB8\xAD"), "?");          // a CJK character
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80x"), "?x");    // beyond the basic plane
  EXPECT_EQ(Utf8ToWin1252("a\xC3"), "a?");                 // cut short at the end
  EXPECT_EQ(Utf8ToWin1252(std::string_view("\xC3\xA9", 1)), "?") << "nothing past the text's end is read";
  EXPECT_EQ(Utf8ToWin1252("\xC3(b"), "?(b");               // continuation missing
  EXPECT_EQ(Utf8ToWin1252("\xC0\xAF"), "??");              // overlong '/'
  EXPECT_EQ(Utf8ToWin1252("\xFF\xFE"), "??");
  EXPECT_EQ(Utf8ToWin1252("\xC2\x80\xC2\x9F"), "??");   // controls the code page has no byte for
}

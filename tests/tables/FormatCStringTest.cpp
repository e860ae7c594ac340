#include <gtest/gtest.h>

#include <string>

#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"

namespace {

TEST(FormatCString, CompletesConversionsThatFitTheirArguments) {
  EXPECT_EQ(FormatCString("Player %d (%s)", 3, "Teal"), "Player 3 (Teal)");
  EXPECT_EQ(FormatCString("%s at (%d, %d, %d)", std::string("Mine"), 4, 17, 1), "Mine at (4, 17, 1)");
  EXPECT_EQ(FormatCString("%5.1f%%|%-4d|%04x|%c", 2.25, 7, 255u, 'q'), "  2.2%|7   |00ff|q");
  EXPECT_EQ(FormatCString("no conversions"), "no conversions");
  // A value the text leaves out is ignored, as printf does.
  EXPECT_EQ(FormatCString("Day %d", 5, "unused"), "Day 5");
  EXPECT_EQ(FormatCString("%s", static_cast<const char*>(nullptr)), "(null)");
  EXPECT_EQ(FormatCString("%2$s-%1$d", 1, "b"), "b-1");  // translations may reorder
  EXPECT_EQ(FormatCString("%1024d", 1).size(), 1024u);     // the largest field allowed
  EXPECT_EQ(FormatCString("%%5000d %d", 2), "%5000d 2");
  // What follows a conversion is plain text, even when it looks like a width.
  EXPECT_EQ(FormatCString("%d*2000 %s.9999", 3, "x"), "3*2000 x.9999");
}

TEST(FormatCString, RefusesMalformedOrMismatchedFormats) {
  struct TCase {
    const char* format;
    const char* why;
  };
  // Each is given one int and one string.
  const TCase cases[] = {
    {"%s %d", "conversions swapped"},
    {"%d %d", "second conversion does not fit a string"},
    {"%d %s %d", "more conversions than arguments"},
    {"%f %s", "floating conversion for an int"},
    {"%", "format ends inside a conversion"},
    {"%d %q", "unknown conversion"},
    {"%d %?", "the formatter's quoting conversion, no printf one"},
    {"%d %-40l?", "the quoting conversion after flags, a width and a length"},
    {"%n %s", "writing conversion"},
    {"%I64d %s", "length modifier of another library"},
    {"%*d %s", "width taken from an argument"},
    {"%.*d %s", "precision taken from an argument"},
    {"%2000d %s", "width that would need a giant buffer"},
    {"%1025d %s", "width one past the largest allowed"},
    {"%.1025d %s", "precision one past the largest allowed"},
    {"%999999999999d %s", "width past every integer"},
    {"%1$.5000d %2$s", "precision that would need a giant buffer"},
    // The formatter itself would take these, so only the check stands between a
    // data text and a width or precision of any size.
    {"%*s", "width taken from the int, string still fits"},
    {"%-*s", "width taken from an argument after a flag"},
    {"%.*s", "precision taken from the int, string still fits"},
    {"%1999d %s", "width whose digits include a nine"},
    {"%.1999d %s", "precision whose digits include a nine"},
    {"%-2000d %s", "giant width after a minus flag"},
    {"%+2000d %s", "giant width after a plus flag"},
    {"% 2000d %s", "giant width after a space flag"},
    {"%#2000x %s", "giant width after an alternate-form flag"},
  };
  for (const TCase& c : cases) {
    EXPECT_THROW(FormatCString(c.format, 1, "text"), TFormatCStringError) << c.why;
    // The program's failure class, so the usual handlers report it.
    EXPECT_THROW(FormatCString(c.format, 1, "text"), TRuntimeError) << c.why;
  }
  EXPECT_THROW(FormatCString(static_cast<const char*>(nullptr), 1), TFormatCStringError);
}

}  // namespace

/*
 * Pins down the byte format of TRawOStream and TRawIStream and the way they report failure. Values
 * go out through one stream into a standard stream buffer and come back through the other, or are
 * read from bytes built by hand. Tables of cases then cut the input or the room short and compare
 * the count carried by the exception. That count belongs to the single transfer that failed, not
 * to the whole value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/TestBuffers.h"

namespace {

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list)
    s += static_cast<char>(b);
  return s;
}

// Least significant byte first, as the stream stores a string's length: 1300 is 0x514 and gives 14
// 05 00 00, while -1 gives four FF bytes.
std::string LengthPrefix(int length) {
  return Bytes({length & 0xff, (length >> 8) & 0xff, (length >> 16) & 0xff, (length >> 24) & 0xff});
}

// Records the size of every bulk read, to show how strings are taken.
class TRecordingSource : public std::stringbuf {
public:
  explicit TRecordingSource(const std::string& data) : std::stringbuf(data) {}
  std::vector<std::streamsize> requests;

protected:
  // Logs the size asked for rather than the size delivered, since the chunking is what the test
  // checks.
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    requests.push_back(n);
    return std::stringbuf::xsgetn(s, n);
  }
};

}  // namespace

TEST(RawStream, EncodesLittleEndianAndReadsBack) {
  std::stringbuf buf;
  TRawOStream out(&buf);
  const char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  // Only the std::string values get a four-byte length in front; the char array goes out as its
  // eight bare bytes.
  out << 14 << static_cast<short>(-2) << static_cast<unsigned short>(0xBEEF) << 0xDEADBEEFu
      << static_cast<unsigned char>(0xFF) << 'x' << block << std::string("map") << std::string();
  EXPECT_EQ(buf.str(), Bytes({0x0E, 0, 0, 0, 0xFE, 0xFF, 0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE, 0xFF, 'x'}) +
                           "abcdefgh" + LengthPrefix(3) + "map" + LengthPrefix(0));

  TRawIStream in(&buf);
  int i;
  short s;
  unsigned short us;
  unsigned int u;
  char c, c2;
  char readBlock[8];
  std::string str = "stale", empty = "stale";
  in >> i >> s >> us >> u >> c >> c2 >> readBlock >> str >> empty;
  EXPECT_EQ(i, 14);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(us, 0xBEEF);
  EXPECT_EQ(u, 0xDEADBEEFu);
  EXPECT_EQ(c, -1);  // 0xFF as a signed character
  EXPECT_EQ(c2, 'x');
  EXPECT_EQ(std::string(readBlock, 8), "abcdefgh");
  EXPECT_EQ(str, "map");
  EXPECT_EQ(empty, "");

  std::stringbuf ff(Bytes({0xFF}));
  unsigned char uc;
  TRawIStream(&ff) >> uc;
  EXPECT_EQ(uc, 255);
}

TEST(RawStream, StringsAtTheChunkEdgesAndTheByteTypesReadBack) {
  // These lengths lie around multiples of the 512-byte chunk: 513 needs a second chunk for one
  // byte, 1025 a third. The 'z' behind the text shows that reading stopped exactly at its end.
  for (const std::size_t length : {1u, 2u, 511u, 512u, 513u, 1025u}) {
    SCOPED_TRACE(length);
    const std::string text = TestBytes(length);
    std::stringbuf buf;
    TRawOStream(&buf) << text << 'z';
    std::string value;
    char after = 0;
    TRawIStream(&buf) >> value >> after;
    EXPECT_EQ(value, text);
    EXPECT_EQ(after, 'z');
  }

  std::stringbuf bytes(Bytes({0x80, 0x7F, 0, 1, 2, 0xFF, 'e'}));
  TRawIStream in(&bytes);
  signed char low = 0, high = 0;
  // Each flag starts as the opposite of what is expected, so a variable left untouched fails the
  // test.
  bool no = true, yes = false, two = false, all = false;
  char end = 0;
  in >> low >> high >> no >> yes >> two >> all >> end;
  EXPECT_EQ(low, -128);
  EXPECT_EQ(high, 127);
  EXPECT_FALSE(no);
  EXPECT_TRUE(yes);
  EXPECT_TRUE(two) << "any byte but 0 is true";
  EXPECT_TRUE(all);
  EXPECT_EQ(end, 'e');
}

TEST(RawStream, LongStringIsReadInBoundedChunks) {
  const std::string text = TestBytes(1300);
  TRecordingSource source(LengthPrefix(1300) + text);
  std::string value;
  TRawIStream(&source) >> value;
  EXPECT_EQ(value, text);
  // Four bytes of length, then 512 + 512 + 276 = 1300 bytes of text.
  EXPECT_EQ(source.requests, (std::vector<std::streamsize>{4, 512, 512, 276}));
}

struct TShortReadCase {
  const char* name;
  std::string data;
  std::function<void(TRawIStream&)> read;
  int expectedCount;
};

TEST(RawStream, ShortReadsReportTheCountDelivered) {
  const std::vector<TShortReadCase> cases = {
      {"int with three bytes", Bytes({1, 2, 3}), [](TRawIStream& in) { int v; in >> v; }, 3},
      {"int with nothing", "", [](TRawIStream& in) { int v; in >> v; }, 0},
      {"short with one byte", Bytes({1}), [](TRawIStream& in) { short v; in >> v; }, 1},
      {"byte with nothing", "", [](TRawIStream& in) { unsigned char v; in >> v; }, 0},
      {"block of 16 with 5", "abcde", [](TRawIStream& in) { char v[16]; in >> v; }, 5},
      {"Read of 10 with 9", "123456789", [](TRawIStream& in) { char v[10]; in.Read(v, 10); }, 9},
      {"string length cut", Bytes({5, 0}), [](TRawIStream& in) { std::string v; in >> v; }, 2},
      {"string body short", LengthPrefix(5) + "abc", [](TRawIStream& in) { std::string v; in >> v; }, 3},
      // The count is that of the failing chunk, not of the whole string.
      {"string of 1300 with 1000", LengthPrefix(1300) + std::string(1000, 'q'),
       [](TRawIStream& in) { std::string v; in >> v; }, 488},
      {"negative string length", LengthPrefix(-1) + "abc", [](TRawIStream& in) { std::string v; in >> v; }, 0},
  };
  // The 1300-byte string gets a full 512 and then 1000 - 512 = 488 from the chunk that fails. The
  // length -1 yields 0 although three bytes follow, so it is refused before the body is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::stringbuf buf(c.data);
    TRawIStream in(&buf);
    try {
      c.read(in);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no failure raised";
    } catch (const TRawIStream::TReadFailure& failure) {
      EXPECT_EQ(failure.Count(), c.expectedCount);
    }
  }
}

TEST(RawStream, AbsurdStringLengthFailsWithoutAllocatingIt) {
  std::stringbuf buf(LengthPrefix(0x7FFFFFFF) + "only ten!!");
  std::string value;
  try {
    TRawIStream(&buf) >> value;
    FAIL() << "no failure raised";
  } catch (const TRawIStream::TReadFailure& failure) {
    // The first chunk meets the end of the data after ten bytes, so the claimed length of almost 2
    // GiB never matters.
    EXPECT_EQ(failure.Count(), 10);
  }
  // Nothing near the claimed length was reserved.
  EXPECT_LT(value.capacity(), 4096u);
}

struct TShortWriteCase {
  const char* name;
  std::size_t room;
  std::function<void(TRawOStream&)> write;
  int expectedCount;
};

TEST(RawStream, ShortWritesReportTheCountAccepted) {
  const std::vector<TShortWriteCase> cases = {
      {"int into three", 3, [](TRawOStream& out) { out << 7; }, 3},
      {"int into nothing", 0, [](TRawOStream& out) { out << 7; }, 0},
      {"short into one", 1, [](TRawOStream& out) { out << static_cast<short>(7); }, 1},
      {"block into five", 5, [](TRawOStream& out) { const char b[8] = {}; out << b; }, 5},
      {"Write into nine", 9, [](TRawOStream& out) { out.Write("0123456789", 10); }, 9},
      {"string length cut", 2, [](TRawOStream& out) { out << std::string("hello"); }, 2},
      {"string body cut", 6, [](TRawOStream& out) { out << std::string("hello"); }, 2},
  };
  // With room for six, the length takes four and the body gets two, so the count is 2. With room
  // for two, the length itself is cut and the count is 2 as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLimitedSink sink(c.room);
    TRawOStream out(&sink);
    try {
      c.write(out);
      ADD_FAILURE() << "no failure raised";
    } catch (const TRawOStream::TWriteFailure& failure) {
      EXPECT_EQ(failure.Count(), c.expectedCount);
    }
  }
}

TEST(RawStream, FlushReportsABufferThatCannotSync) {
  // Nothing is written here, so the room of 100 plays no part and the sync result alone decides.
  TLimitedSink good(100, 0), bad(100, -1);
  TRawOStream(&good).Flush();
  EXPECT_THROW(TRawOStream(&bad).Flush(), TRawOStream::TWriteFailure);
}

TEST(RawStream, FailureTexts) {
  EXPECT_STREQ(TAllocationFailure().what(), "Allocation failure.");
  EXPECT_STREQ(TRawIStream::TReadFailure(3).what(), "");
  EXPECT_STREQ(TRawOStream::TWriteFailure(3).what(), "");
  EXPECT_STREQ(TRuntimeError().what(), "");
  // Callers catch the family by its base.
  const TRuntimeError& asBase = TRawIStream::TReadFailure(3);
  // The const reference keeps the temporary alive to the end of the test, so the cast has a live
  // object to inspect.
  EXPECT_NE(dynamic_cast<const std::runtime_error*>(&asBase), nullptr);
}

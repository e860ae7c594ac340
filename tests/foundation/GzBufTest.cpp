/*
 * Tests writing and reading gzip members through stream buffers, against each other, against zlib
 * and against the system's gzip command. Data goes through TRawOStream into TGzDeflateBuf, whose
 * Finish completes the member, and comes back through TGzInflateBuf until a read gives nothing.
 * Tests of damaged or unusual input join a header, raw deflate data and a trailer by hand, so that
 * one part can be spoilt at a time. Where more data follows a member, the reader's scope is closed
 * before the source is read on. Failing writes are provoked with TLimitedSink.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "TempDir.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/MFCFileBuf.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/TestBuffers.h"
#include "platform/core/File.h"

namespace {

// Writes data as one member, optionally syncing after every `syncEvery` bytes.
std::string Deflate(const std::string& data, std::size_t syncEvery = 0) {
  // Each object works on the one declared before it, so the sink has to outlive the compressor and
  // the compressor the stream.
  std::stringbuf sink;
  TGzDeflateBuf gz(&sink);
  TRawOStream out(&gz);
  std::size_t done = 0;
  while (done < data.size()) {
    // Without syncs all data goes in one write. With 20000 bytes and a sync every 777 there are 25
    // full pieces and a last one of 575. Empty data skips the loop, and Finish alone makes the
    // member.
    const std::size_t n = syncEvery ? std::min(syncEvery, data.size() - done) : data.size() - done;
    out.Write(data.data() + done, n);
    done += n;
    if (syncEvery)
      out.Flush();
  }
  // The member is complete only after this call, so the sink's text is taken afterwards.
  gz.Finish();
  return sink.str();
}

std::string ReadAll(std::streambuf& buf) {
  std::string out;
  char chunk[700];
  std::streamsize n;
  // A short read does not end the loop; only a read that gives nothing does. An exception from the
  // buffer passes through to the caller.
  while ((n = buf.sgetn(chunk, sizeof chunk)) > 0)
    out.append(chunk, static_cast<std::size_t>(n));
  return out;
}

std::string Inflate(const std::string& member) {
  std::stringbuf source(member);
  TGzInflateBuf gz(&source);
  return ReadAll(gz);
}

// Raw deflate data of `data`, as zlib writes it.
std::string RawDeflate(const std::string& data) {
  // Zeroed fields make zlib use its own allocator, and they must be set before deflateInit2.
  z_stream z{};
  // Negative window bits ask for bare deflate data without a zlib or gzip wrapper; the tests put
  // their own header and trailer around it.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives room for the worst case, so a single call with Z_FINISH reaches the end of
  // the stream. The string is cut to the bytes really written afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Lowest byte first, as gzip stores its numbers: 0x12345678 becomes 78 56 34 12.
std::string Le32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// The eight bytes that close a gzip member: the CRC-32 of the plain data, then its length modulo
// 2^32.
std::string Trailer(const std::string& data) {
  return Le32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                               static_cast<uInt>(data.size())))) +
         Le32(static_cast<std::uint32_t>(data.size()));
}

// The length is given because the header contains zero bytes; without it the string would end
// after the third byte.
const std::string kPlainHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x0b", 10);

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

TEST(GzBuf, RoundTripsAtBlockBoundariesAndAcrossSyncs) {
  struct TCase {
    std::size_t size;
    std::size_t syncEvery;
  };
  // The sizes 511, 512 and 513 lie on either side of a 512-byte block. The last three cases sync
  // after each byte, out of step with such blocks, and in step with them.
  for (const TCase c : {TCase{0, 0}, {1, 0}, {511, 0}, {512, 0}, {513, 0}, {1024, 0}, {150000, 0},
                        {3000, 1}, {20000, 777}, {20000, 512}}) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, sync every " << c.syncEvery);
    const std::string data = TestBytes(c.size, static_cast<std::uint32_t>(c.size));
    const std::string member = Deflate(data, c.syncEvery);
    // No member is shorter than ten header bytes, two bytes of deflate data and eight trailer
    // bytes. The check also keeps `size() - 8` below from wrapping around.
    ASSERT_GE(member.size(), 20u);
    EXPECT_EQ(member.substr(0, 10), kPlainHeader);
    EXPECT_EQ(member.substr(member.size() - 8), Trailer(data));
    EXPECT_EQ(Inflate(member), data);
  }
}

TEST(GzBuf, EmptyMemberIsTwentyBytes) {
  const std::string member = Deflate("");
  // The two middle bytes are a final block holding nothing but its end mark. CRC and length of no
  // data are both 0, hence eight zero bytes: 10 + 2 + 8 = 20.
  EXPECT_EQ(member, kPlainHeader + std::string("\x03\x00", 2) + std::string(8, '\0'));
}

TEST(GzBuf, SystemGzipReadsOurMember) {
  TTempDir dir;
  const std::string data = TestBytes(70000, 7);
  WriteWholeFile(dir.File("ours.gz"), Deflate(data, 30000));
  // gzip checks the CRC and the length itself and exits with an error on a mismatch, so this tests
  // the trailer, whose values our own reader ignores.
  ASSERT_EQ(Shell("gzip -dc '" + dir.File("ours.gz") + "' > '" + dir.File("out.bin") + "'"), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("out.bin")), data);
}

TEST(GzBuf, ReadsMembersWrittenBySystemGzip) {
  TTempDir dir;
  const std::string data = TestBytes(40000, 3);
  WriteWholeFile(dir.File("map.bin"), data);
  const std::string in = "'" + dir.File("map.bin") + "'";
  // gzip stores the original name unless told not to; from a pipe there is none.
  ASSERT_EQ(Shell("gzip -c -N " + in + " > '" + dir.File("named.gz") + "'"), 0);
  ASSERT_EQ(Shell("gzip -c -n -9 " + in + " > '" + dir.File("plain.gz") + "'"), 0);
  ASSERT_EQ(Shell("gzip -c < " + in + " > '" + dir.File("piped.gz") + "'"), 0);
  for (const char* name : {"named.gz", "plain.gz", "piped.gz"}) {
    SCOPED_TRACE(name);
    const std::string member = ReadWholeFile(dir.File(name));
    ASSERT_GT(member.size(), 18u);
    // Bit 0x08 of the flag byte says that a file name follows the header. Only the first file may
    // have it, which proves that the reader meets both kinds.
    EXPECT_EQ(member[3] & 0x08, std::string(name) == "named.gz" ? 0x08 : 0);
    EXPECT_EQ(Inflate(member), data);
  }
}

TEST(GzBuf, SkipsOptionalHeaderFieldsAndIgnoresTheTrailerValues) {
  const std::string data = TestBytes(5000, 11);
  // All five flag bits are set, so the optional fields follow in gzip's order: a two-byte length
  // of 5 with its extra bytes, the name, the comment, and a two-byte header CRC. The closing zeros
  // are added as characters, since a literal's own zero would be dropped.
  const std::string header = std::string("\x1f\x8b\x08", 3) + static_cast<char>(0x02 | 0x04 | 0x08 | 0x10 | 0x01) +
                             std::string(6, '\x03') + std::string("\x05\x00", 2) + "XTRA!" + "name.ztm" +
                             '\0' + "a comment" + '\0' + "\xAB\xCD";
  EXPECT_EQ(Inflate(header + RawDeflate(data) + Trailer(data)), data);
  // A wrong CRC is not checked.
  EXPECT_EQ(Inflate(kPlainHeader + RawDeflate(data) + Le32(0x12345678) + Le32(1)), data);
}

// An extra header field moves the deflate data so that the first input block ends a few
// bytes into its first block header: those bytes are taken with nothing to give out yet.
TEST(GzBuf, AnInputBlockEndingInsideABlockHeaderIsNoDamage) {
  const std::string data = TestBytes(5000, 11);
  for (const std::size_t inFirstBlock : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(inFirstBlock);
    // Ten header bytes, two length bytes and the extra field fill the 16 KiB block up to the last
    // few bytes. For 1 the extra field has 16371 bytes, leaving one byte for deflate data. The sum
    // is tied to the reader's input block size and has to follow it.
    const std::size_t extra = 16 * 1024 - 12 - inFirstBlock;
    const std::string header = std::string("\x1f\x8b\x08\x04", 4) + std::string(6, '\0') +
                               static_cast<char>(extra & 0xFF) + static_cast<char>(extra >> 8) +
                               std::string(extra, 'x');
    EXPECT_EQ(Inflate(header + RawDeflate(data) + Trailer(data)), data);
  }
}

TEST(GzBuf, PassesDataWithoutTheSignatureThroughUnchanged) {
  // The near misses matter most: a lone first signature byte, a wrong second byte, and the two in
  // reverse order. Bytes taken to look for the signature must still be handed out.
  for (const std::string& data : {std::string(), std::string("\x1f", 1), std::string("\x1f\x8c rest", 7),
                                  std::string("\x8b\x1f", 2), TestBytes(5000, 5)}) {
    SCOPED_TRACE(data.size());
    EXPECT_EQ(Inflate(data), data);
  }
}

TEST(GzBuf, DamagedMembersRaiseDataError) {
  const std::string data = TestBytes(3000, 2);
  const std::string good = kPlainHeader + RawDeflate(data) + Trailer(data);
  struct TCase {
    const char* name;
    std::string member;
  };
  // Byte 2 is the method, where 8 is deflate, and byte 3 holds the flags, where 0x20 is reserved.
  // In a first deflate byte of 0xff the low three bits mean a final block of type 3, which does
  // not exist.
  std::string method9 = good, reserved = good, badBlock = kPlainHeader + "\xff\xff\xff\xff";
  method9[2] = 9;
  reserved[3] = 0x20;
  // Two signature bytes are enough to make the data a member, so stopping there is damage, while a
  // single one passes through as plain data. The oversized extra field claims 65535 bytes and has
  // two.
  const std::vector<TCase> cases = {
      {"method 9", method9},
      {"reserved flag", reserved},
      {"header cut short", good.substr(0, 6)},
      {"signature only", good.substr(0, 2)},
      {"name never ends", std::string("\x1f\x8b\x08\x08", 4) + std::string(6, '\0') + "endless"},
      {"extra longer than the data", std::string("\x1f\x8b\x08\x04", 4) + std::string(6, '\0') + "\xff\xff" + "ab"},
      {"trailer cut short", good.substr(0, good.size() - 3)},
      {"invalid block type", badBlock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Inflate(c.member), TGzInflateBuf::TDataError);
  }
  // Deflate data cut short is no error here: it simply ends, and the raw stream
  // turns that into a read failure.
  std::stringbuf source(kPlainHeader + RawDeflate(data).substr(0, 300));
  TGzInflateBuf gz(&source);
  // Asks for all 3000 bytes although the cut data cannot supply them, so the read has to come up
  // short.
  std::string value(data.size(), '\0');
  EXPECT_THROW(TRawIStream(&gz).Read(value.data(), value.size()), TRawIStream::TReadFailure);
}

TEST(GzBuf, SourceStandsAfterTheTrailerOnceTheMemberIsRead) {
  for (std::size_t size : {0u, 100u, 5000u, 60000u}) {
    SCOPED_TRACE(size);
    const std::string data = TestBytes(size, 9);
    // Plain bytes stand between two members. Taking one byte too many or too few after the first
    // trailer would spoil "TAIL" and the start of the second member.
    std::stringbuf source(Deflate(data) + "TAIL" + Deflate("second"));
    {
      TGzInflateBuf gz(&source);
      EXPECT_EQ(ReadAll(gz), data);
      // Reading past the end gives end of data though bytes follow.
      EXPECT_EQ(gz.sgetc(), std::char_traits<char>::eof());
    }
    char tail[4];
    ASSERT_EQ(source.sgetn(tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "TAIL");
    TGzInflateBuf next(&source);
    EXPECT_EQ(ReadAll(next), "second");
  }
}

TEST(GzBuf, PassThroughSourceStandsAfterTheLastByteRead) {
  const std::string data = TestBytes(2000, 4);
  // Small reads go through the get area, large ones straight to the caller.
  for (std::size_t size : {10u, 600u, 1500u}) {
    SCOPED_TRACE(size);
    std::stringbuf source(data);
    {
      TGzInflateBuf gz(&source);
      std::string first(size, '\0');
      // A small first read leaves bytes waiting in the get area, so the second read has to begin
      // with those before it takes more from the source.
      ASSERT_EQ(gz.sgetn(first.data(), 5), 5);
      ASSERT_EQ(gz.sgetn(first.data() + 5, static_cast<std::streamsize>(size - 5)), static_cast<std::streamsize>(size - 5));
      EXPECT_EQ(first, data.substr(0, size));
    }
    // Whatever was read ahead but not handed out must be back in the source once the reader is
    // gone.
    EXPECT_EQ(ReadAll(source), data.substr(size));
  }
}

TEST(GzBuf, FileSourceStandsAfterTheTrailer) {
  TTempDir dir;
  const std::string data = TestBytes(30000, 6);
  const std::string member = Deflate(data);
  WriteWholeFile(dir.File("campaign.bin"), member + "stored map follows");
  CFile file(dir.File("campaign.bin"), CFile::modeRead);
  {
    TMFCFileBuf fileBuf(&file);
    TGzInflateBuf gz(&fileBuf);
    EXPECT_EQ(ReadAll(gz), data);
  }
  // The file must stand at the first byte after the member, even if the buffers read past it, so
  // that a new buffer on the same file finds the stored map.
  EXPECT_EQ(file.GetPosition(), member.size());
  TMFCFileBuf rest(&file);
  EXPECT_EQ(ReadAll(rest), "stored map follows");
}

TEST(GzBuf, EveryShortWriteOfAMemberIsReported) {
  const std::string data = TestBytes(3000, 8);
  const std::size_t full = Deflate(data).size();
  ASSERT_GT(full, 600u);  // several blocks, so failures hit headers, blocks and trailer
  // Tries each possible room, from none up to the whole member; only the last one may succeed.
  for (std::size_t room = 0; room <= full; ++room) {
    SCOPED_TRACE(room);
    TLimitedSink sink(room);
    bool failed = false;
    try {
      TGzDeflateBuf gz(&sink);
      TRawOStream out(&gz);
      // The inner handler notes a failed write and lets the run go on to Finish; the outer one
      // catches what Finish or the setup raises. Either one marks the member as failed.
      try {
        out.Write(data.data(), data.size());
      } catch (const TRawOStream::TWriteFailure&) {
        failed = true;
      }
      // Finishing after a failed write still reports the damaged member.
      gz.Finish();
    } catch (const TRawOStream::TWriteFailure& failure) {
      failed = true;
      // The failure's count may not claim more bytes than the sink had room for.
      EXPECT_LE(static_cast<std::size_t>(failure.Count()), room);
    }
    EXPECT_EQ(failed, room < full);
    if (room == full) {
      EXPECT_EQ(Inflate(sink.Data()), data);
    }
  }
}

TEST(GzBuf, DestructorWithoutFinishCompletesOrSwallows) {
  const std::string data = TestBytes(100, 1);
  std::stringbuf sink;
  {
    TGzDeflateBuf gz(&sink);
    // Neither Flush nor Finish is called, so completing the member is left to the destructor at
    // the end of the block.
    TRawOStream(&gz).Write(data.data(), data.size());
  }
  EXPECT_EQ(Inflate(sink.str()), data);
  // Twelve bytes hold the header but not the whole member, so the destructor runs into a full
  // sink. Destructors are noexcept by default: an exception let out of one would end the program.
  TLimitedSink tiny(12);
  EXPECT_NO_THROW({
    TGzDeflateBuf gz(&tiny);
    TRawOStream(&gz).Write(data.data(), data.size());
  });
}

// A large member sends compressed blocks to the sink while it is written, and a
// flush sends them at once: a sink that fills at either point fails the member for
// good, whatever is written or flushed after.
TEST(GzBuf, ASinkFillingDuringAWriteOrAFlushFailsTheMember) {
  const std::string data = TestBytes(1 << 18, 3);
  {
    TLimitedSink sink(1000);
    TGzDeflateBuf gz(&sink);
    TRawOStream out(&gz);
    EXPECT_THROW(out.Write(data.data(), data.size()), TRawOStream::TWriteFailure);
    EXPECT_LE(sink.Data().size(), 1000u);
    // The failure stays: even a small write, a flush and Finish raise it again, so a caller that
    // missed the first one cannot take the member for complete.
    EXPECT_THROW(out << 1, TRawOStream::TWriteFailure);
    EXPECT_THROW(out.Flush(), TRawOStream::TWriteFailure);
    EXPECT_THROW(gz.Finish(), TRawOStream::TWriteFailure);
  }
  {
    TLimitedSink sink(20);
    TGzDeflateBuf gz(&sink);
    TRawOStream out(&gz);
    // A hundred bytes are still held back by the compressor, so this write succeeds and the full
    // sink shows only at the flush.
    out.Write(data.data(), 100);
    EXPECT_THROW(out.Flush(), TRawOStream::TWriteFailure);
    EXPECT_THROW(out.Flush(), TRawOStream::TWriteFailure);
    EXPECT_THROW(gz.Finish(), TRawOStream::TWriteFailure);
  }
}

TEST(GzBuf, SyncReportsASinkThatCannotSync) {
  // There is plenty of room here; it is the sync result of -1 that fails the flush, and Finish
  // must report it too.
  TLimitedSink sink(1000, -1);
  TGzDeflateBuf gz(&sink);
  TRawOStream out(&gz);
  out << 42;
  EXPECT_THROW(out.Flush(), TRawOStream::TWriteFailure);
  EXPECT_THROW(gz.Finish(), TRawOStream::TWriteFailure);
}

namespace {

// Raw deflate data that stops after a sync flush, so that more blocks may follow.
std::string RawDeflateUnfinished(const std::string& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The sync flush adds an empty block that deflateBound does not count, hence the spare bytes.
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_OK rather than Z_STREAM_END: the stream stays open and ends on a whole byte, so whatever is
  // appended is read as the next block's header.
  EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
  out.resize(z.total_out);
  // zlib reports an error for a stream freed before its end; that is expected here, so the result
  // is not checked.
  deflateEnd(&z);
  return out;
}

}  // namespace

// A member far larger than every buffer, read in pieces of every size: the bytes
// come through whole and the source stands right after the member.
TEST(GzBuf, LargeMembersComeThroughWholeInPiecesOfEverySize) {
  // Pieces that repeat but for their numbers: quick to deflate, yet every byte counts.
  std::string data;
  const std::string piece4k = TestBytes(4096, 11);
  for (int i = 0; data.size() < 5 * 1024 * 1024; ++i)
    data += piece4k + std::to_string(i);
  const std::string member = Deflate(data);
  std::stringbuf source(member + "TAIL");
  {
    TGzInflateBuf gz(&source);
    std::string got;
    // The sizes are taken in turn, so tiny reads follow huge ones and begin at ever different
    // places in the reader's buffers.
    const std::size_t sizes[] = {1, 7, 4096, 32 * 1024 + 5, 1 << 20, 3};
    std::vector<char> buffer(1 << 20);
    for (std::size_t i = 0;; ++i) {
      const std::size_t want = sizes[i % std::size(sizes)];
      const std::streamsize n = gz.sgetn(buffer.data(), static_cast<std::streamsize>(want));
      got.append(buffer.data(), static_cast<std::size_t>(n));
      // Less than was asked for means the end of the member, so this is the loop's only way out.
      if (n < static_cast<std::streamsize>(want))
        break;
    }
    // A plain truth check keeps a failure from printing both strings of over 5 MiB.
    EXPECT_TRUE(got == data);
    EXPECT_EQ(gz.sgetc(), std::char_traits<char>::eof());
  }
  EXPECT_EQ(ReadAll(source), "TAIL");
}

// Bytes before damaged deflate data are delivered; the read that reaches the damage
// raises the failure, however far into the member it lies.
TEST(GzBuf, DamageDeepInAMemberComesOutOfTheReadThatReachesIt) {
  const std::string data = TestBytes(300000, 13);
  const std::string member = kPlainHeader + RawDeflateUnfinished(data) + "\xff\xff\xff\xff";
  std::stringbuf source(member);
  TGzInflateBuf gz(&source);
  std::string head(100000, '\0');
  TRawIStream in(&gz);
  in.Read(head.data(), head.size());
  EXPECT_TRUE(head == data.substr(0, head.size()));
  // One byte more than the 200000 that remain, so the read cannot be satisfied by good data alone
  // and has to run into the damage.
  std::string rest(data.size() - head.size() + 1, '\0');
  EXPECT_THROW(in.Read(rest.data(), rest.size()), TGzInflateBuf::TDataError);
}

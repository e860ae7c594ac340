/*
 * Checks a stream buffer that carries bytes between a CFile and the raw streams in 512-byte
 * blocks. Most tests put it on an in-memory file that logs the calls it gets and raises
 * CFileException on demand. While the buffer holds bytes, the file's own position differs from the
 * caller's, and several tests measure that gap. The last two use a device that refuses data and a
 * file on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/MFCFileBuf.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/TestBuffers.h"
#include "platform/core/File.h"
#include "platform/core/SharedFile.h"

namespace {

// A memory file that logs the calls the buffer makes, and can be told to fail.
class TLoggingFile : public CSharedFile {
public:
  std::vector<std::string> log;
  std::size_t failReadsAfter = SIZE_MAX;  // calls that succeed before Read raises
  bool failWrites = false;
  bool failFlush = false;

  std::size_t Read(void* buffer, std::size_t count) override {
    log.push_back("R" + std::to_string(count));
    // The count is tested before it is lowered, so 1 lets one call through and fails the second.
    // The failing call wraps it to SIZE_MAX.
    if (failReadsAfter-- == 0)
      throw CFileException(CFileException::hardIO, 5, "log");
    return CSharedFile::Read(buffer, count);
  }
  void Write(const void* buffer, std::size_t count) override {
    log.push_back("W" + std::to_string(count));
    if (failWrites)
      throw CFileException(CFileException::diskFull, 28, "log");
    CSharedFile::Write(buffer, count);
  }
  void Flush() override {
    log.push_back("F");
    if (failFlush)
      throw CFileException(CFileException::hardIO, 5, "log");
  }
};

void Fill(TLoggingFile& file, std::size_t n) {
  const std::string data = TestBytes(n);
  // The qualified call bypasses the override, so the setup leaves no entry in the log and ignores
  // failWrites.
  file.CSharedFile::Write(data.data(), data.size());
  file.SeekToBegin();
}

}  // namespace

TEST(MFCFileBuf, WritesInBlocksAndFlushesAtTheEnd) {
  TLoggingFile file;
  const std::string data = TestBytes(1000);
  {
    TMFCFileBuf buf(&file);
    TRawOStream(&buf).Write(data.data(), data.size());
  }
  // One full block goes out, then the remaining 488 bytes. Nothing above calls Flush, so the tail
  // and the file flush must come from leaving the scope.
  EXPECT_EQ(file.log, (std::vector<std::string>{"W512", "W488", "F"}));
  EXPECT_EQ(file.GetLength(), 1000u);
}

TEST(MFCFileBuf, LeavesTheFileAfterTheLastByteConsumed) {
  TLoggingFile file;
  Fill(file, 100);
  {
    TMFCFileBuf buf(&file);
    char ten[10];
    TRawIStream(&buf).Read(ten, 10);
    EXPECT_EQ(file.GetPosition(), 100u);  // the buffer read ahead
    // A relative seek of 0 is relative to the caller's position.
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur, std::ios_base::in), 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    TRawIStream(&buf).Read(ten, 10);
  }
  // The second read fetched ahead again; destroying the buffer moves the file back to 10 + 10 =
  // 20, where the caller stopped.
  EXPECT_EQ(file.GetPosition(), 20u);
}

TEST(MFCFileBuf, SeeksFromEachOrigin) {
  TLoggingFile file;
  Fill(file, 100);
  TMFCFileBuf buf(&file);
  EXPECT_EQ(buf.pubseekoff(-4, std::ios_base::end), 96);
  EXPECT_EQ(buf.pubseekpos(30), 30);
  unsigned char byte;
  TRawIStream(&buf) >> byte;
  EXPECT_EQ(byte, static_cast<unsigned char>(TestBytes(100)[30]));
  // With bytes read ahead, only a relative seek counts them; the others drop them.
  EXPECT_EQ(buf.pubseekpos(10), 10);
  TRawIStream(&buf) >> byte;
  EXPECT_EQ(byte, static_cast<unsigned char>(TestBytes(100)[10]));
  EXPECT_EQ(buf.pubseekoff(-4, std::ios_base::end), 96);
  TRawIStream(&buf) >> byte;
  EXPECT_EQ(byte, static_cast<unsigned char>(TestBytes(100)[96]));
  // The last read left the position at 97, so 200 back lies before the start and the seek returns
  // -1.
  EXPECT_EQ(buf.pubseekoff(-200, std::ios_base::cur), std::streampos(std::streamoff(-1)));
}

TEST(MFCFileBuf, ReadFailureEndsTheData) {
  TLoggingFile file;
  Fill(file, 2000);
  file.failReadsAfter = 1;
  TMFCFileBuf buf(&file);
  char block[1000];
  try {
    TRawIStream(&buf).Read(block, sizeof block);
    FAIL() << "no failure raised";
  } catch (const TRawIStream::TReadFailure& failure) {
    // The file's exception reaches the caller as a short read: the first block counts, the second
    // never arrives.
    EXPECT_EQ(failure.Count(), 512);
  }
}

TEST(MFCFileBuf, WriteAndFlushFailuresAreReported) {
  {
    TLoggingFile file;
    file.failWrites = true;
    TMFCFileBuf buf(&file);
    TRawOStream out(&buf);
    const std::string data = TestBytes(600);
    // The first block fails on its way out.
    EXPECT_THROW(out.Write(data.data(), data.size()), TRawOStream::TWriteFailure);
    EXPECT_THROW(out.Write(data.data(), 10).Flush(), TRawOStream::TWriteFailure);
  }
  {
    TLoggingFile file;
    file.failFlush = true;
    TMFCFileBuf buf(&file);
    TRawOStream out(&buf);
    // Four bytes stay in the buffer, so the insertion succeeds and the error appears only when the
    // file is flushed.
    out << 1234;
    EXPECT_THROW(out.Flush(), TRawOStream::TWriteFailure);
  }
  {
    // Pending output that cannot be written fails a seek too.
    TLoggingFile file;
    file.failWrites = true;
    TMFCFileBuf buf(&file);
    TRawOStream(&buf) << 1234;
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::beg), std::streampos(std::streamoff(-1)));
  }
}

TEST(MFCFileBuf, FullDiskIsReportedThroughTheGzipStack) {
  // On Linux this device refuses every write with a no-space error, so no disk has to be filled.
  CFile file("/dev/full", CFile::modeWrite);
  TMFCFileBuf fileBuf(&file);
  {
    TGzDeflateBuf gz(&fileBuf);
    TRawOStream(&gz) << std::string("small map");
    gz.Finish();  // fits in the file buffer, so the failure shows at the flush
  }
  EXPECT_THROW(TRawOStream(&fileBuf).Flush(), TRawOStream::TWriteFailure);

  // A member larger than the file buffer fails while it is being finished.
  TMFCFileBuf fileBuf2(&file);
  TGzDeflateBuf gz(&fileBuf2);
  const std::string data = TestBytes(20000);
  TRawOStream out(&gz);
  // The error may surface in Write or in Finish, depending on when compressed bytes overflow the
  // file buffer.
  bool failed = false;
  try {
    out.Write(data.data(), data.size());
    gz.Finish();
  } catch (const TRawOStream::TWriteFailure&) {
    failed = true;
  }
  EXPECT_TRUE(failed);
}

TEST(MFCFileBuf, RoundTripThroughADiskFile) {
  TTempDir dir;
  const std::string path = dir.File("map.ztm");
  const std::string data = TestBytes(5000);
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    TMFCFileBuf buf(&file);
    TRawOStream out(&buf);
    out << 28 << data;
    // Four bytes of number, four of length and 5000 of text make nine blocks and 400 bytes. That
    // tail must go out before Close, while the file accepts writes.
    out.Flush();
    file.Close();
  }
  CFile file(path, CFile::modeRead);
  TMFCFileBuf buf(&file);
  TRawIStream in(&buf);
  int format;
  std::string back;
  in >> format >> back;
  EXPECT_EQ(format, 28);
  EXPECT_EQ(back, data);
}

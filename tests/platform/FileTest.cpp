#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HeldByPipe.h"
#include "TempDir.h"
#include "platform/core/File.h"
#include "platform/core/SharedFile.h"

namespace {

std::string ReadString(CFile& file, std::size_t n) {
  std::string s(n, '\0');
  s.resize(file.Read(s.data(), n));
  return s;
}

}  // namespace

TEST(File, WritesReadsSeeksAndCloses) {
  TTempDir dir;
  const std::string path = dir.File("a.ztm");
  CFile out(path, CFile::modeCreate | CFile::modeWrite);
  out.Write("0123456789", 10);
  out.Flush();
  EXPECT_EQ(out.GetLength(), 10u);
  EXPECT_EQ(out.GetPosition(), 10u);
  out.Close();
  EXPECT_FALSE(out.IsOpen());

  CFile in(path, CFile::modeRead);
  EXPECT_EQ(in.GetFilePath(), path);
  EXPECT_EQ(ReadString(in, 3), "012");
  EXPECT_EQ(in.Seek(2, CFile::current), 5u);
  EXPECT_EQ(ReadString(in, 2), "56");
  EXPECT_EQ(in.Seek(-3, CFile::end), 7u);
  EXPECT_EQ(ReadString(in, 100), "789");  // short only at the end
  EXPECT_EQ(in.Read(nullptr, 0), 0u);
  EXPECT_EQ(in.Seek(1, CFile::begin), 1u);
  EXPECT_EQ(ReadString(in, 1), "1");
  in.SeekToBegin();
  EXPECT_EQ(ReadString(in, 1), "0");
  try {
    in.Seek(-5, CFile::begin);
    FAIL() << "no failure raised";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
}

TEST(File, CreateTruncatesUnlessToldNot) {
  TTempDir dir;
  const std::string path = dir.File("b.bin");
  CFile(path, CFile::modeCreate | CFile::modeWrite).Write("long content", 12);
  {
    CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(keep.GetLength(), 12u);
    keep.Write("LONG", 4);
  }
  CFile check(path, CFile::modeRead);
  EXPECT_EQ(ReadString(check, 20), "LONG content");
  check.Close();
  CFile truncated(path, CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(truncated.GetLength(), 0u);
}

TEST(File, FailuresCarryCauseAndName) {
  TTempDir dir;
  const std::string missing = dir.File("missing.ztm");
  try {
    CFile file(missing, CFile::modeRead);
    FAIL() << "no failure raised";
  } catch (const TRuntimeError& e) {
    const auto* fileError = dynamic_cast<const CFileException*>(&e);
    ASSERT_NE(fileError, nullptr);
    EXPECT_EQ(fileError->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(fileError->m_strFileName, missing);
    // What a message box shows: the file, then the system's reason.
    EXPECT_EQ(std::string(e.what()), missing + ": " + std::strerror(ENOENT));
  }
  for (const auto& [osError, name, text] : {std::tuple{EACCES, "a.ztm", "a.ztm: " + std::string(std::strerror(EACCES))},
                                            std::tuple{0, "a.ztm", std::string("a.ztm: failure")},
                                            std::tuple{ENOSPC, "", "file: " + std::string(std::strerror(ENOSPC))}})
    EXPECT_EQ(std::string(CFileException(CFileException::CauseFromErrno(osError), osError, name).what()), text);

  CFile file;
  CFileException error(CFileException::none, 0, "");
  EXPECT_FALSE(file.Open(dir.File("no/such/folder"), CFile::modeRead, &error));
  EXPECT_NE(error.m_cause, CFileException::none);
  EXPECT_THROW(file.Read(nullptr, 1), CFileException);  // not open

  CFile full("/dev/full", CFile::modeWrite);
  try {
    full.Write("x", 1);
    FAIL() << "no failure raised";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
  }

  const std::string path = dir.File("readonly.bin");
  CFile(path, CFile::modeCreate | CFile::modeWrite).Close();
  CFile readOnly(path, CFile::modeRead);
  EXPECT_THROW(readOnly.Write("x", 1), CFileException);
}

namespace {

int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

}  // namespace

// Every way of ending a file gives its descriptor back exactly once: a second
// close could take away a descriptor another file was handed since.
TEST(File, EndsItsDescriptorOnceWhicheverWay) {
  TTempDir dir;
  const std::string path = dir.File("c.bin");
  CFile(path, CFile::modeCreate | CFile::modeWrite).Write("abc", 3);
  const int before = OpenDescriptors();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    {
      CFile file(path, CFile::modeRead);
      EXPECT_EQ(file.GetPosition(), 0u);
      if (way == 1)
        file.Close();
      else if (way == 2)
        file.Abort();
      EXPECT_EQ(file.IsOpen(), way == 0);
    }
    EXPECT_EQ(OpenDescriptors(), before);
  }
  CFile first(path, CFile::modeRead);
  first.Abort();
  CFile second(path, CFile::modeRead);
  first.Abort();
  first.Close();
  EXPECT_EQ(ReadString(second, 3), "abc");
}

// A named pipe nobody writes to reads as empty rather than holding the program,
// and a device that cannot be synchronised takes a flush.
TEST(File, PipesAndDevicesDoNotHoldOrFail) {
  TTempDir dir;
  const std::string pipe = dir.File("pipe.ztm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(HeldByPipe(pipe, [&] {
    CFile in(pipe, CFile::modeRead);
    EXPECT_EQ(ReadString(in, 4), "");
    // A pipe has no position: asking for one fails rather than giving a wrong one.
    try {
      in.GetPosition();
      ADD_FAILURE() << "no failure raised";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
  })) << "the open waited for a writer";
  CFile null("/dev/null", CFile::modeWrite);
  null.Write("x", 1);
  EXPECT_NO_THROW(null.Flush());
}

// A safe write replaces what a link points to; a link that cannot be resolved (a
// loop) is replaced itself, and never an empty or made-up path.
TEST(File, ReplaceTargetFollowsLinksThatResolve) {
  TTempDir dir;
  const std::string file = dir.File("real.ztm");
  CFile(file, CFile::modeCreate | CFile::modeWrite).Close();
  const std::string link = dir.File("link.ztm");
  std::filesystem::create_symlink(file, link);
  EXPECT_EQ(GetReplaceTarget(link), file);
  const std::string loop = dir.File("loop.ztm");
  std::filesystem::create_symlink(loop, loop);
  EXPECT_EQ(GetReplaceTarget(loop), loop);
}

// The temporary of a safe write lies beside its target and can be created whatever
// the target's name: a name too long for the suffix keeps only what fits.
TEST(File, TemporaryBesideFitsAFolderEntry) {
  TTempDir dir;
  const std::string suffix = ".saving-" + std::to_string(::getpid());
  for (const std::size_t length : {std::size_t(8), NAME_MAX - suffix.size(), NAME_MAX - suffix.size() + 1,
                                   std::size_t(NAME_MAX)}) {
    SCOPED_TRACE(length);
    const std::string target = dir.File(std::string(length, 'n'));
    const std::string temporary = GetTemporaryBeside(target, "saving");
    const std::string name = temporary.substr(dir.Path().string().size() + 1);
    EXPECT_EQ(temporary.substr(0, dir.Path().string().size() + 1), dir.Path().string() + "/");
    EXPECT_EQ(name, std::string(std::min(length, NAME_MAX - suffix.size()), 'n') + suffix);
    EXPECT_NO_THROW(CFile(temporary, CFile::modeCreate | CFile::modeWrite).Close());
    std::filesystem::remove(temporary);
  }
  EXPECT_EQ(GetTemporaryBeside("relative", "saving"), "relative" + suffix);
}

TEST(SharedFile, GrowsInStepsAndHandsOutExactlyItsBytes) {
  CSharedFile file;
  EXPECT_EQ(file.GetBufferSize(), 0u);
  file.Write("a", 1);
  EXPECT_EQ(file.GetBufferSize(), 4096u);
  const std::string block(4096, 'b');
  file.Write(block.data(), block.size());
  EXPECT_EQ(file.GetBufferSize(), 8192u);
  EXPECT_EQ(file.GetLength(), 4097u);

  file.SeekToBegin();
  // Nothing asked, nothing read: an empty buffer may have no address at all.
  EXPECT_EQ(file.Read(nullptr, 0), 0u);
  EXPECT_EQ(ReadString(file, 2), "ab");
  EXPECT_EQ(file.Seek(0, CFile::end), 4097u);
  EXPECT_EQ(file.Read(nullptr, 10), 0u);

  const std::vector<char> bytes = file.Detach();
  ASSERT_EQ(bytes.size(), 4097u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[4096], 'b');
  EXPECT_EQ(file.GetLength(), 0u);

  // Handed out or closed, the file starts again from nothing.
  file.Write("c", 1);
  EXPECT_EQ(file.Detach(), std::vector<char>{'c'});
  file.SetHandle({'x', 'y'});
  file.Seek(0, CFile::end);
  file.Close();
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(file.GetPosition(), 0u);
  file.Write("d", 1);
  EXPECT_EQ(file.Detach(), std::vector<char>{'d'});
}

TEST(SharedFile, ReadsGivenBytesAndFillsGapsWithZeros) {
  CSharedFile file;
  file.SetHandle({'x', 'y', 'z'});
  EXPECT_EQ(file.GetPosition(), 0u);
  EXPECT_EQ(ReadString(file, 10), "xyz");
  EXPECT_EQ(file.Seek(2, CFile::current), 5u);
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 6u);
  file.SeekToBegin();
  EXPECT_EQ(ReadString(file, 10), std::string("xyz\0\0!", 6));
  // A write inside the file replaces only its own bytes; a read from beyond the end
  // gives nothing.
  file.Seek(1, CFile::begin);
  file.Write("YZ", 2);
  EXPECT_EQ(file.GetLength(), 6u);
  file.SeekToBegin();
  EXPECT_EQ(ReadString(file, 10), std::string("xYZ\0\0!", 6));
  EXPECT_EQ(file.Seek(4, CFile::end), 10u);
  EXPECT_EQ(ReadString(file, 4), "");
  EXPECT_EQ(file.GetLength(), 6u);
  file.Seek(0, CFile::end);
  EXPECT_THROW(file.Seek(-7, CFile::end), CFileException);
  EXPECT_EQ(file.GetPosition(), 6u);  // a refused seek leaves the position alone
  EXPECT_FALSE(file.Open("anything", CFile::modeRead));
  // Bytes handed in are read from their start, wherever the file stood.
  file.SetHandle({'p', 'q'});
  EXPECT_EQ(ReadString(file, 1), "p");
  EXPECT_EQ(ReadString(file, 5), "q");
}

/*
 * Wraps a POSIX descriptor for file work and prepares the names a safe save needs. Open turns the
 * flag bits into open(2) flags, and reading, writing, flushing, seeking and the position queries
 * all pass CheckOpen first, so a closed file raises invalidFile. System errors go through
 * CauseFromErrno into a CFileException that carries cause, errno and file name. Close reports a
 * failure, while Abort, used by Open and the destructor, swallows it. GetReplaceTarget picks the
 * file to replace and GetTemporaryBeside names the file to fill before the rename.
 */
#include "platform/core/File.h"

#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shown in message boxes, whose texts are in the program's code page.
std::string Describe(int osError, const std::string& fileName) {
  std::string text = fileName.empty() ? std::string("file") : PathToText(fileName);
  text += ": ";
  text += osError ? std::strerror(osError) : "failure";
  return text;
}

}  // namespace

CFileException::CFileException(TCause cause, int osError, const std::string& fileName)
    : TRuntimeError(Describe(osError, fileName)), m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Several errno values share one cause, so m_lOsError keeps the exact number: ENOSPC and EFBIG
// both become diskFull. Anything not listed becomes genericException.
CFileException::TCause CFileException::CauseFromErrno(int osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ESPIPE:
    case EINVAL:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(int osError, const std::string& fileName) {
  throw CFileException(CauseFromErrno(osError), osError, fileName);
}

CFile::CFile() = default;

// Inside a constructor the virtual call reaches CFile's own Open, never an override in a derived
// class.
CFile::CFile(const std::string& fileName, unsigned openFlags) {
  CFileException error(CFileException::none, 0, fileName);
  if (!Open(fileName, openFlags, &error))
    throw error;
}

CFile::~CFile() { Abort(); }

// A file already open is closed first, with any close error lost. On failure the object stays
// closed and m_fileName keeps its former value, so only *error names the new file.
bool CFile::Open(const std::string& fileName, unsigned openFlags, CFileException* error) {
  Abort();
  int flags = O_CLOEXEC;
  // The low two bits choose the access; the unused value 3 falls back to read-only. For example
  // modeWrite | modeCreate is 0x1001, whose low bits are 1, giving O_WRONLY | O_CREAT | O_TRUNC.
  switch (openFlags & 3u) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate))
      flags |= O_TRUNC;
  }
  // A named pipe opened for reading would hold the program until someone writes to
  // it; opened without waiting, one that nobody writes to reads as empty.
  const bool readOnly = (flags & (O_WRONLY | O_RDWR | O_CREAT)) == 0;
  if (readOnly)
    flags |= O_NONBLOCK;
  int fd;
  do {
    fd = ::open(fileName.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  // Waiting is switched back on once the file is open; otherwise a read from a pipe whose writer
  // is merely slow would fail with EAGAIN instead of waiting.
  if (fd >= 0 && readOnly && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, so the fcntl error is saved and restored for the report below.
    const int failure = errno;
    ::close(fd);
    fd = -1;
    errno = failure;
  }
  if (fd < 0) {
    if (error)
      *error = CFileException(CFileException::CauseFromErrno(errno), errno, fileName);
    return false;
  }
  m_fd = fd;
  m_fileName = fileName;
  return true;
}

void CFile::CheckOpen() const {
  if (m_fd < 0)
    throw CFileException(CFileException::invalidFile, EBADF, m_fileName);
}

// Loops because read may deliver less than asked, as pipes do; only a result of 0 means the end.
// If a later pass fails, the count of bytes already stored in buffer is lost with the exception.
std::size_t CFile::Read(void* buffer, std::size_t count) {
  CheckOpen();
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      CFileException::ThrowOsError(errno, m_fileName);
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Resumes after partial writes. When it raises, some leading bytes may already be in the file and
// the position has moved past them.
void CFile::Write(const void* buffer, std::size_t count) {
  CheckOpen();
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      CFileException::ThrowOsError(errno, m_fileName);
    }
    // A device that takes nothing and reports no error is full.
    if (n == 0)
      throw CFileException(CFileException::diskFull, ENOSPC, m_fileName);
    done += static_cast<std::size_t>(n);
  }
}

void CFile::Flush() {
  CheckOpen();
  // Devices and pipes cannot be synchronised; what they took is already gone.
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
    CFileException::ThrowOsError(errno, m_fileName);
}

std::uint64_t CFile::Seek(std::int64_t offset, unsigned from) {
  CheckOpen();
  int whence;
  switch (from) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: throw CFileException(CFileException::badSeek, EINVAL, m_fileName);
  }
  const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (pos < 0)
    throw CFileException(CFileException::badSeek, errno, m_fileName);
  return static_cast<std::uint64_t>(pos);
}

// Asks fstat rather than seeking to the end, so the file position stays where it was.
std::uint64_t CFile::GetLength() const {
  CheckOpen();
  struct stat st;
  if (::fstat(m_fd, &st) != 0)
    CFileException::ThrowOsError(errno, m_fileName);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t CFile::GetPosition() const {
  CheckOpen();
  const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0)
    throw CFileException(CFileException::badSeek, errno, m_fileName);
  return static_cast<std::uint64_t>(pos);
}

void CFile::Close() {
  if (m_fd < 0)
    return;
  const int fd = m_fd;
  // Cleared before close so that, even when the exception leaves this method, the destructor does
  // not close the same number again, which might by then belong to another file.
  m_fd = -1;
  // Never retried: after a failed close the descriptor is gone either way, and
  // written data may not have reached the disk, so the caller must hear of it.
  if (::close(fd) != 0)
    CFileException::ThrowOsError(errno, m_fileName);
}

void CFile::Abort() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

std::string GetReplaceTarget(const std::string& path) {
  std::string target = path;
  std::error_code linkError;
  // is_symlink looks at the link itself. weakly_canonical accepts a target that does not exist
  // yet; if resolving fails, path itself is kept.
  if (std::filesystem::is_symlink(path, linkError)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, linkError);
    if (!linkError)
      target = resolved.string();
  }
  // Without any write permission the file is read-only even for a user the system
  // would let write it.
  struct stat existing {};
  // A missing file passes, since there is nothing to protect. Mode 0444 has no bit in common with
  // 0222 and is refused even for root, for whom access would succeed.
  if (::stat(target.c_str(), &existing) == 0 &&
      ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    throw CFileException(CFileException::accessDenied, EACCES, path);
  return target;
}

// With tag "save" and process 1234 the suffix ".save-1234" takes 10 bytes, so with a NAME_MAX of
// 255 up to 245 bytes of the name are kept. The limit applies to the last path component alone,
// hence the split at the final slash.
std::string GetTemporaryBeside(const std::string& target, const std::string& tag) {
  const std::string suffix = "." + tag + "-" + std::to_string(::getpid());
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t most = NAME_MAX;
  const std::size_t kept = most > suffix.size() ? most - suffix.size() : 0;
  return target.substr(0, nameStart + std::min(target.size() - nameStart, kept)) + suffix;
}

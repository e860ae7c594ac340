#pragma once
// A disk file in the shape the editors' code is written against: open, read, write,
// flush, seek, close. Every failure raises CFileException by value.
#include <cstddef>
#include <cstdint>
#include <string>

// Header-only failure classes; the program's failures all derive from TRuntimeError.
#include "foundation/RuntimeError.h"

class CFileException : public TRuntimeError {
public:
  enum TCause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  CFileException(TCause cause, int osError, const std::string& fileName);

  // The cause that fits an errno value.
  static TCause CauseFromErrno(int osError);
  // Raises the failure for errno value osError on the named file.
  [[noreturn]] static void ThrowOsError(int osError, const std::string& fileName);

  TCause m_cause;
  int m_lOsError;
  std::string m_strFileName;
};

class CFile {
public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,      // create, truncating an existing file
    modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's contents
    typeBinary = 0x8000,      // files are always binary here; accepted for familiarity
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens at once; raises CFileException when that fails.
  CFile(const std::string& fileName, unsigned openFlags);
  // Closes without reporting: callers that care about the close call Close().
  virtual ~CFile();

  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False on failure; fills *error when given.
  virtual bool Open(const std::string& fileName, unsigned openFlags, CFileException* error = nullptr);
  // Reads up to count bytes; fewer only at the end of the file.
  virtual std::size_t Read(void* buffer, std::size_t count);
  // Writes all count bytes or raises.
  virtual void Write(const void* buffer, std::size_t count);
  // Pushes written data to the device.
  virtual void Flush();
  // Returns the new position from the beginning.
  virtual std::uint64_t Seek(std::int64_t offset, unsigned from);
  virtual std::uint64_t GetLength() const;
  virtual std::uint64_t GetPosition() const;
  // Raises when the system reports a failure on closing (data may not have reached the disk).
  virtual void Close();
  // Closes, ignoring any failure.
  virtual void Abort();

  std::uint64_t SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  const std::string& GetFilePath() const { return m_fileName; }
  bool IsOpen() const { return m_fd >= 0; }

protected:
  std::string m_fileName;

private:
  void CheckOpen() const;

  int m_fd = -1;
};

// The file that a save writing beside `path` and renaming over it replaces: the
// target of a symbolic link (renaming over the link would leave that file as it
// was), else `path` itself. Raises CFileException when that file exists but is
// read-only, which the rename would not respect.
std::string GetReplaceTarget(const std::string& path);

// The name of the file a safe write fills before renaming it over `target`: beside
// it, ending in "." `tag` "-" the process id. A name too long for the suffix gives
// up as much of its end as the folder entry needs.
std::string GetTemporaryBeside(const std::string& target, const std::string& tag);

#pragma once
// A mutex shared by every process of this user that opens the same name: a lock
// file in the temporary folder held with flock. The system drops the lock when
// its owner ends in any way, so a crashed owner never blocks the others.
#include <cstdint>
#include <string>

class CNamedMutex {
public:
  static constexpr std::uint32_t Infinite = 0xFFFFFFFF;

  // Throws std::system_error when the lock file cannot be opened.
  explicit CNamedMutex(const std::string& name);
  ~CNamedMutex();
  CNamedMutex(const CNamedMutex&) = delete;
  CNamedMutex& operator=(const CNamedMutex&) = delete;

  // True when this object owns the mutex within the time. Owning it already
  // counts once more, and needs one more Unlock.
  bool Lock(std::uint32_t timeoutMs = Infinite);
  void Unlock();
  bool IsOwner() const { return lockCount > 0; }
  const std::string& GetLockFileName() const { return fileName; }

  // The lock file's name for a mutex name; characters that a file name cannot
  // hold are replaced so that any name works.
  static std::string LockFileNameFor(const std::string& name);

private:
  std::string fileName;
  int fd = -1;
  int lockCount = 0;
};

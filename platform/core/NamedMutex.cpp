/*
 * Builds a re-entrant lock between processes on flock. The constructor derives a file name from
 * the mutex name and opens it, Lock polls for the exclusive lock, and lockCount tracks how many
 * Unlock calls are still owed. Since each object opens the file itself, two objects with the same
 * name exclude each other even within one process.
 */
#include "platform/core/NamedMutex.h"

#include "platform/core/Folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string CNamedMutex::LockFileNameFor(const std::string& name) {
  std::string safe;
  for (char ch : name) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                 ch == '-' || ch == '_' || ch == '.';
    safe += plain ? ch : '_';
  }
  // Distinct names must not share a file after the replacement above.
  std::uint32_t hash = 2166136261u;
  // FNV-1a over the untouched name: "a/b" and "a_b" both become "a_b" above, and the hash tells
  // them apart. It also covers characters lost when the readable part is cut to 120.
  for (char ch : name)
    hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(hash));
  if (safe.size() > 120)
    safe.resize(120);
  return GetTempFolder() + "mutex-" + safe + suffix + ".lock";
}

CNamedMutex::CNamedMutex(const std::string& name) : fileName(LockFileNameFor(name)) {
  fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open " + fileName);
}

CNamedMutex::~CNamedMutex() {
  // Closing the descriptor drops the lock; the file stays, since another
  // process may be waiting on it right now.
  if (fd >= 0)
    ::close(fd);
}

bool CNamedMutex::Lock(std::uint32_t timeoutMs) {
  if (lockCount > 0) {
    ++lockCount;
    return true;
  }
  using Clock = std::chrono::steady_clock;
  // Plays no part when timeoutMs is Infinite.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lockCount = 1;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR)
      return false;
    auto step = std::chrono::milliseconds(10);
    // The lock is tried before the time is checked, so a timeout of 0 still makes one attempt.
    // With 3.4 ms left the sleep is 3 + 1 = 4 ms, just past the deadline, instead of the usual 10.
    if (timeoutMs != Infinite) {
      auto now = Clock::now();
      if (now >= deadline)
        return false;
      step = std::min<std::chrono::milliseconds>(
          step, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(step);
  }
}

void CNamedMutex::Unlock() {
  if (lockCount == 0)
    return;
  if (--lockCount == 0)
    ::flock(fd, LOCK_UN);
}

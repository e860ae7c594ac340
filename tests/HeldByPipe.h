#pragma once
// Whether a command waited on a named pipe for a writer that never came.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Runs `command`; should it still be running after two seconds, a reader waiting on
// the named pipe `pipe` is let go (a writer comes and leaves) and true is returned.
inline bool HeldByPipe(const std::string& pipe, const std::function<void()>& command) {
  std::atomic<bool> done{false}, released{false};
  std::thread watch([&] {
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  command();
  done = true;
  watch.join();
  return released;
}

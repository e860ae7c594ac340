#pragma once
// A worker thread that its owner starts, and later joins; never detached, so an
// owner that forgets to join is caught by the destructor joining it.
#include <functional>
#include <thread>

class TThread {
public:
  TThread() = default;
  ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // False when the thread could not be started (or one runs already).
  bool Start(std::function<void()> procedure);
  // Waits for the procedure to return; nothing happens when none was started.
  void Join();
  bool IsStarted() const { return worker.joinable(); }

private:
  std::thread worker;
};

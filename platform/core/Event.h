#pragma once
// An event that threads wait on: set until reset (manual reset) or set until one
// waiter has seen it (automatic reset).
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CEvent {
public:
  static constexpr std::uint32_t Infinite = 0xFFFFFFFF;

  explicit CEvent(bool manualReset = true, bool initiallySet = false);
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // True when the event was set within the time; Infinite waits for ever.
  bool Lock(std::uint32_t timeoutMs = Infinite);
  bool IsSet() const;

private:
  mutable std::mutex mutex;
  std::condition_variable signalled;
  bool manualReset;
  bool set;
};

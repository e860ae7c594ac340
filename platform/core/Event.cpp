/*
 * Lets threads block, with an optional time limit, on a flag that a mutex guards and a condition
 * variable announces.
 */
#include "platform/core/Event.h"

#include <chrono>

CEvent::CEvent(bool manualReset_, bool initiallySet) : manualReset(manualReset_), set(initiallySet) {}

void CEvent::SetEvent() {
  {
    std::lock_guard lock(mutex);
    set = true;
  }
  signalled.notify_all();
}

void CEvent::ResetEvent() {
  std::lock_guard lock(mutex);
  set = false;
}

bool CEvent::Lock(std::uint32_t timeoutMs) {
  std::unique_lock lock(mutex);
  if (timeoutMs == Infinite)
    signalled.wait(lock, [this] { return set; });
  else if (!signalled.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set; }))
    return false;
  // The mutex is still held, so one waiter clears the flag before another can see it.
  if (!manualReset)
    set = false;
  return true;
}

bool CEvent::IsSet() const {
  std::lock_guard lock(mutex);
  return set;
}

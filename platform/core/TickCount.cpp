/*
 * Cuts the steady clock's milliseconds to 32 bits, wrapping after about 49.7 days.
 */
#include "platform/core/TickCount.h"

#include <chrono>

std::uint32_t GetTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

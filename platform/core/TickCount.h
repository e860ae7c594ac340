#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start, wrapping like the desktop platform's tick count.
std::uint32_t GetTickCount();

// The millisecond clock and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, from a steady clock; wraps around
// after about 49.7 days.
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();
// Suspends the calling thread; 0 gives up the rest of its time slice.
void Sleep(std::uint32_t milliseconds);

}  // namespace platform

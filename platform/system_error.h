// The calling thread's last system error, and its text.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Error codes are the system's errno values, plus the framework's own codes
// from kFrameworkErrorBase upward.
inline constexpr std::uint32_t kFrameworkErrorBase = 0x20000000;
// No X display could be opened (the text names the display).
inline constexpr std::uint32_t ERROR_DISPLAY_UNAVAILABLE = kFrameworkErrorBase + 1;
// A drawing call was given a device context or object it cannot work with.
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = kFrameworkErrorBase + 2;
// Not enough memory for the request.
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = kFrameworkErrorBase + 3;

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

// The text of an error code; empty when the code is 0 or unknown.
std::string SysErrorMessage(std::uint32_t code);

}  // namespace platform

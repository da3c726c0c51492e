/*
 * Keeps one error code per thread. It turns codes into text: the framework's own codes get fixed
 * messages, and lower codes go to the C library.
 */
#include "platform/system_error.h"

#include <cstring>

#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/screen.h"

namespace platform {

namespace {
thread_local std::uint32_t lastError = 0;
}

std::uint32_t GetLastError() { return lastError; }

void SetLastError(std::uint32_t code) { lastError = code; }

std::string SysErrorMessage(std::uint32_t code) {
  switch (code) {
    case 0: return {};
    // The message names the display, or a placeholder when DisplayName is empty.
    case ERROR_DISPLAY_UNAVAILABLE: {
      const std::string name = DisplayName();
      return FormatMessageText(messages::kDisplayUnavailable,
                               name.empty() ? messages::kNoDisplayName : name.c_str());
    }
    case ERROR_INVALID_PARAMETER: return "Paramètre incorrect";
    case ERROR_NOT_ENOUGH_MEMORY: return messages::kOutOfMemory;
    default: break;
  }
  // Framework codes without a case above have no text.
  if (code >= kFrameworkErrorBase) return {};
  char buffer[256];
  // The GNU strerror_r may return its own static text instead of filling the buffer, so the
  // returned pointer is used.
  const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

}  // namespace platform

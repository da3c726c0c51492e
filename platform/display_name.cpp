/*
 * Answers the DISPLAY environment variable, or an empty string when it is unset.
 */
#include <cstdlib>

#include "platform/screen.h"

namespace platform {

std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name ? std::string(name) : std::string();
}

}  // namespace platform

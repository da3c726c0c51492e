// The parts of a file path.
#pragma once

#include <string>

namespace platform {

// The last component of the path (the whole path when it has no '/').
inline std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform

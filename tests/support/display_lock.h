// Test programs that show pictures on the shared test display take turns.
#pragma once

#include <string>

namespace testing_support {

// Holds a lock file per display (the screen number ignored) while it lives.
class DisplayLock {
 public:
  explicit DisplayLock(const std::string& display);
  ~DisplayLock();
  DisplayLock(const DisplayLock&) = delete;
  DisplayLock& operator=(const DisplayLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace testing_support

/*
 * Makes test programs take turns on a display. Each one holds an exclusive flock on a per-display
 * lock file while its DisplayLock lives; closing the descriptor lets the next program go.
 */
#include "support/display_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/test_support.h"

namespace testing_support {

DisplayLock::DisplayLock(const std::string& display) {
  const std::string name =
      "/tmp/gifgrab-screen-test-" + Identifier(display.substr(0, display.find('.')));
  fd_ = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // flock waits until any other holder closes its file. If the open fails, the test goes on
  // without the lock.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

DisplayLock::~DisplayLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

}  // namespace testing_support

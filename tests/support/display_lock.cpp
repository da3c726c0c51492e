#include "support/display_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>

namespace testing_support {

DisplayLock::DisplayLock(const std::string& display) {
  std::string name = "/tmp/gifgrab-screen-test-";
  for (char c : display.substr(0, display.find('.')))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  fd_ = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

DisplayLock::~DisplayLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

}  // namespace testing_support

// A picture shown full-screen on a test display by the showpicture tool, for
// as long as the object lives. Test programs take turns on the display.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/display_lock.h"

namespace testing_support {

class PictureOnScreen {
 public:
  // arguments are showpicture's: a BMP file, or "--sample", "desktop".
  PictureOnScreen(const std::string& display, const std::vector<std::string>& arguments);
  ~PictureOnScreen();
  PictureOnScreen(const PictureOnScreen&) = delete;
  PictureOnScreen& operator=(const PictureOnScreen&) = delete;

  // Whether the picture came up on the screen.
  bool Ready() const { return ready_; }

 private:
  DisplayLock lock_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Runs a program with DISPLAY set to display; answers its exit status and
// what it wrote on standard error.
int RunWithDisplay(const std::string& display, const std::vector<std::string>& command,
                   std::string* errors = nullptr);

}  // namespace testing_support

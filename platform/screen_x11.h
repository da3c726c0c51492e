// The process's connection to the X display, for the screen's own files
// (screen_*.cpp). Everything else reaches the screen through screen.h.
#pragma once

#include <X11/Xlib.h>

#include <mutex>

#include "platform/types.h"

namespace platform::x11 {

// The default screen of the display named by $DISPLAY.
struct ScreenInfo {
  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;  // the default visual (the root window's)
  int depth = 0;             // the default depth
  Colormap colormap = 0;     // the default colormap
};

// Exclusive use of the connection for as long as the object lives. The first
// one in the process opens the display; when it cannot be opened the object
// tests false and the last error is ERROR_DISPLAY_UNAVAILABLE.
class ScreenLock {
 public:
  ScreenLock();
  explicit operator bool() const { return info_ != nullptr; }
  const ScreenInfo& operator*() const { return *info_; }
  const ScreenInfo* operator->() const { return info_; }

 private:
  std::unique_lock<std::mutex> lock_;
  const ScreenInfo* info_ = nullptr;
};

// Catches the X errors of the requests made while it lives, instead of the
// default handler that ends the process. Use under a ScreenLock.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server to handle every request sent so far; answers
  // whether any of them failed.
  bool Failed();

 private:
  Display* display_;
};

// The root window's rectangle: the whole screen as it is now.
TRect RootRect(const ScreenInfo& info);

// Whether reads may use MIT-SHM (on by default). Reads use it only when the
// server offers it and attaching a segment works; the first failure turns it
// off for the rest of the process.
void AllowSharedMemory(bool allowed);
// Whether the last read went through MIT-SHM.
bool LastReadUsedSharedMemory();

}  // namespace platform::x11

// The process's one connection to the X display: opened on first use, closed
// at exit, with an error handler that records the errors of that connection
// instead of ending the process.
#include "platform/screen_x11.h"

#include <atomic>

#include "platform/screen.h"
#include "platform/system_error.h"

namespace platform::x11 {

namespace {

// The connection the handler answers for, and the last error it saw there.
std::atomic<Display*> ownDisplay{nullptr};
std::atomic<int> lastErrorCode{0};
XErrorHandler previousHandler = nullptr;

int RecordError(Display* display, XErrorEvent* event) {
  if (display == ownDisplay.load()) {
    lastErrorCode.store(event->error_code == Success ? BadImplementation : event->error_code);
    return 0;
  }
  // Another connection of the process (a test's own, say) keeps the
  // handling it had before.
  return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

class Connection {
 public:
  static Connection& Instance() {
    static Connection connection;  // opened once, even with several threads
    return connection;
  }

  std::mutex& Mutex() { return mutex_; }
  const ScreenInfo* Info() const { return info_.display != nullptr ? &info_ : nullptr; }

  ~Connection() {
    if (info_.display == nullptr) return;
    XCloseDisplay(info_.display);
    ownDisplay.store(nullptr);
    XSetErrorHandler(previousHandler);
  }

 private:
  Connection() {
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    ownDisplay.store(display);
    previousHandler = XSetErrorHandler(RecordError);
    info_.display = display;
    info_.screen = DefaultScreen(display);
    info_.root = RootWindow(display, info_.screen);
    info_.visual = DefaultVisual(display, info_.screen);
    info_.depth = DefaultDepth(display, info_.screen);
    info_.colormap = DefaultColormap(display, info_.screen);
  }

  std::mutex mutex_;
  ScreenInfo info_;
};

}  // namespace

ScreenLock::ScreenLock() {
  Connection& connection = Connection::Instance();
  lock_ = std::unique_lock(connection.Mutex());
  info_ = connection.Info();
  if (info_ == nullptr) SetLastError(ERROR_DISPLAY_UNAVAILABLE);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);  // errors of earlier requests are not this trap's
  lastErrorCode.store(0);
}

ErrorTrap::~ErrorTrap() { lastErrorCode.store(0); }

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return lastErrorCode.load() != 0;
}

TRect RootRect(const ScreenInfo& info) {
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  if (!XGetGeometry(info.display, info.root, &root, &x, &y, &width, &height, &border, &depth))
    return {};
  return Rect(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

}  // namespace platform::x11

namespace platform {

bool ScreenAvailable() { return static_cast<bool>(x11::ScreenLock()); }

int ScreenBitsPerPixel() {
  const x11::ScreenLock screen;
  if (!screen) return 0;
  if (screen->depth <= 8) return 8;
  if (screen->depth <= 16) return 16;
  return 32;
}

}  // namespace platform

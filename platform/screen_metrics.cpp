// The desktop window's handle and the screen's system metrics.
#include "platform/gdi.h"
#include "platform/screen.h"

namespace platform {

namespace {
// A fixed handle: the root window's X id is only known once the display is
// open, and the desktop window must have a handle even without a display.
constexpr HWND kDesktopWindow = 0x00010010;
}  // namespace

HWND GetDesktopWindow() { return kDesktopWindow; }

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  const TRect monitor = PrimaryMonitorRect();
  return index == SM_CXSCREEN ? monitor.Width() : monitor.Height();
}

}  // namespace platform

// The screen's device context: GetDC and ReleaseDC, its capabilities, and
// reading its pixels as a blit source. Everything it knows of the display
// comes through platform/screen.h.
#include <cstdlib>

#include "platform/gdi_objects.h"
#include "platform/screen.h"
#include "platform/system_error.h"

namespace platform {

namespace gdi {

TRect ScreenBounds() {
  // Without a screen the rectangle is empty, so HORZRES, VERTRES and ReadScreenArea all see a size
  // of 0.
  if (!ScreenAvailable()) return TRect{};
  return PrimaryMonitorRect();
}

int ScreenDeviceCaps(int index) {
  const int bits = ScreenBitsPerPixel();
  // One to eight bits per pixel counts as a palette device: at 8 bits SIZEPALETTE is 1 << 8 = 256
  // and NUMCOLORS is 20. Deeper modes give NUMCOLORS -1 and no RC_PALETTE.
  const bool palette = bits > 0 && bits <= 8;
  const TRect monitor = ScreenBounds();
  switch (index) {
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case HORZRES: return monitor.Width();
    case VERTRES: return monitor.Height();
    case NUMCOLORS: return palette ? 20 : -1;
    case RASTERCAPS: return palette ? RC_PALETTE : 0;
    case SIZEPALETTE: return palette ? 1 << bits : 0;
    default: return 0;
  }
}

bool ReadScreenArea(const TRect& area, BitmapObject& into, TPoint& origin) {
  const TRect monitor = ScreenBounds();
  TRect part;
  // The area is clipped to the screen, taken at (0, 0) with the monitor's size. An area (-10, -10,
  // 50, 50) becomes (0, 0, 50, 50), and origin reports that corner.
  IntersectRect(part, area, Rect(0, 0, monitor.Width(), monitor.Height()));
  const std::int64_t stride = RowStride(part.Width(), 32);
  const std::size_t bytes = static_cast<std::size_t>(stride) * part.Height();
  // At least one byte is allocated, so an empty clip still gets a buffer and returns true with a 0
  // × 0 bitmap.
  auto* memory = static_cast<std::uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // into is filled before the read, so a failed ReadScreenPixels still leaves it holding the new
  // buffer and size.
  into.bits.reset(memory);
  into.format = BitmapFormat::Device();
  into.width = part.Width();
  into.height = part.Height();
  into.stride = static_cast<std::int32_t>(stride);
  origin = TPoint{part.Left, part.Top};
  if (part.IsEmpty()) return true;
  return ReadScreenPixels(part.Left, part.Top, part.Width(), part.Height(), memory, stride);
}

}  // namespace gdi

using namespace gdi;

HDC GetDC(HWND window) {
  if (window != 0 && window != GetDesktopWindow()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!ScreenAvailable()) {
    SetLastError(ERROR_DISPLAY_UNAVAILABLE);
    return 0;
  }
  auto context = std::make_unique<DcObject>();
  context->screen = true;
  context->brush = GetStockObject(WHITE_BRUSH);
  context->palette = GetStockObject(DEFAULT_PALETTE);
  // Both stock objects are now selected into the new context, so their selection counts go up.
  ++FindAny(context->brush)->selections;
  ++FindAny(context->palette)->selections;
  return AddObject(std::move(context));
}

int ReleaseDC(HWND, HDC dc) {
  const DcObject* context = FindDc(dc);
  // The window is ignored; only contexts made by GetDC are released, answering 1 on success.
  if (context == nullptr || !context->screen) return 0;
  return DeleteDC(dc) ? 1 : 0;
}

}  // namespace platform

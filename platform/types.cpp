/*
 * Holds the out-of-line helpers for the value types: rectangle intersection, colour resolution and
 * rounded 64-bit scaling.
 */
#include "platform/types.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform {

bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
  result = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
  if (result.IsEmpty()) {
    // An empty overlap is reset to all zeros rather than kept inverted.
    result = TRect{};
    return false;
  }
  return true;
}

COLORREF ColorToRGB(TColor color) {
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
    // The system colours of a plain light desktop theme.
    switch (color & 0xFF) {
      case 5: return RGB(255, 255, 255);    // window background
      case 8: return RGB(0, 0, 0);          // window text
      case 15: return RGB(240, 240, 240);   // button face
      case 1: return RGB(0, 0, 0);          // desktop
      default: return RGB(192, 192, 192);
    }
  }
  return static_cast<COLORREF>(color) & 0x00FFFFFFu;
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Half is added before dividing by magnitudes: 7 × 3 / 2 gives (21 + 1) / 2 = 11, and -21 / 2
  // gives -11.
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  const std::int64_t result = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max() ||
      result < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(result);
}

}  // namespace platform

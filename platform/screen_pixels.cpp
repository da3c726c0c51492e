// Reading the screen's pixels: the requested rectangle is placed on the root
// window, clipped to it (the server refuses rectangles that leave the
// screen), the rest is made black, and the clipped part is read in strips
// (MIT-SHM where it works, GetImage otherwise) and converted row by row.
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/screen_convert.h"
#include "platform/screen_monitor.h"
#include "platform/screen_strips.h"
#include "platform/screen_x11.h"
#include "platform/system_error.h"

namespace platform::x11 {

namespace {

std::atomic<bool> sharedMemoryAllowed{true};
std::atomic<bool> sharedMemoryBroken{false};
std::atomic<bool> lastReadShared{false};

// Where the pixels go: rows of 32-bit pixels, stride bytes apart.
struct Target {
  std::uint8_t* pixels;
  std::ptrdiff_t stride;
  std::uint8_t* At(std::int64_t x, std::int64_t y) const { return pixels + y * stride + 4 * x; }
};

PixelConverter MakeConverter(const ScreenInfo& info) {
  const Visual& visual = *info.visual;
  if (visual.c_class == TrueColor || visual.c_class == DirectColor)
    return PixelConverter::ForMasks(visual.red_mask, visual.green_mask, visual.blue_mask);
  std::vector<XColor> cells(static_cast<std::size_t>(std::max(visual.map_entries, 0)));
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
  ErrorTrap trap(info.display);
  XQueryColors(info.display, info.colormap, cells.data(), static_cast<int>(cells.size()));
  if (trap.Failed()) cells.clear();
  return PixelConverter::ForColors(cells, info.depth);
}

template <class Strips>
bool ReadStrips(Strips& strips, const PixelConverter& converter, const TRect& area, int stripRows,
                const Target& target) {
  for (int done = 0; done < area.Height(); done += stripRows) {
    const int rows = std::min(stripRows, area.Height() - done);
    const XImage* image = strips.Read(area.Left, area.Top + done, rows);
    if (image == nullptr || !converter.ConvertRows(*image, rows, target.At(0, done), target.stride))
      return false;
  }
  return true;
}

// Reads the area of the root window, which lies wholly on the screen.
bool ReadArea(const ScreenInfo& info, const TRect& area, const Target& target) {
  const PixelConverter converter = MakeConverter(info);
  lastReadShared.store(false);
  if (sharedMemoryAllowed.load() && !sharedMemoryBroken.load() && HasSharedMemory(info.display)) {
    const int stripRows = std::min(StripRows(area.Width(), kSharedStripBytes), area.Height());
    SharedMemoryStrips strips(info, area.Width(), stripRows);
    if (strips.Ready() && ReadStrips(strips, converter, area, stripRows, target)) {
      lastReadShared.store(true);
      return true;
    }
    sharedMemoryBroken.store(true);  // from now on, plain requests only
  }
  GetImageStrips strips(info, area.Width());
  return ReadStrips(strips, converter, area, StripRows(area.Width(), kGetImageStripBytes), target);
}

// Blackens the rows of the width × height target outside the inner
// rectangle.
void ClearOutside(const Target& target, int width, int height, const TRect& inner) {
  const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = target.At(0, y);
    if (y < inner.Top || y >= inner.Bottom || inner.IsEmpty()) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    std::memset(row, 0, std::size_t{4} * static_cast<std::size_t>(inner.Left));
    std::memset(target.At(inner.Right, y), 0,
                std::size_t{4} * static_cast<std::size_t>(width - inner.Right));
  }
}

// Reads the width × height rectangle at (left, top) of the root window into
// the target, black where it leaves the screen.
bool ReadRootPixels(const ScreenInfo& info, std::int64_t left, std::int64_t top, int width,
                    int height, const Target& target) {
  const TRect root = RootRect(info);
  const std::int64_t clipLeft = std::max<std::int64_t>(left, root.Left);
  const std::int64_t clipTop = std::max<std::int64_t>(top, root.Top);
  const std::int64_t clipRight = std::min<std::int64_t>(left + width, root.Right);
  const std::int64_t clipBottom = std::min<std::int64_t>(top + height, root.Bottom);
  TRect inner;  // the part on the screen, relative to the target
  if (clipLeft < clipRight && clipTop < clipBottom)
    inner = Rect(
        static_cast<std::int32_t>(clipLeft - left), static_cast<std::int32_t>(clipTop - top),
        static_cast<std::int32_t>(clipRight - left), static_cast<std::int32_t>(clipBottom - top));
  ClearOutside(target, width, height, inner);
  if (inner.IsEmpty()) return true;
  const TRect area =
      Rect(static_cast<std::int32_t>(clipLeft), static_cast<std::int32_t>(clipTop),
           static_cast<std::int32_t>(clipRight), static_cast<std::int32_t>(clipBottom));
  const Target shifted{target.At(inner.Left, inner.Top), target.stride};
  return ReadArea(info, area, shifted);
}

}  // namespace

void AllowSharedMemory(bool allowed) { sharedMemoryAllowed.store(allowed); }

bool LastReadUsedSharedMemory() { return lastReadShared.load(); }

}  // namespace platform::x11

namespace platform {

bool ReadScreenPixels(int x, int y, int width, int height, std::uint8_t* bgrx,
                      std::ptrdiff_t stride) {
  const x11::ScreenLock screen;
  if (!screen) return false;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (width == 0 || height == 0) return true;
  if (bgrx == nullptr || std::abs(stride) < std::ptrdiff_t{4} * width) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const TRect monitor = x11::MonitorRect(*screen);
  if (!x11::ReadRootPixels(*screen, std::int64_t{monitor.Left} + x, std::int64_t{monitor.Top} + y,
                           width, height, {bgrx, stride})) {
    SetLastError(EIO);
    return false;
  }
  return true;
}

}  // namespace platform

/*
 * Fills an image's pixel buffer segment by segment: a progressive image is one segment over all
 * rows, and an interlaced image takes its rows one at a time in the order rows_ yields them.
 * PlaceAcross copies into the current segment and moves on when it fills, and a null next marks
 * the image full.
 */
#include "gif/decode/lzw_pixel_cursor.h"

#include <algorithm>
#include <cstring>

namespace gif::lzw {

PixelCursor::PixelCursor(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                         bool interlaced)
    : base(pixels),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      interlaced_(interlaced),
      rows_(width > 0 ? height : 0) {
  // A zero or negative size leaves next null, so Full answers true at once and PlaceAcross places
  // nothing.
  if (width <= 0 || height <= 0) return;
  if (interlaced_) {
    NextSegment();
  } else {
    next = pixels;
    segmentEnd = pixels + std::int64_t{width} * height;
  }
}

bool PixelCursor::NextSegment() {
  const std::int32_t row = interlaced_ ? rows_.Next() : -1;
  if (row < 0) {
    next = segmentEnd = nullptr;
    return false;
  }
  next = base + std::int64_t{row} * width_;
  segmentEnd = next + width_;
  return true;
}

std::int32_t PixelCursor::PlaceAcross(const std::uint8_t* source, std::int32_t count) {
  while (count > 0 && next != nullptr) {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, segmentEnd - next));
    std::memcpy(next, source, static_cast<std::size_t>(n));
    next += n;
    source += n;
    count -= n;
    if (next == segmentEnd) NextSegment();
  }
  return count;
}

}  // namespace gif::lzw

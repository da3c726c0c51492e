#include "gif/decode/lzw_pixel_cursor.h"

#include <algorithm>
#include <cstring>

namespace gif::lzw {

namespace {

struct Pass {
  std::int32_t first;
  std::int32_t step;
};
constexpr Pass kPasses[4] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

}  // namespace

std::int32_t InterlacedRows::Next() {
  if (given_ >= height_) return -1;
  // The four passes together hold every row once, so a row is found before
  // the passes run out.
  while (row_ >= height_) {
    ++pass_;
    row_ = kPasses[pass_].first;
    step_ = kPasses[pass_].step;
  }
  const std::int32_t row = row_;
  row_ += step_;
  ++given_;
  return row;
}

PixelCursor::PixelCursor(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                         bool interlaced)
    : base(pixels),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      interlaced_(interlaced),
      rows_(width > 0 ? height : 0) {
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

// Where decoded pixels go: the image's rows in the order the data holds them,
// seen as a run of segments that each take consecutive pixels.
#pragma once

#include <cstdint>

#include "gif/encode/interlaced_rows.h"

namespace gif::lzw {

// A progressive image is one segment (its rows lie one after the other in
// memory); an interlaced image has one segment per row, in data order. The
// cursor's current segment always has room for a pixel until the image is
// full.
class PixelCursor {
 public:
  PixelCursor(std::uint8_t* pixels, std::int32_t width, std::int32_t height, bool interlaced);

  bool Full() const { return next == nullptr; }
  std::int64_t ImageSize() const { return std::int64_t{width_} * height_; }
  // Moves to the next segment once the current one is full; false (and the
  // image full) when there is none.
  bool NextSegment();
  // Places count pixels from source across as many segments as they need;
  // answers how many did not fit into the image.
  std::int32_t PlaceAcross(const std::uint8_t* source, std::int32_t count);

  std::uint8_t* const base;
  std::uint8_t* next = nullptr;         // where the next pixel goes; null when full
  std::uint8_t* segmentEnd = nullptr;   // end of the current segment

 private:
  const std::int32_t width_;
  const std::int32_t height_;
  const bool interlaced_;
  InterlacedRows rows_;
};

}  // namespace gif::lzw

// The base dither engine: maps each pixel with a colour lookup, without
// diffusion, and owns the serpentine scan that every engine shares (row 0
// left to right, row 1 right to left, and so on). Users walk a row from
// ScanColumn in the direction of Step while 0 <= ScanColumn < RowWidth,
// calling MapPixel (or AdvanceColumn for a pixel they skip), and call EndRow
// after each row.
//
// Besides the virtual MapPixel, every engine class offers MapPixelWith and
// MapRowWith, templates on the exact lookup class: the same mapping with the
// lookup's MatchColor called directly, for callers that know both kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reduce/color_lookup.h"

namespace gif {

class TDitherEngine {
 public:
  // The lookup is not owned.
  TDitherEngine(std::int32_t rowWidth, TColorLookup& lookup)
      : matcher_(&lookup), rowWidth_(rowWidth) {}
  virtual ~TDitherEngine() = default;
  TDitherEngine(const TDitherEngine&) = delete;
  TDitherEngine& operator=(const TDitherEngine&) = delete;

  // The palette index for the pixel at ScanColumn; the out-parameters
  // receive the palette colour chosen. Moves to the next column.
  virtual std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                std::uint8_t& outRed, std::uint8_t& outGreen,
                                std::uint8_t& outBlue) {
    return MapPixelWith(*matcher_, red, green, blue, outRed, outGreen, outBlue);
  }
  // Reverses the direction and moves to the new row's first column.
  virtual void EndRow();
  void AdvanceColumn() { scanColumn_ += step_; }

  // +1 on left-to-right rows, -1 on right-to-left rows.
  std::int32_t Step() const { return step_; }
  std::int32_t ScanColumn() const { return scanColumn_; }
  TColorLookup* Matcher() const { return matcher_; }
  std::int32_t RowWidth() const { return rowWidth_; }

  // MapPixel with the lookup's own MatchColor. Lookup is the exact class of
  // Matcher (or TColorLookup itself).
  template <class Lookup>
  std::uint8_t MapPixelWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    const std::uint8_t index = lookup.MatchColor(red, green, blue, outRed, outGreen, outBlue);
    AdvanceColumn();
    return index;
  }

  // Maps the rest of the current row: source holds the row's pixels (blue,
  // green, red), target receives one index per pixel. Does not end the row.
  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    if constexpr (Lookup::kOrderFree) {
      MapRowAnyOrder<Lookup>(source, target);
      return;
    }
    std::int32_t x = scanColumn_;
    const std::int32_t step = step_;
    const std::int32_t width = rowWidth_;
    for (; 0 <= x && x < width; x += step) {
      const std::uint8_t* pixel = source + 3 * static_cast<std::ptrdiff_t>(x);
      std::uint8_t red, green, blue;
      target[x] = lookup.MatchColor(pixel[2], pixel[1], pixel[0], red, green, blue);
    }
    scanColumn_ = x;
  }

 private:
  // A lookup whose answers do not depend on what it was asked before gives
  // the same indices in any order, so the rest of the row is mapped left to
  // right whatever the direction.
  template <class Lookup>
  void MapRowAnyOrder(const std::uint8_t* source, std::uint8_t* target) {
    const std::int32_t x = scanColumn_;
    if (x < 0 || x >= rowWidth_) return;
    const std::int32_t first = step_ > 0 ? x : 0;
    const std::int32_t end = step_ > 0 ? rowWidth_ : x + 1;
    Lookup::MapPixels(source + 3 * static_cast<std::ptrdiff_t>(first), target + first,
                      end - first);
    scanColumn_ = step_ > 0 ? rowWidth_ : -1;
  }

 protected:
  // For row loops that keep the column in a register: the column reached
  // after mapping pixels one by one up to it.
  void SetScanColumn(std::int32_t column) { scanColumn_ = column; }

 private:
  std::int32_t step_ = 1;
  std::int32_t scanColumn_ = 0;
  TColorLookup* matcher_;
  std::int32_t rowWidth_;
};

}  // namespace gif

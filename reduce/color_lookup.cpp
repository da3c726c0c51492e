#include "reduce/color_lookup.h"

#include <algorithm>
#include <cstdlib>

namespace gif {

namespace {

// Far enough from 0..255 that such a slot's distance exceeds every real one.
constexpr std::int16_t kUnusedComponent = 2000;

}  // namespace

TFastColorLookup::TFastColorLookup(platform::HPALETTE palette) : TColorLookup(palette) {
  SetColorCount(static_cast<std::int32_t>(
      platform::GetPaletteEntries(palette, 0, 256, entryCopy_.data())));
  cellCache_.fill(-1);
  reds_.fill(kUnusedComponent);
  greens_.fill(kUnusedComponent);
  blues_.fill(kUnusedComponent);
  for (std::int32_t i = 0; i < ColorCount(); ++i) {
    const platform::PALETTEENTRY& e = entryCopy_[static_cast<std::size_t>(i)];
    reds_[static_cast<std::size_t>(i)] = e.peRed;
    greens_[static_cast<std::size_t>(i)] = e.peGreen;
    blues_[static_cast<std::size_t>(i)] = e.peBlue;
    const auto cell = static_cast<std::size_t>(CellOf(e.peRed, e.peGreen, e.peBlue));
    if (cellCache_[cell] == -1) Answer(cell, i);
  }
}

void TFastColorLookup::Answer(std::size_t cell, std::int32_t index) {
  const platform::PALETTEENTRY& e = entryCopy_[static_cast<std::size_t>(index)];
  cellCache_[cell] = static_cast<std::int16_t>(index);
  cellAnswer_[cell] = static_cast<std::uint32_t>(index) | std::uint32_t{e.peRed} << 8 |
                      std::uint32_t{e.peGreen} << 16 | std::uint32_t{e.peBlue} << 24;
}

// The entry with the smallest sum of absolute differences, the lowest index
// among equals (index 0 when there is no entry at all). The distances of all
// 256 slots are computed in one pass the compiler can vectorise; the answer
// is the first slot holding the smallest of them, which is what a linear
// search with a strict improvement rule finds.
std::int32_t TFastColorLookup::Search(std::int32_t cell, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue) {
  std::array<std::int16_t, 256> distance;
  for (std::size_t i = 0; i < distance.size(); ++i)
    distance[i] = static_cast<std::int16_t>(std::abs(reds_[i] - red) +
                                            std::abs(greens_[i] - green) +
                                            std::abs(blues_[i] - blue));
  std::int16_t best = distance[0];
  for (std::int16_t d : distance) best = std::min(best, d);
  std::int32_t index = 0;
  if (ColorCount() > 0)
    while (distance[static_cast<std::size_t>(index)] != best) ++index;
  Answer(static_cast<std::size_t>(cell), index);
  return index;
}

TNetscapeColorLookup::TNetscapeColorLookup(platform::HPALETTE palette) : TColorLookup(palette) {
  SetColorCount(216);
}

TGrayScaleLookup::TGrayScaleLookup(platform::HPALETTE palette) : TColorLookup(palette) {
  SetColorCount(256);
}

TMonochromeLookup::TMonochromeLookup(platform::HPALETTE palette) : TColorLookup(palette) {
  SetColorCount(2);
}

}  // namespace gif

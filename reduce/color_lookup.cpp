#include "reduce/color_lookup.h"

#include "reduce/nearest_entry.h"

namespace gif {

namespace {

// Far enough from 0..255 that such a slot's distance exceeds every real one.
constexpr std::int16_t kUnusedComponent = 2000;

}  // namespace

TFastColorLookup::TFastColorLookup(platform::HPALETTE palette) : TColorLookup(palette) {
  SetColorCount(static_cast<std::int32_t>(
      platform::GetPaletteEntries(palette, 0, 256, entryCopy_.data())));
  cellCache_.fill(-1);
  cellAnswer_.fill(kNoAnswer);
  reds_.fill(kUnusedComponent);
  greens_.fill(kUnusedComponent);
  blues_.fill(kUnusedComponent);
  for (std::int32_t i = 0; i < ColorCount(); ++i) {
    const platform::PALETTEENTRY& e = entryCopy_[static_cast<std::size_t>(i)];
    reds_[static_cast<std::size_t>(i)] = e.peRed;
    greens_[static_cast<std::size_t>(i)] = e.peGreen;
    blues_[static_cast<std::size_t>(i)] = e.peBlue;
    const std::uint32_t cell = CellOf(e.peRed, e.peGreen, e.peBlue);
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
// among equals (index 0 when there is no entry at all); the padding slots
// from ColorCount on never win.
std::int32_t TFastColorLookup::Search(std::uint32_t cell, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue) {
  const std::int32_t index = NearestEntry(reds_.data(), greens_.data(), blues_.data(),
                                          ColorCount(), red, green, blue);
  Answer(cell, index);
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

// Bitmaps for the frame import tests, and frames read back as plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gif/model/color_map.h"
#include "gif/model/sub_image.h"
#include "platform/bitmap.h"

namespace gif::import_testing {

// Colours as 0xRRGGBB.
using Rgb = std::uint32_t;

// An indexed bitmap (pf1bit, pf4bit or pf8bit) with the colour table and the
// indices, rows from the top.
std::unique_ptr<platform::TBitmap> IndexedBitmap(platform::TPixelFormat format, int width,
                                                 int height, const std::vector<Rgb>& table,
                                                 const std::vector<std::uint8_t>& indices);
// A bitmap in the format (pf24bit or pfDevice) whose pixel (x, y) has the
// colour the function gives.
std::unique_ptr<platform::TBitmap> ColorBitmap(platform::TPixelFormat format, int width,
                                               int height,
                                               const std::function<Rgb(int x, int y)>& color);
// A 24-bit bitmap of the colours, rows from the top.
std::unique_ptr<platform::TBitmap> TrueColorBitmap(int width, int height,
                                                   const std::vector<Rgb>& colors);

// The colour a bitmap shows at (x, y).
Rgb ShownAt(platform::TBitmap& bitmap, int x, int y);

std::vector<std::uint8_t> PixelsOf(const TGIFSubImage& frame);
std::vector<Rgb> EntriesOf(const TGIFColorMap& colors);

}  // namespace gif::import_testing

// Pictures and palettes for the colour-reduction tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi.h"

namespace gif::testing_reduce {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 24-bit bitmap of width × height pixels given row by row from the top.
std::unique_ptr<platform::TBitmap> MakePicture(int width, int height,
                                               const std::vector<Rgb>& pixels);
// A 24-bit bitmap of one colour.
std::unique_ptr<platform::TBitmap> MakeUniform(int width, int height, Rgb color);
// A photo-like 24-bit picture: smooth gradients with deterministic noise.
std::unique_ptr<platform::TBitmap> MakePhoto(int width, int height, std::uint32_t seed);
// The pixels of a 24-bit bitmap, rows from the top.
std::vector<Rgb> PixelsOf(platform::TBitmap& bitmap);

// The indices of an 8-bit bitmap, rows from the top.
std::vector<std::uint8_t> IndicesOf(platform::TBitmap& bitmap);
// The colour table of an indexed bitmap.
std::vector<platform::PALETTEENTRY> ColorTableOf(platform::TBitmap& bitmap);

// A palette of the colours (flags 0); the caller deletes it.
platform::HPALETTE MakePalette(const std::vector<Rgb>& colors);
std::vector<platform::PALETTEENTRY> EntriesOf(platform::HPALETTE palette);

// Deletes a palette at the end of a scope.
class PaletteHolder {
 public:
  explicit PaletteHolder(platform::HPALETTE palette) : palette_(palette) {}
  ~PaletteHolder() {
    if (palette_ != 0) platform::DeleteObject(palette_);
  }
  PaletteHolder(const PaletteHolder&) = delete;
  PaletteHolder& operator=(const PaletteHolder&) = delete;
  platform::HPALETTE get() const { return palette_; }

 private:
  platform::HPALETTE palette_;
};

}  // namespace gif::testing_reduce

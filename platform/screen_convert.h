// Turns the pixels of a screen image (a Z-format XImage of any depth) into
// 32-bit pixels blue, green, red, 0.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::x11 {

class PixelConverter {
 public:
  // True colour and direct colour: each channel's bits are found by its mask
  // and scaled to 8 bits (a 5-bit 31 gives 255).
  static PixelConverter ForMasks(unsigned long red, unsigned long green, unsigned long blue);
  // Indexed colour (pseudo colour, static colour, grey scale): each pixel
  // value is looked up among the colormap's cells (the high byte of each
  // 16-bit component); values that no cell names read as black.
  static PixelConverter ForColors(std::span<const XColor> cells, int depth);

  // Converts image.width pixels of the image's first rows rows; row r goes
  // to out + r × stride. False when the image's pixel size is not one of 1,
  // 4, 8, 16, 24 or 32 bits.
  bool ConvertRows(const XImage& image, int rows, std::uint8_t* out, std::ptrdiff_t stride) const;

  // One colour channel of a true-colour pixel: its bits and their 8-bit
  // values.
  struct Channel {
    int shift = 0;
    std::uint32_t mask = 0;           // applied after the shift
    std::vector<std::uint8_t> scale;  // indexed by the channel's value
  };

 private:
  PixelConverter() = default;
  bool IsPlainBgrx(const XImage& image) const;

  bool indexed_ = false;
  std::array<Channel, 3> channels_;  // blue, green, red
  std::array<unsigned long, 3> masks_{};
  std::vector<std::uint32_t> colors_;  // indexed: blue, green, red, 0 as stored
};

}  // namespace platform::x11

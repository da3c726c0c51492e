// .ico files built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace testing_support {

struct IcoImage {
  int width = 0;
  int height = 0;
  int bits = 24;                          // 1, 4, 8, 24 or 32
  std::vector<platform::RGBQUAD> table;   // indexed images
  // Rows from the top: indices for indexed images, 0xAARRGGBB otherwise.
  std::vector<std::uint32_t> pixels;
  // Rows from the top: true where the AND mask is set (transparent).
  std::vector<bool> mask;
};

// The image's DIB as an .ico file stores it: info header (height doubled),
// colour table, colour rows and AND rows, bottom-up, padded to 32 bits.
std::vector<std::uint8_t> IcoDib(const IcoImage& image);
// A whole file: header, directory and the images in order.
std::vector<std::uint8_t> BuildIco(const std::vector<IcoImage>& images);

}  // namespace testing_support

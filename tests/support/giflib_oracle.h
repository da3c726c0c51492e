// An independent decoder for the tests: giflib reads GIF bytes from memory.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct GiflibFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int localColorCount = 0;  // 0: the frame has no table of its own
  // Colour indices, rows top to bottom (interlaced frames de-interlaced).
  std::vector<std::uint8_t> pixels;
};

struct GiflibDecoding {
  int error = 0;  // giflib's error code; 0 when the whole file was read
  int screenWidth = 0;
  int screenHeight = 0;
  int globalColorCount = 0;  // 0: no global table
  std::vector<GiflibFrame> frames;
};

// Decodes a whole GIF file held in memory with giflib (DGifSlurp).
GiflibDecoding DecodeWithGiflib(const std::vector<std::uint8_t>& bytes);
GiflibDecoding DecodeWithGiflib(const std::uint8_t* data, std::size_t size);

}  // namespace testing_support

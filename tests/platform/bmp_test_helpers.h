// Helpers of the BMP tests: pictures made by ImageMagick from known pixels,
// BMP header fields, and loading from bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/stream.h"
#include "support/test_support.h"

namespace platform::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture as rows of colours, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Has ImageMagick write the picture with its arguments (output format
// included, e.g. "-type palette -compress none BMP3:"); answers the file.
inline Bytes MagickBmp(const Picture& picture, const std::string& arguments) {
  testing_support::TempDir dir;
  std::string ppm = "P3 " + std::to_string(picture.width) + " " +
                    std::to_string(picture.height) + " 255\n";
  for (COLORREF c : picture.pixels)
    ppm += std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " +
           std::to_string(GetBValue(c)) + "\n";
  testing_support::WriteFileBytes(dir.File("in.ppm"), Bytes(ppm.begin(), ppm.end()));
  const std::string out = dir.File("out.bmp");
  const std::string format = arguments.substr(arguments.rfind(' ') + 1);
  const std::string options = arguments.substr(0, arguments.rfind(' ') + 1);
  const int status = testing_support::RunCommand(testing_support::ImageMagick() + " " +
                                                 dir.File("in.ppm") + " " + options + format +
                                                 out + " 2>/dev/null");
  EXPECT_EQ(status, 0) << arguments;
  return testing_support::ReadFileBytes(out);
}

// ImageMagick's reading of a BMP file: its pixels as colours.
inline std::vector<COLORREF> MagickPixels(const Bytes& bmp) {
  testing_support::TempDir dir;
  testing_support::WriteFileBytes(dir.File("in.bmp"), bmp);
  const std::string rgb = testing_support::CommandOutput(
      testing_support::ImageMagick() + " " + dir.File("in.bmp") + " -depth 8 rgb:-");
  std::vector<COLORREF> pixels;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    pixels.push_back(RGB(static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                         static_cast<std::uint8_t>(rgb[i + 2])));
  return pixels;
}

inline std::uint32_t Field32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline void SetField32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline std::uint16_t Field16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void SetField16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Offsets of the fields of a file with a 40-byte (or longer) info header.
inline constexpr std::size_t kBfSize = 2, kBfOffBits = 10, kBiSize = 14, kBiWidth = 18,
                             kBiHeight = 22, kBiBitCount = 28, kBiCompression = 30,
                             kBiClrUsed = 46, kMasks = 54;

inline void Load(TBitmap& bitmap, const Bytes& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
}

inline Bytes Save(TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

inline std::vector<COLORREF> PixelsOf(TBitmap& bitmap) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      pixels.push_back(static_cast<COLORREF>(bitmap.Canvas().Pixels(x, y)));
  return pixels;
}

}  // namespace platform::testing

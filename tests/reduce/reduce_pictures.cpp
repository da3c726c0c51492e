/*
 * Builds 24-bit test bitmaps from lists of colours, plus deterministic gradient photos and GDI
 * palettes, and reads pixels, 8-bit indices and colour tables back out. Rows hold blue, green, red
 * byte triples, so MakePicture writes and PixelsOf reads the channels in that swapped order.
 * EntriesOf backs both ColorTableOf and the palette checks in the tests.
 */
#include "reduce/reduce_pictures.h"

#include <algorithm>
#include <cstring>

namespace gif::testing_reduce {

std::unique_ptr<platform::TBitmap> MakePicture(int width, int height,
                                               const std::vector<Rgb>& pixels) {
  auto bitmap = std::make_unique<platform::TBitmap>();
  bitmap->SetPixelFormat(platform::pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < width; ++x) {
      // The pixels vector must hold at least width × height colours, given row by row from the
      // top.
      const Rgb& c = pixels[static_cast<std::size_t>(y * width + x)];
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return bitmap;
}

std::unique_ptr<platform::TBitmap> MakeUniform(int width, int height, Rgb color) {
  return MakePicture(width, height, std::vector<Rgb>(static_cast<std::size_t>(width * height), color));
}

std::unique_ptr<platform::TBitmap> MakePhoto(int width, int height, std::uint32_t seed) {
  std::vector<Rgb> pixels(static_cast<std::size_t>(width * height));
  // The picture depends only on the seed, so the same seed gives the same photo on every run.
  std::uint32_t state = seed * 2654435761u + 1;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 28) - 8;  // -8..7
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red ramps from 0 at the left to 255 at the right. For width 1, max(1, 0) keeps the divisor
      // at 1.
      const int r = 255 * x / std::max(1, width - 1) + noise();
      const int g = 255 * y / std::max(1, height - 1) + noise();
      // Blue runs from 64 at the top left to 255/2 + 64 = 191 at the bottom right, before noise.
      const int b = (x + y) * 255 / std::max(1, width + height - 2) / 2 + 64 + noise();
      // Noise of −8 to 7 can push a channel past 0 or 255, so each value is clamped into a byte.
      auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
      pixels[static_cast<std::size_t>(y * width + x)] = {clamp(r), clamp(g), clamp(b)};
    }
  return MakePicture(width, height, pixels);
}

std::vector<Rgb> PixelsOf(platform::TBitmap& bitmap) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      pixels.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return pixels;
}

std::vector<std::uint8_t> IndicesOf(platform::TBitmap& bitmap) {
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
    // One byte per pixel is taken, so the bitmap must be 8-bit.
    indices.insert(indices.end(), row, row + bitmap.GetWidth());
  }
  return indices;
}

std::vector<platform::PALETTEENTRY> ColorTableOf(platform::TBitmap& bitmap) {
  return EntriesOf(bitmap.GetPalette());
}

platform::HPALETTE MakePalette(const std::vector<Rgb>& colors) {
  platform::LOGPALETTE description;
  for (const Rgb& c : colors) description.palPalEntry.push_back({c.r, c.g, c.b, 0});
  return platform::CreatePalette(description);
}

std::vector<platform::PALETTEENTRY> EntriesOf(platform::HPALETTE palette) {
  // The first call passes no buffer to get the entry count, and the second fills a vector of that
  // size.
  std::vector<platform::PALETTEENTRY> entries(platform::GetPaletteEntries(palette, 0, 0, nullptr));
  platform::GetPaletteEntries(palette, 0, static_cast<std::uint32_t>(entries.size()),
                              entries.data());
  return entries;
}

}  // namespace gif::testing_reduce

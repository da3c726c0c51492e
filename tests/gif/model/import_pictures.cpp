/*
 * Builds bitmaps for the frame import tests from 0xRRGGBB colours, and reads frames and colour
 * maps back as plain vectors for comparison. Indexed bitmaps get a palette made from the table and
 * have their indices packed into each scan line at 1, 4 or 8 bits per pixel. Colour bitmaps take
 * each pixel's colour from a function. ShownAt reads a pixel back through the canvas as 0xRRGGBB.
 */
#include "import_pictures.h"

#include "platform/canvas.h"

namespace gif::import_testing {

namespace {

platform::HPALETTE PaletteOf(const std::vector<Rgb>& table) {
  platform::LOGPALETTE log;
  for (Rgb c : table)
    log.palPalEntry.push_back({static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                               static_cast<std::uint8_t>(c), 0});
  return platform::CreatePalette(log);
}

// Writes one index into a packed scan line without disturbing its neighbours. At 1 bit, the
// leftmost pixel is the top bit: x = 10 goes to byte 1, mask 0x80 >> 2 = 0x20. At 4 bits, even x
// takes the high nibble.
void PutIndex(std::uint8_t* row, int x, int bits, std::uint8_t index) {
  switch (bits) {
    case 1:
      row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~(0x80 >> (x % 8))) | ((index & 1) << (7 - x % 8)));
      break;
    case 4:
      row[x / 2] = x % 2 ? static_cast<std::uint8_t>((row[x / 2] & 0xF0) | (index & 15))
                         : static_cast<std::uint8_t>((row[x / 2] & 0x0F) | (index << 4));
      break;
    // Any other depth stores one byte per pixel.
    default: row[x] = index; break;
  }
}

}  // namespace

std::unique_ptr<platform::TBitmap> IndexedBitmap(platform::TPixelFormat format, int width,
                                                 int height, const std::vector<Rgb>& table,
                                                 const std::vector<std::uint8_t>& indices) {
  auto bitmap = std::make_unique<platform::TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  bitmap->SetPalette(PaletteOf(table));
  // Any format other than pf1bit and pf4bit is filled at 8 bits per pixel.
  const int bits = format == platform::pf1bit ? 1 : format == platform::pf4bit ? 4 : 8;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < width; ++x)
      PutIndex(row, x, bits, indices[static_cast<std::size_t>(y * width + x)]);
  }
  return bitmap;
}

std::unique_ptr<platform::TBitmap> ColorBitmap(platform::TPixelFormat format, int width,
                                               int height,
                                               const std::function<Rgb(int x, int y)>& color) {
  auto bitmap = std::make_unique<platform::TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  // pf24bit pixels take 3 bytes; any other format is written at 4 bytes per pixel.
  const int bytes = format == platform::pf24bit ? 3 : 4;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < width; ++x) {
      const Rgb c = color(x, y);
      std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * bytes;
      // Bytes are stored blue, green, red, in bitmap pixel order; the fourth byte of a 4-byte
      // pixel is left as it is.
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return bitmap;
}

std::unique_ptr<platform::TBitmap> TrueColorBitmap(int width, int height,
                                                   const std::vector<Rgb>& colors) {
  return ColorBitmap(platform::pf24bit, width, height, [&](int x, int y) {
    return colors[static_cast<std::size_t>(y * width + x)];
  });
}

Rgb ShownAt(platform::TBitmap& bitmap, int x, int y) {
  const auto c = static_cast<platform::COLORREF>(bitmap.Canvas().Pixels(x, y));
  // A COLORREF keeps red in its low byte, so the channels are reassembled into 0xRRGGBB.
  return (static_cast<Rgb>(platform::GetRValue(c)) << 16) | (platform::GetGValue(c) << 8) |
         platform::GetBValue(c);
}

std::vector<std::uint8_t> PixelsOf(const TGIFSubImage& frame) {
  // A frame without a pixel buffer reads as no pixels.
  if (frame.Pixels() == nullptr) return {};
  return {frame.Pixels(), frame.Pixels() + frame.PixelBufferSize()};
}

std::vector<Rgb> EntriesOf(const TGIFColorMap& colors) {
  std::vector<Rgb> entries;
  for (std::int32_t i = 0; i < colors.EntryCount(); ++i) {
    const ColorTriple& t = colors.Entries()[i];
    entries.push_back((static_cast<Rgb>(t.Red) << 16) | (t.Green << 8) | t.Blue);
  }
  return entries;
}

}  // namespace gif::import_testing

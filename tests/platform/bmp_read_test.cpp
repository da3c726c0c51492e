// Reading BMP files that ImageMagick wrote: every depth and header kind,
// colour tables shorter than the depth allows, top-down rows, and where the
// stream is left.
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp_test_helpers.h"
#include "gdi_test_helpers.h"

namespace platform {
namespace {

using namespace platform::testing;

// Pixel i takes entry (7i + row) mod size, so neighbours and rows differ. With 3 colours and a
// width of 7, pixel 1 takes 7%3 = 1, and pixel 7, the first of row 1, takes (49+1)%3 = 2.
Picture Colours(int width, int height, std::vector<COLORREF> palette) {
  Picture p{width, height, {}};
  for (int i = 0; i < width * height; ++i) p.pixels.push_back(palette[(i * 7 + i / width) % palette.size()]);
  return p;
}

// Twenty distinct colours: more than 4 bits hold.
std::vector<COLORREF> Twenty() {
  std::vector<COLORREF> colours;
  // Red rises and green falls by 12 per colour, so all twenty differ, and twenty is more than a
  // 4-bit table holds.
  for (int i = 0; i < 20; ++i)
    colours.push_back(RGB(i * 12, 255 - i * 12, (i * 37) % 256));
  return colours;
}

const std::vector<COLORREF> kPrimaries = {kRed, kGreen, kBlue, RGB(255, 255, 0),
                                          RGB(0, 255, 255), kWhite, kBlack};

TEST(BmpRead, FilesOfEveryDepthAndHeader) {
  struct Case {
    const char* name;
    Picture picture;
    const char* arguments;
    std::uint32_t headerSize;
    TPixelFormat format;
    std::size_t tableSize;
  };
  // Header sizes 12, 40 and 124 are the core, info and version 5 headers, each chosen by the
  // ImageMagick format prefix. A tableSize of 0 means a direct-colour bitmap with no colour table.
  const Case cases[] = {
      {"1 bit", Colours(13, 3, {kBlack, kWhite}), "-type bilevel -compress none BMP3:", 40,
       pf1bit, 2},
      {"1 bit, core header", Colours(13, 3, {kBlack, kWhite}), "-type bilevel BMP2:", 12, pf1bit,
       2},
      {"4 bits", Colours(7, 3, {kRed, kBlue, kGreen}), "-type palette -compress none BMP3:", 40,
       pf4bit, 16},
      {"4 bits, core header", Colours(7, 3, {kRed, kBlue, kGreen}), "-type palette BMP2:", 12,
       pf4bit, 16},
      {"8 bits", Colours(9, 4, Twenty()), "-type palette -compress none BMP3:", 40, pf8bit, 256},
      {"8 bits, version 5 header", Colours(9, 4, Twenty()), "-type palette -compress none BMP:",
       124, pf8bit, 256},
      {"24 bits", Colours(5, 3, Twenty()), "-type truecolor BMP3:", 40, pf24bit, 0},
      {"24 bits, core header", Colours(5, 3, Twenty()), "-type truecolor BMP2:", 12, pf24bit, 0},
      {"16 bits 5-6-5", Colours(5, 3, kPrimaries), "-define bmp:subtype=RGB565 BMP:", 124,
       pf16bit, 0},
      {"16 bits 5-5-5", Colours(5, 3, kPrimaries), "-define bmp:subtype=RGB555 BMP:", 124,
       pf15bit, 0},
      {"32 bits with bit fields", Colours(6, 2, Twenty()), "-alpha set BMP:", 124, pf32bit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = MagickBmp(c.picture, c.arguments);
    ASSERT_GT(file.size(), 26u);
    ASSERT_EQ(Field32(file, kBiSize), c.headerSize);  // ImageMagick wrote what we meant
    TBitmap bitmap;
    Load(bitmap, file);
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    EXPECT_EQ(bitmap.GetWidth(), c.picture.width);
    EXPECT_EQ(bitmap.GetHeight(), c.picture.height);
    EXPECT_EQ(PixelsOf(bitmap), c.picture.pixels);
    RGBQUAD table[256];
    EXPECT_EQ(GetDIBColorTable(bitmap.Canvas().Handle(), 0, 256, table), c.tableSize);
  }
}

// An 8-bit file whose table is cut down to the entries in use (biClrUsed 20).
Bytes ShortTable(const Bytes& full, std::uint32_t entries) {
  // The table starts after the 14-byte file header and the info header, at 4 bytes per entry. The
  // pixels are moved up to follow the shortened table, and biClrUsed, bfOffBits and bfSize are
  // rewritten to match. With a 40-byte header and 20 entries, the pixels start at 54 + 80 = 134.
  const std::uint32_t tableStart = 14 + Field32(full, kBiSize);
  const std::uint32_t offBits = Field32(full, kBfOffBits);
  Bytes cut(full.begin(), full.begin() + tableStart + 4 * entries);
  cut.insert(cut.end(), full.begin() + offBits, full.end());
  SetField32(cut, kBiClrUsed, entries);
  SetField32(cut, kBfOffBits, tableStart + 4 * entries);
  SetField32(cut, kBfSize, static_cast<std::uint32_t>(cut.size()));
  return cut;
}

TEST(BmpRead, AShortColourTableKeepsItsLength) {
  const Picture picture = Colours(9, 4, Twenty());
  const Bytes full = MagickBmp(picture, "-type palette -compress none BMP3:");
  // With 20 entries the table is shorter than 8 bits allow. The loaded table and the palette must
  // keep that length and not pad it to 256.
  for (std::uint32_t entries : {20u, 256u}) {
    SCOPED_TRACE(entries);
    // ImageMagick puts the colours in use first; more entries keep them.
    TBitmap bitmap;
    Load(bitmap, ShortTable(full, entries));
    EXPECT_EQ(PixelsOf(bitmap), picture.pixels);
    RGBQUAD table[256];
    EXPECT_EQ(GetDIBColorTable(bitmap.Canvas().Handle(), 0, 256, table), entries);
    EXPECT_EQ(GetPaletteEntries(bitmap.GetPalette(), 0, 0, nullptr), entries);
  }
}

// The same picture with its rows stored from the top: negative height.
Bytes TopDown(const Bytes& bottomUp) {
  Bytes flipped = bottomUp;
  const auto height = static_cast<std::int32_t>(Field32(bottomUp, kBiHeight));
  const std::uint32_t offBits = Field32(bottomUp, kBfOffBits);
  // The stride is the pixel data size divided by the row count, so the input must end with its
  // pixel rows.
  const std::size_t stride = (bottomUp.size() - offBits) / static_cast<std::size_t>(height);
  for (std::int32_t row = 0; row < height; ++row)
    std::copy_n(bottomUp.begin() + offBits + row * stride, stride,
                flipped.begin() + offBits + (height - 1 - row) * stride);
  // A negative height marks rows stored from the top. Because the rows were reversed, the picture
  // reads the same.
  SetField32(flipped, kBiHeight, static_cast<std::uint32_t>(-height));
  return flipped;
}

TEST(BmpRead, TopDownFilesReadTheSame) {
  struct Case {
    const char* arguments;
    std::vector<COLORREF> colours;
  };
  const Case cases[] = {{"-type bilevel -compress none BMP3:", {kBlack, kWhite}},
                        {"-type palette -compress none BMP3:", Twenty()},
                        {"-type truecolor BMP3:", Twenty()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Picture picture = Colours(11, 5, c.colours);
    TBitmap bitmap;
    Load(bitmap, TopDown(MagickBmp(picture, c.arguments)));
    EXPECT_EQ(PixelsOf(bitmap), picture.pixels);
  }
}

TEST(BmpRead, TheStreamIsLeftAfterTheImage) {
  const Bytes first = MagickBmp(Colours(3, 2, Twenty()), "-type truecolor BMP3:");
  const Bytes second = MagickBmp(Colours(4, 1, {kRed, kBlue}), "-type palette -compress none BMP3:");
  TMemoryStream stream;
  // Two files sit back to back in one stream, and loading must stop at the end of the first. The
  // second load then starts exactly at the second file and reaches the stream's end.
  stream.WriteBuffer(first.data(), static_cast<std::int64_t>(first.size()));
  stream.WriteBuffer(second.data(), static_cast<std::int64_t>(second.size()));
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(first.size()));
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_EQ(stream.Position(), stream.Size());

  // Without a usable bfSize the image ends with its pixel data.
  Bytes unsized = first;
  // With bfSize zeroed, the end is found from the pixel data, and the extra 0xEE byte is left
  // unread.
  SetField32(unsized, kBfSize, 0);
  unsized.push_back(0xEE);
  TMemoryStream tail;
  tail.WriteBuffer(unsized.data(), static_cast<std::int64_t>(unsized.size()));
  tail.SetPosition(0);
  bitmap.LoadFromStream(tail);
  EXPECT_EQ(tail.Position(), static_cast<std::int64_t>(first.size()));
}

TEST(BmpRead, LoadingFromAFileWorksThroughTheGraphicBase) {
  testing_support::TempDir dir;
  const Picture picture = Colours(4, 4, Twenty());
  testing_support::WriteFileBytes(dir.File("p.bmp"), MagickBmp(picture, "-type truecolor BMP3:"));
  TBitmap bitmap;
  // Loading by file name must give the same pixels as the stream loads.
  bitmap.LoadFromFile(dir.File("p.bmp"));
  EXPECT_EQ(PixelsOf(bitmap), picture.pixels);
}

}  // namespace
}  // namespace platform

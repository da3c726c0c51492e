// Writing BMP files: every pixel format survives a save and a load, the
// headers say what the format is, and ImageMagick reads the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bmp_test_helpers.h"
#include "gdi_test_helpers.h"

namespace platform {
namespace {

using namespace platform::testing;

// The eight colours drawn; pixel (x, y) takes kColours[(x + 2 * y) % 8], so for instance (4, 2)
// wraps round to index 0, black.
const COLORREF kColours[] = {kBlack, kWhite, kRed, kGreen, kBlue, RGB(128, 128, 128),
                             RGB(255, 128, 0), RGB(10, 200, 90)};

TEST(BmpRoundTrip, EveryFormatComesBackAsItWasSaved) {
  // One saved format: the format it loads back as, and the bit count, compression and colours-used
  // values its info header must carry; compression 3 marks bit-field masks.
  struct Case {
    TPixelFormat format;
    TPixelFormat loaded;  // pfDevice is written as a 32-bit DIB
    int bits;
    std::uint32_t compression;
    std::uint32_t colorsUsed;
  };
  const Case cases[] = {
      {pfDevice, pf32bit, 32, 0, 0}, {pf1bit, pf1bit, 1, 0, 2},     {pf4bit, pf4bit, 4, 0, 16},
      {pf8bit, pf8bit, 8, 0, 256},   {pf15bit, pf15bit, 16, 0, 0},  {pf16bit, pf16bit, 16, 3, 0},
      {pf24bit, pf24bit, 24, 0, 0},  {pf32bit, pf32bit, 32, 0, 0},  {pfCustom, pfCustom, 16, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    TBitmap original;
    // Drawing in 24-bit and converting afterwards gives every format the same source, reduced by
    // that format's own conversion.
    original.SetPixelFormat(pf24bit);
    original.SetSize(5, 3);  // rows of 5 pixels: padding in every format
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) original.Canvas().SetPixels(x, y, kColours[(x + 2 * y) % 8]);
    original.SetPixelFormat(c.format);
    const Bytes file = Save(original);

    // 54 bytes are the 14-byte file header plus the 40-byte info header, the least any case can
    // write.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(Field32(file, kBfSize), file.size());
    EXPECT_EQ(Field32(file, kBiSize), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(Field32(file, kBiHeight)), 3);  // bottom-up
    EXPECT_EQ(Field16(file, kBiBitCount), c.bits);
    EXPECT_EQ(Field32(file, kBiCompression), c.compression);
    EXPECT_EQ(Field32(file, kBiClrUsed), c.colorsUsed);

    TBitmap loaded;
    Load(loaded, file);
    EXPECT_EQ(loaded.PixelFormat(), c.loaded);
    // The original has itself been converted, so both sides hold the reduced colours and must
    // match exactly.
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(original));
    // Saving the loaded bitmap must reproduce the file byte for byte.
    EXPECT_EQ(Save(loaded), file);

    // An independent reader sees the same picture (within the precision of
    // the format's channels, which readers widen in their own ways).
    const std::vector<COLORREF> theirs = MagickPixels(file);
    const std::vector<COLORREF> ours = PixelsOf(original);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
      for (int shift : {0, 8, 16}) {
        // COLORREF keeps red in the low byte, then green, then blue, so the three shifts pick one
        // channel each.
        const int a = (theirs[i] >> shift) & 0xFF, b = (ours[i] >> shift) & 0xFF;
        // pfCustom's masks give 4 bits per channel, and one step of a 4-bit channel is 255 / 15 =
        // 17, hence the wider tolerance.
        EXPECT_LE(std::abs(a - b), c.format == pfCustom ? 17 : 8) << "pixel " << i;
      }
  }
}

TEST(BmpRoundTrip, ShortTablesAndMasksAreWrittenAsTheyAre) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(3, 1);
  LOGPALETTE log;
  log.palPalEntry = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}, {13, 14, 15, 0}};
  bitmap.SetPalette(CreatePalette(log));
  // A palette of 5 entries is written as 5 table entries, not 256, so the pixel data start at 54 +
  // 5 × 4 = 74.
  const Bytes file = Save(bitmap);
  EXPECT_EQ(Field32(file, kBiClrUsed), 5u);
  EXPECT_EQ(Field32(file, kBfOffBits), 54u + 5 * 4);

  TBitmap custom;
  custom.SetPixelFormat(pfCustom);
  custom.SetSize(1, 1);
  // The pfCustom masks follow the 40-byte info header, 4 bits per channel with red highest.
  const Bytes masks = Save(custom);
  EXPECT_EQ(Field32(masks, kMasks), 0x0F00u);
  EXPECT_EQ(Field32(masks, kMasks + 4), 0x00F0u);
  EXPECT_EQ(Field32(masks, kMasks + 8), 0x000Fu);
}

// A bitmap with a width but no height saves and loads as empty while keeping its format and width;
// giving it a height afterwards yields white pixels.
TEST(BmpRoundTrip, EmptyBitmapsKeepTheirFormatAndSide) {
  TBitmap empty;
  empty.SetPixelFormat(pf4bit);
  empty.SetWidth(7);
  TBitmap loaded;
  Load(loaded, Save(empty));
  EXPECT_TRUE(loaded.GetEmpty());
  EXPECT_EQ(loaded.PixelFormat(), pf4bit);
  EXPECT_EQ(loaded.GetWidth(), 7);
  loaded.SetHeight(2);
  EXPECT_EQ(loaded.Canvas().Pixels(6, 1), static_cast<TColor>(kWhite));
}

}  // namespace
}  // namespace platform

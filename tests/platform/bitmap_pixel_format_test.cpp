// Converting a TBitmap between every pair of pixel formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gdi_test_helpers.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace platform {
namespace {

using namespace platform::testing;

// Every format, pfDevice and pfCustom included, is tried both as source and as target, so there
// are 81 pairs.
const TPixelFormat kFormats[] = {pfDevice, pf1bit,  pf4bit,  pf8bit,  pf15bit,
                                 pf16bit,  pf24bit, pf32bit, pfCustom};

// Extremes and mid-tones are mixed on purpose: channels of 0 or 255 must come back exactly from
// lossy direct formats, while the others need only come back within one step.
const COLORREF kColours[] = {kBlack, kWhite, kRed, kGreen, kBlue, RGB(128, 128, 128),
                             RGB(255, 128, 0), RGB(10, 200, 90), RGB(77, 33, 240)};
constexpr int kCount = static_cast<int>(std::size(kColours));

// Gives the index depth of a palette format, or 0 for a direct-colour one, and doubles as a truth
// value for whether a format is indexed.
int IndexBits(TPixelFormat f) { return f == pf1bit ? 1 : f == pf4bit ? 4 : f == pf8bit ? 8 : 0; }

// The tables the conversion rules name, written out here independently.
std::vector<COLORREF> TableOf(TPixelFormat f) {
  // Gives black and white for 1 bit and the 16 colours below for 4 bits. Any other format gets the
  // 256 halftone entries, and the test asks this only for pf8bit.
  if (f == pf1bit) return {kBlack, kWhite};
  if (f == pf4bit)
    return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
            RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  const HPALETTE halftone = CreateHalftonePalette(0);
  std::vector<PALETTEENTRY> entries(256);
  GetPaletteEntries(halftone, 0, 256, entries.data());
  DeleteObject(halftone);
  std::vector<COLORREF> table;
  for (const PALETTEENTRY& e : entries) table.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  return table;
}

// Chooses by the smallest squared RGB distance, and on a tie keeps the earlier entry, since only a
// strictly smaller distance replaces it. For RGB(255,128,0) against the 1-bit table, black is
// 255²+128² = 81409 away and white 127²+255² = 81154, so white is chosen.
COLORREF Nearest(const std::vector<COLORREF>& table, COLORREF c) {
  COLORREF best = 0;
  long bestDistance = -1;
  for (COLORREF t : table) {
    const long dr = GetRValue(t) - GetRValue(c), dg = GetGValue(t) - GetGValue(c),
               db = GetBValue(t) - GetBValue(c);
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = t;
    }
  }
  return best;
}

// Bits per channel of a direct-colour format (red, green, blue); 8 for full.
std::array<int, 3> ChannelBits(TPixelFormat f) {
  // pfCustom counts as 4 bits per channel, and every other format as full 8-bit channels. This
  // function is reached only for direct-colour targets.
  switch (f) {
    case pf15bit: return {5, 5, 5};
    case pf16bit: return {5, 6, 5};
    case pfCustom: return {4, 4, 4};
    default: return {8, 8, 8};
  }
}

// The channel values a lossy format gives back: extremes exactly, others
// within one step of the reduced depth.
void ExpectHeld(COLORREF got, COLORREF wanted, std::array<int, 3> bits) {
  const std::uint8_t g[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
  const std::uint8_t w[3] = {GetRValue(wanted), GetGValue(wanted), GetBValue(wanted)};
  for (int c = 0; c < 3; ++c) {
    // Full-depth channels must match exactly. At 5 bits the tolerance is 256>>5 = 8, so a wanted
    // 128 may come back anywhere from 121 to 135.
    if (w[c] == 0 || w[c] == 255 || bits[c] == 8)
      EXPECT_EQ(g[c], w[c]) << "channel " << c;
    else
      EXPECT_LT(std::abs(g[c] - w[c]), 256 >> bits[c]) << "channel " << c;
  }
}

std::vector<int> Indices(TBitmap& bitmap, int bits) {
  const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(0));
  std::vector<int> indices;
  for (int x = 0; x < kCount; ++x) {
    const int bit = x * bits;
    // Pixels are packed from the most significant bit. With 4 bits, pixel 3 starts at bit 12: that
    // is byte 1, shifted right by 8-4-4 = 0 and masked with 15, giving the low nibble.
    indices.push_back((row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
  }
  return indices;
}

std::vector<RGBQUAD> ColourTable(TBitmap& bitmap) {
  std::vector<RGBQUAD> table(256);
  // GetDIBColorTable returns how many entries it filled, so the vector shrinks to that count.
  table.resize(GetDIBColorTable(bitmap.Canvas().Handle(), 0, 256, table.data()));
  return table;
}

TEST(BitmapPixelFormat, EveryPairConvertsByTheRules) {
  for (TPixelFormat from : kFormats) {
    for (TPixelFormat to : kFormats) {
      SCOPED_TRACE(::testing::Message() << "from " << int(from) << " to " << int(to));
      TBitmap bitmap;
      // Each row is first drawn in 24 bits, so every source format starts from the same exact
      // colours. Converting to the source format then gives the baseline its own rendering.
      bitmap.SetPixelFormat(pf24bit);
      bitmap.SetSize(kCount, 1);
      for (int x = 0; x < kCount; ++x) bitmap.Canvas().SetPixels(x, 0, kColours[x]);
      bitmap.SetPixelFormat(from);
      ASSERT_EQ(bitmap.PixelFormat(), from);
      std::vector<COLORREF> before;
      for (int x = 0; x < kCount; ++x) before.push_back(bitmap.Canvas().Pixels(x, 0));
      const std::vector<RGBQUAD> tableBefore = ColourTable(bitmap);
      const std::vector<int> indicesBefore = IndexBits(from) ? Indices(bitmap, IndexBits(from))
                                                              : std::vector<int>{};

      bitmap.SetPixelFormat(to);
      ASSERT_EQ(bitmap.PixelFormat(), to);
      EXPECT_EQ(bitmap.GetWidth(), kCount);
      // Indices are kept only when both formats are indexed and the target is at least as deep,
      // for example 4 to 8 bits. In that case the colour table must survive too.
      const bool keepsIndices = IndexBits(from) && IndexBits(to) >= IndexBits(from);
      if (keepsIndices) {
        EXPECT_EQ(Indices(bitmap, IndexBits(to)), indicesBefore);
        EXPECT_EQ(ColourTable(bitmap), tableBefore);
      }
      for (int x = 0; x < kCount; ++x) {
        SCOPED_TRACE(::testing::Message() << "pixel " << x);
        const COLORREF after = bitmap.Canvas().Pixels(x, 0);
        // An unchanged format and kept indices both read exactly as before. Otherwise an indexed
        // target gets the nearest entry of its fixed table, and a direct target holds each channel
        // within its depth.
        if (keepsIndices || from == to)
          EXPECT_EQ(after, before[x]);
        else if (IndexBits(to))
          EXPECT_EQ(after, Nearest(TableOf(to), before[x]));
        else
          ExpectHeld(after, before[x], ChannelBits(to));
      }
    }
  }
}

TEST(BitmapPixelFormat, AMonochromeMaskKeepsItsValuesInWiderFormats) {
  // Each row is padded to 16 bits, so there are two bytes per row and the second byte of each is
  // unused.
  const std::uint8_t bits[4] = {0xA0, 0, 0x50, 0};  // rows 1010 and 0101
  TBitmap mask;
  mask.SetHandle(CreateBitmap(4, 2, 1, 1, bits));
  // A handle made by CreateBitmap counts as pfDevice. The conversion must still read its single
  // plane as indices 0 and 1 with a black-and-white table.
  EXPECT_EQ(mask.PixelFormat(), pfDevice);
  EXPECT_TRUE(mask.Monochrome());
  mask.SetPixelFormat(pf8bit);
  EXPECT_EQ(RowBytes(mask, 0, 4), (std::vector<std::uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(RowBytes(mask, 1, 4), (std::vector<std::uint8_t>{0, 1, 0, 1}));
  EXPECT_EQ(ColourTable(mask), (std::vector<RGBQUAD>{{0, 0, 0, 0}, {255, 255, 255, 0}}));

  TBitmap dib;
  dib.SetPixelFormat(pf1bit);
  dib.SetSize(4, 1);
  // 0x60 puts 0110 in the top four bits, so pixels 1 and 2 are set.
  static_cast<std::uint8_t*>(dib.ScanLine(0))[0] = 0x60;
  dib.SetPixelFormat(pf8bit);
  EXPECT_EQ(RowBytes(dib, 0, 4), (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST(BitmapPixelFormat, EightBitsUseTheBitmapsPaletteWhenItHasOne) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 1);
  bitmap.Canvas().SetPixels(0, 0, RGB(250, 10, 10));
  bitmap.Canvas().SetPixels(1, 0, RGB(20, 20, 20));
  bitmap.Canvas().SetPixels(2, 0, RGB(90, 90, 250));
  LOGPALETTE log;
  log.palPalEntry = {{0, 0, 0, 0}, {255, 0, 0, 0}, {100, 100, 255, 0}};
  // Once a palette is set, the 8-bit conversion maps into its three entries rather than the
  // halftone table, and the table stays three long. (250,10,10) goes to red at 1, (20,20,20) to
  // black at 0 and (90,90,250) to (100,100,255) at 2.
  bitmap.SetPalette(CreatePalette(log));
  bitmap.SetPixelFormat(pf8bit);
  EXPECT_EQ(RowBytes(bitmap, 0, 3), (std::vector<std::uint8_t>{1, 0, 2}));
  EXPECT_EQ(ColourTable(bitmap).size(), 3u);
}

TEST(BitmapPixelFormat, IndicesTooWideForTheTargetAreMappedByColour) {
  // A 4-bit picture with a two-entry table but a pixel of index 5 cannot
  // keep its values in one bit.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf4bit);
  bitmap.SetSize(2, 1);
  LOGPALETTE log;
  log.palPalEntry = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  bitmap.SetPalette(CreatePalette(log));
  static_cast<std::uint8_t*>(bitmap.ScanLine(0))[0] = 0x05;  // white, then index 5
  bitmap.SetPixelFormat(pf1bit);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), static_cast<TColor>(kWhite));
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), static_cast<TColor>(kBlack));
}

TEST(BitmapPixelFormat, AScreenSizedPictureSurvivesARoundOfConversions) {
  TBitmap bitmap;
  bitmap.SetSize(1920, 1080);
  for (int y = 0; y < 1080; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < 1920; ++x) {
      // Every channel is a multiple of 51 from 0 to 255. For x = 6, 306%256 = 50 and 50/51 = 0, so
      // blue is 0. The rows are written four bytes per pixel and read back three bytes per pixel
      // after the return to pf24bit.
      row[4 * x] = static_cast<std::uint8_t>(x * 51 % 256 / 51 * 51);
      row[4 * x + 1] = static_cast<std::uint8_t>(y % 6 * 51);
      row[4 * x + 2] = static_cast<std::uint8_t>((x + y) % 6 * 51);
    }
  }
  // Every colour is in the halftone cube, so 8 bits hold them all.
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetPixelFormat(pf24bit);
  // Strides of 97 and 89 spread the checks over the whole picture without visiting all of its two
  // million pixels.
  for (int y = 0; y < 1080; y += 97) {
    const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < 1920; x += 89) {
      ASSERT_EQ(row[3 * x], x * 51 % 256 / 51 * 51);
      ASSERT_EQ(row[3 * x + 1], y % 6 * 51);
      ASSERT_EQ(row[3 * x + 2], (x + y) % 6 * 51);
    }
  }
}

}  // namespace
}  // namespace platform

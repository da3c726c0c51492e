// Raster operations: every ternary operation's truth table, the common ones
// on colour values, and the conversions between monochrome and colour.
#include <gtest/gtest.h>

#include "gdi_test_helpers.h"
#include "platform/gdi.h"

namespace platform {
namespace {

using namespace platform::testing;

// Monochrome bitmaps: 4 pixels with (S, D) = (0,0), (0,1), (1,0), (1,1).
HBITMAP MonoPattern(std::uint8_t bits) {
  // Byte 0 holds the four pixels left to right in its high nibble, and byte 1 pads the row to 16
  // bits; 0x50 gives 0 1 0 1.
  const std::uint8_t rows[2] = {bits, 0};  // one row, padded to 16 bits
  return CreateBitmap(4, 1, 1, 1, rows);
}

// All 256 ternary codes, each with the brush bit at 0 and at 1: 512 blits.
TEST(GdiRop, EveryOperationFollowsItsTruthTable) {
  for (int code = 0; code < 256; ++code) {
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " pattern " << p);
      MemoryDc dest(MonoPattern(0x50));    // D = 0 1 0 1
      MemoryDc source(MonoPattern(0x30));  // S = 0 0 1 1
      // On a monochrome destination a brush of the background colour is 1.
      const HBRUSH brush = CreateSolidBrush(p ? kWhite : kBlack);
      const HGDIOBJ old = SelectObject(dest.dc(), brush);
      // The ternary code goes in bits 16 to 23. The low word is left 0, so only that byte chooses
      // the result.
      const std::uint32_t rop = static_cast<std::uint32_t>(code) << 16;
      ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 1, source.dc(), 0, 0, rop));
      for (int x = 0; x < 4; ++x) {
        const int s = x >> 1, d = x & 1;
        // The result is bit P*4 + S*2 + D of the code. For code 0xCC with P 0 at pixel 2 (S 1, D
        // 0), bit 2 of 11001100 is 1, so the pixel is white.
        const bool expected = (code >> ((p << 2) | (s << 1) | d)) & 1;
        EXPECT_EQ(dest.At(x, 0), expected ? kWhite : kBlack) << "pixel " << x;
      }
      // The old brush is selected back before the new one is deleted, so the DC never holds a
      // deleted brush.
      SelectObject(dest.dc(), old);
      DeleteObject(brush);
    }
  }
}

TEST(GdiRop, CommonOperationsOnColourValues) {
  // Three values with different bits in every channel, so each operation gives a distinct expected
  // colour.
  const COLORREF s = RGB(0xF0, 0x0F, 0x33);
  const COLORREF d = RGB(0xAA, 0x55, 0x0F);
  const COLORREF p = RGB(0x12, 0x34, 0x56);
  struct Case {
    const char* name;
    std::uint32_t rop;
    COLORREF expected;
  };
  // ~ also sets the top byte of a COLORREF; masking with 0xFFFFFF keeps only the colour.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, s},
      {"SRCPAINT", SRCPAINT, s | d},
      {"SRCAND", SRCAND, s & d},
      {"SRCINVERT", SRCINVERT, s ^ d},
      {"SRCERASE", SRCERASE, s & (~d & 0xFFFFFF)},
      {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
      {"NOTSRCERASE", NOTSRCERASE, ~(s | d) & 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, s & p},
      {"MERGEPAINT", MERGEPAINT, (~s & 0xFFFFFF) | d},
      {"PATCOPY", PATCOPY, p},
      {"PATINVERT", PATINVERT, p ^ d},
      {"PATPAINT", PATPAINT, p | (~s & 0xFFFFFF) | d},
      {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDc dest(ColorBitmap(3, 2, d));
    MemoryDc source(ColorBitmap(3, 2, s));
    const HBRUSH brush = CreateSolidBrush(p);
    const HGDIOBJ old = SelectObject(dest.dc(), brush);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 2, source.dc(), 0, 0, c.rop));
    // Reads the far corner, so the whole 3×2 area must have been transferred, not just the origin.
    EXPECT_EQ(dest.At(2, 1), c.expected);
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

TEST(GdiRop, OperationsWithoutSourceNeedNoSourceDc) {
  MemoryDc dest(ColorBitmap(2, 2, kRed));
  // DSTINVERT uses no source, so a null source DC is accepted; red inverted is cyan.
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 2, 0, 0, 0, DSTINVERT));
  EXPECT_EQ(dest.At(0, 0), RGB(0, 255, 255));
  EXPECT_TRUE(PatBlt(dest.dc(), 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(dest.At(0, 0), kBlack);
  EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 1, 1, SRCCOPY));  // a source is needed
  // BitBlt with a source operation but no source DC fails too.
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 1, 1, 0, 0, 0, SRCCOPY));
}

TEST(GdiRop, ColourToMonochromeMarksTheSourceBackground) {
  MemoryDc source(ColorBitmap(3, 1, kRed));
  source.Set(1, 0, kBlue);
  // One step away from the source background colour: only exact matches count.
  source.Set(2, 0, RGB(254, 0, 0));
  MemoryDc mono(CreateBitmap(3, 1, 1, 1, nullptr));
  SetBkColor(mono.dc(), kBlue);  // the destination's colours play no part
  SetBkColor(source.dc(), kRed);
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY));
  // Only the pixel equal to the source background, red, becomes 1 (white).
  EXPECT_EQ(mono.Row(0, 3), (std::vector<COLORREF>{kWhite, kBlack, kBlack}));
}

TEST(GdiRop, MonochromeToColourUsesTheDestinationTextAndBackground) {
  const std::uint8_t bits[2] = {0x40, 0};  // 0 1 0
  MemoryDc mono(CreateBitmap(3, 1, 1, 1, bits));
  MemoryDc dest(ColorBitmap(3, 1, kBlack));
  SetTextColor(dest.dc(), kRed);
  SetBkColor(dest.dc(), kGreen);
  SetTextColor(mono.dc(), kBlue);  // the source's colours play no part
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 1, mono.dc(), 0, 0, SRCCOPY));
  // 0 bits take the destination's text colour, and 1 bits take its background colour.
  EXPECT_EQ(dest.Row(0, 3), (std::vector<COLORREF>{kRed, kGreen, kRed}));

  // Into an indexed destination the two colours become their nearest entries.
  TBitmap indexed;
  indexed.SetPixelFormat(pf4bit);
  indexed.SetSize(3, 1);
  const HDC dc = indexed.Canvas().Handle();
  // Neither colour is exactly in the table, so each is matched to its nearest entry.
  SetTextColor(dc, RGB(250, 0, 5));
  SetBkColor(dc, RGB(0, 0, 120));
  ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 1, mono.dc(), 0, 0, SRCCOPY));
  // Two pixels per byte, high nibble first: the bit-0 pixels get index 9 and the bit-1 pixel gets
  // index 4. The unused low nibble of the second byte stays 0.
  EXPECT_EQ(RowBytes(indexed, 0, 2), (std::vector<std::uint8_t>{0x94, 0x90}));
}

TEST(GdiRop, IndexedSourcesGiveTheirTableColours) {
  TBitmap indexed;
  indexed.SetPixelFormat(pf4bit);
  indexed.SetSize(2, 1);
  static_cast<std::uint8_t*>(indexed.ScanLine(0))[0] = 0x9C;  // red, blue
  MemoryDc dest(ColorBitmap(2, 1, kWhite));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 1, indexed.Canvas().Handle(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.Row(0, 2), (std::vector<COLORREF>{kRed, kBlue}));

  // Into a monochrome bitmap, entries of the source background colour are 1.
  MemoryDc mono(CreateBitmap(2, 1, 1, 1, nullptr));
  // Pixel 1 has index 12, whose colour equals this background, so it alone becomes white.
  SetBkColor(indexed.Canvas().Handle(), kBlue);
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 2, 1, indexed.Canvas().Handle(), 0, 0, SRCCOPY));
  EXPECT_EQ(mono.Row(0, 2), (std::vector<COLORREF>{kBlack, kWhite}));
}

TEST(GdiRop, IndexedDestinationsWorkOnIndices) {
  TBitmap dest;
  dest.SetPixelFormat(pf4bit);
  dest.SetSize(2, 1);
  static_cast<std::uint8_t*>(dest.ScanLine(0))[0] = 0x3C;  // indices 3 and 12
  MemoryDc source(ColorBitmap(2, 1, RGB(250, 250, 5)));  // nearest: yellow, index 11
  ASSERT_TRUE(BitBlt(dest.Canvas().Handle(), 0, 0, 2, 1, source.dc(), 0, 0, SRCINVERT));
  // The result XORs indices, not colours: 3 ^ 11 = 8 and 12 ^ 11 = 7, so the byte is 0x87.
  EXPECT_EQ(RowBytes(dest, 0, 1)[0], ((3 ^ 11) << 4) | (12 ^ 11));
}

// The four-step transparent blit of a frame renderer: the mask keeps the
// destination where its bits are set.
TEST(GdiRop, AMaskAndTwoBlitsDrawThroughTransparency) {
  const std::uint8_t maskBits[2] = {0x60, 0};  // 0 1 1 0: pixels 1 and 2 transparent
  MemoryDc mask(CreateBitmap(4, 1, 1, 1, maskBits));
  MemoryDc source(ColorBitmap(4, 1, kRed));
  MemoryDc dest(ColorBitmap(4, 1, kBlue));

  MemoryDc inverted(CreateBitmap(4, 1, 1, 1, nullptr));
  // Inverting the mask gives 1 0 0 1, set where the picture is to be seen.
  BitBlt(inverted.dc(), 0, 0, 4, 1, mask.dc(), 0, 0, NOTSRCCOPY);
  MemoryDc color(CreateCompatibleBitmap(dest.dc(), 4, 1));
  // Here, copying monochrome into colour must turn 1 bits white and 0 bits black, so that the AND
  // below leaves red only where the picture shows.
  BitBlt(color.dc(), 0, 0, 4, 1, inverted.dc(), 0, 0, SRCCOPY);
  BitBlt(color.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCAND);
  EXPECT_EQ(color.Row(0, 4), (std::vector<COLORREF>{kRed, kBlack, kBlack, kRed}));

  // Text black and background white turn mask 0 bits black and 1 bits white. SRCAND therefore
  // keeps the destination only under set mask bits; the old colours are restored afterwards.
  const COLORREF text = SetTextColor(dest.dc(), kBlack);
  const COLORREF background = SetBkColor(dest.dc(), kWhite);
  StretchBlt(dest.dc(), 0, 0, 4, 1, mask.dc(), 0, 0, 4, 1, SRCAND);
  // ORs in red where the mask is clear and black where it is set, which paints the picture and
  // leaves the blue showing through.
  StretchBlt(dest.dc(), 0, 0, 4, 1, color.dc(), 0, 0, 4, 1, SRCPAINT);
  SetTextColor(dest.dc(), text);
  SetBkColor(dest.dc(), background);
  EXPECT_EQ(dest.Row(0, 4), (std::vector<COLORREF>{kRed, kBlue, kBlue, kRed}));
}

}  // namespace
}  // namespace platform

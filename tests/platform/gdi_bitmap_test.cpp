// CreateBitmap's initial bits in every depth it reads.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_helpers.h"
#include "platform/gdi.h"

namespace platform {
namespace {

using namespace platform::testing;

TEST(GdiBitmap, InitialBitsAreReadInTheirOwnDepth) {
  struct Case {
    const char* name;
    std::uint32_t bits;
    std::vector<std::uint8_t> rows;  // 3 × 2 pixels, rows padded to 16 bits
    std::vector<COLORREF> pixels;
  };
  // Each case is 3 × 2 pixels in its own depth. For 1 bit, 0xA0 is 1010 0000, giving white, black,
  // white. 16-bit pixels are little-endian 5-5-5, so 0x4210 puts 16 in each channel, widened as 16
  // << 3 | 16 >> 2 = 132. 24-bit rows of 9 bytes gain one pad byte, with bytes running blue,
  // green, red.
  const Case cases[] = {
      {"1 bit", 1, {0xA0, 0, 0x40, 0}, {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}},
      {"4 bits", 4, {0x9C, 0xF0, 0x00, 0x70},
       {kRed, kBlue, kWhite, kBlack, kBlack, RGB(192, 192, 192)}},
      {"8 bits", 8, {0, 255, 13, 0, 246, 255, 9, 0},
       {kBlack, kWhite, RGB(0, 0, 153), RGB(255, 251, 240), kWhite, RGB(166, 202, 240)}},
      {"16 bits", 16, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F, 0, 0, 0x10, 0x42},
       {kRed, kGreen, kBlue, kWhite, kBlack, RGB(132, 132, 132)}},
      {"24 bits", 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0},
       {RGB(3, 2, 1), RGB(6, 5, 4), RGB(9, 8, 7), RGB(12, 11, 10), RGB(15, 14, 13),
        RGB(18, 17, 16)}},
      {"32 bits", 32, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0},
       {RGB(3, 2, 1), RGB(6, 5, 4), RGB(9, 8, 7), RGB(12, 11, 10), RGB(15, 14, 13),
        RGB(18, 17, 16)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDc dc(CreateBitmap(3, 2, 1, c.bits, c.rows.data()));
    ASSERT_NE(dc.bitmap(), 0u);
    // Only 1-bit bitmaps keep their depth; every other depth is stored as 32 bits, as the device
    // caps report.
    EXPECT_EQ(GetDeviceCaps(dc.dc(), BITSPIXEL), c.bits == 1 ? 1 : 32);
    // The two rows are read separately and joined top row first to match the order of the expected
    // list.
    std::vector<COLORREF> pixels = dc.Row(0, 3);
    const std::vector<COLORREF> second = dc.Row(1, 3);
    pixels.insert(pixels.end(), second.begin(), second.end());
    EXPECT_EQ(pixels, c.pixels);
  }
}

}  // namespace
}  // namespace platform

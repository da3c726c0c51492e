// CopyBitmap: a new bitmap object of the same format and pixels, the source
// left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_test_helpers.h"
#include "platform/bitmap.h"
#include "platform/bitmap_copy.h"
#include "platform/gdi.h"

namespace platform {
namespace {

using namespace platform::testing;

BITMAP InfoOf(HBITMAP bitmap) {
  BITMAP info;
  EXPECT_NE(GetObject(bitmap, sizeof info, &info), 0);
  return info;
}

std::vector<std::uint8_t> BitsOf(HBITMAP bitmap) {
  const BITMAP info = InfoOf(bitmap);
  const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
  return {bits, bits + static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight};
}

// A 7×3 picture whose every pixel differs from its neighbours, converted to
// the format and handed over as a bitmap object.
HBITMAP PictureIn(TPixelFormat format) {
  TBitmap bitmap;
  bitmap.SetSize(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      bitmap.Canvas().SetPixels(x, y, static_cast<TColor>(RGB(x * 36, y * 120, (x + y) % 2 * 255)));
  bitmap.SetPixelFormat(format);
  return bitmap.ReleaseHandle();
}

class CopyBitmapFormats : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(CopyBitmapFormats, TheCopyHasTheSameFormatAndPixels) {
  const HBITMAP source = PictureIn(GetParam());
  const std::vector<std::uint8_t> before = BitsOf(source);
  const HBITMAP copy = CopyBitmap(source);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, source);
  const BITMAP a = InfoOf(source);
  const BITMAP b = InfoOf(copy);
  EXPECT_EQ(b.bmWidth, a.bmWidth);
  EXPECT_EQ(b.bmHeight, a.bmHeight);
  EXPECT_EQ(b.bmBitsPixel, a.bmBitsPixel);
  EXPECT_EQ(BitsOf(copy), before);
  // The copy draws the same colours: its colour table came along.
  {
    const HDC from = CreateCompatibleDC(0);
    const HDC to = CreateCompatibleDC(0);
    const HGDIOBJ oldFrom = SelectObject(from, source);
    const HGDIOBJ oldTo = SelectObject(to, copy);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(GetPixel(to, x, y), GetPixel(from, x, y));
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
  }
  EXPECT_TRUE(DeleteObject(copy));
  EXPECT_EQ(BitsOf(source), before);
  EXPECT_TRUE(DeleteObject(source));
}

INSTANTIATE_TEST_SUITE_P(Formats, CopyBitmapFormats,
                         ::testing::Values(pfDevice, pf1bit, pf4bit, pf8bit, pf16bit, pf24bit,
                                           pf32bit));

TEST(CopyBitmap, AMonochromeBitmapSelectedByItsOwnerIsCopiedAndStaysSelected) {
  const std::uint8_t bits[] = {0xA5, 0x00, 0x3C, 0x00};  // 8×2, rows padded to 16 bits
  MemoryDc owner(CreateBitmap(8, 2, 1, 1, bits));
  const HBITMAP copy = CopyBitmap(owner.bitmap());
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(InfoOf(copy).bmBitsPixel, 1);
  EXPECT_EQ(BitsOf(copy), BitsOf(owner.bitmap()));
  EXPECT_EQ(GetCurrentBitmap(owner.dc()), owner.bitmap());
  EXPECT_FALSE(DeleteObject(owner.bitmap()));  // still selected by its owner
  EXPECT_TRUE(DeleteObject(copy));
}

TEST(CopyBitmap, NothingIsCopiedFromNothing) { EXPECT_EQ(CopyBitmap(0), 0u); }

}  // namespace
}  // namespace platform

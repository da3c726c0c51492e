// The capture path without a screen: a screen-sized device bitmap assigned
// to an image with its defaults and saved, read back by giflib.
#include <gtest/gtest.h>

#include <vector>

#include "gif/model/gif_image.h"
#include "import_pictures.h"
#include "support/gif_builders.h"
#include "support/giflib_oracle.h"

namespace gif {
namespace {

using namespace import_testing;

// A picture that reaches every level of the cube in each channel.
Rgb Screen(int x, int y) {
  // Packs three channel values into bits 16 to 23, 8 to 15 and 0 to 7; each formula mixes x and y
  // and is masked to 0..255.
  return static_cast<Rgb>((x * 7 + y) & 255) << 16 | static_cast<Rgb>((y * 3 + x / 5) & 255) << 8 |
         static_cast<Rgb>((x ^ y) & 255);
}

// Index in a 6 × 6 × 6 cube: 36 per level of the top channel, 6 per level of the middle and 1 per
// level of the low one. Each level is (v + 3) / 51, so 47 gives 0, 48 gives 1 and 255 gives 5.
int CubeIndex(Rgb c) {
  return 36 * static_cast<int>(((c >> 16) + 3) / 51) + 6 * static_cast<int>(((c >> 8 & 255) + 3) / 51) +
         static_cast<int>(((c & 255) + 3) / 51);
}

TEST(CapturePath, AScreenBitmapBecomesAGif87aOfTheCube) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  auto bitmap = ColorBitmap(platform::pfDevice, kWidth, kHeight, Screen);
  ASSERT_EQ(bitmap->PixelFormat(), platform::pfDevice);
  TGIFImage image;
  // Collects the warnings the image raises; saving must raise none.
  testing_support::WarningLog warnings(image);
  image.Assign(bitmap.get());
  platform::TMemoryStream stream;
  image.SaveToStream(stream);
  const testing_support::Bytes bytes = testing_support::BytesOf(stream);
  EXPECT_TRUE(warnings.messages.empty());

  // Signature, logical screen (no global table), image descriptor.
  const testing_support::Bytes head = {'G', 'I', 'F', '8', '7', 'a', 0x80, 0x07, 0x38, 0x04, 0x77, 0, 0,
                                       0x2C, 0, 0, 0, 0, 0x80, 0x07, 0x38, 0x04, 0x87};
  // Width 1920 and height 1080 appear little-endian as 0x80 0x07 and 0x38 0x04. The descriptor's
  // last byte 0x87 sets the local-table flag with size field 7, a 256-entry table of 768 bytes,
  // hence the minimum file length.
  ASSERT_GT(bytes.size(), head.size() + 768);
  EXPECT_EQ(testing_support::Bytes(bytes.begin(), bytes.begin() + 23), head);
  // The frame's own table: the 216 cube colours, then 40 black entries.
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = 23 + 3 * static_cast<std::size_t>(i);
    const std::vector<std::uint8_t> entry(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 3));
    // Entry i holds levels i / 36, i / 6 % 6 and i % 6, each times 51, e.g. entry 43 is 51, 51,
    // 51.
    const std::vector<std::uint8_t> expected =
        i < 216 ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(i / 36 * 51),
                                            static_cast<std::uint8_t>(i / 6 % 6 * 51),
                                            static_cast<std::uint8_t>(i % 6 * 51)}
                : std::vector<std::uint8_t>{0, 0, 0};
    ASSERT_EQ(entry, expected) << "entry " << i;
  }

  const testing_support::GiflibDecoding decoded = testing_support::DecodeWithGiflib(bytes);
  ASSERT_EQ(decoded.error, 0);
  EXPECT_EQ(decoded.screenWidth, kWidth);
  EXPECT_EQ(decoded.screenHeight, kHeight);
  EXPECT_EQ(decoded.globalColorCount, 0);
  ASSERT_EQ(decoded.frames.size(), 1u);
  const testing_support::GiflibFrame& frame = decoded.frames[0];
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.width, kWidth);
  EXPECT_EQ(frame.height, kHeight);
  EXPECT_EQ(frame.localColorCount, 256);
  ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
  // Mismatches are counted instead of asserted per pixel, so a wrong mapping gives one failure
  // rather than two million.
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (frame.pixels[static_cast<std::size_t>(y) * kWidth + x] != CubeIndex(Screen(x, y))) ++wrong;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace gif

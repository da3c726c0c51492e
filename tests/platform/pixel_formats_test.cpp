// The row codecs and the nearest-colour search behind conversions and blits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/pixel_formats.h"

namespace platform::gdi {
namespace {

// The cached, sorted search must answer exactly what the plain search of the
// whole table answers, ties included.
TEST(PixelFormats, TheCachedNearestSearchAgreesWithTheFullSearch) {
  // A fixed seed keeps the random colours the same on every run.
  std::mt19937 random(7);
  auto colour = [&] { return static_cast<Rgb>(random() & 0xFFFFFF); };
  std::vector<std::vector<Rgb>> tables;
  // Tables cover empty, single entry, the VGA colours, a 6×6×6 cube, heavy duplicates and random
  // colours.
  tables.push_back({});
  tables.push_back({RgbOf(9, 9, 9)});
  tables.push_back({VgaColors().begin(), VgaColors().end()});
  std::vector<Rgb> cube;
  // Each channel steps by 51, so i = 215 gives 255, 255, 255.
  for (int i = 0; i < 216; ++i)
    cube.push_back(RgbOf(static_cast<std::uint8_t>(i / 36 * 51),
                         static_cast<std::uint8_t>(i / 6 % 6 * 51),
                         static_cast<std::uint8_t>(i % 6 * 51)));
  tables.push_back(cube);
  std::vector<Rgb> duplicates;  // equal entries and equal distances everywhere
  // Only 12 distinct colours repeat across 256 entries, so many queries tie between equal entries.
  for (int i = 0; i < 256; ++i)
    duplicates.push_back(RgbOf(static_cast<std::uint8_t>(i % 4 * 80),
                               static_cast<std::uint8_t>(i % 3 * 100), 0));
  tables.push_back(duplicates);
  std::vector<Rgb> scattered;
  for (int i = 0; i < 256; ++i) scattered.push_back(colour());
  tables.push_back(scattered);

  for (const auto& table : tables) {
    SCOPED_TRACE(table.size());
    NearestColor nearest(table.data(), static_cast<int>(table.size()));
    for (int i = 0; i < 20000; ++i) {
      // The first 256 queries hit table entries exactly; the rest, and every query on the empty
      // table, are random.
      const Rgb c = i < 256 && !table.empty() ? table[i % table.size()] : colour();
      ASSERT_EQ(nearest.Find(c), NearestIndex(table.data(), static_cast<int>(table.size()), c))
          << std::hex << c;
      // Asking again checks that the cached answer matches the first.
      ASSERT_EQ(nearest.Find(c), NearestIndex(table.data(), static_cast<int>(table.size()), c));
    }
  }
}

TEST(PixelFormats, DirectColourLayoutsReadAndWriteTheirMasks) {
  struct Case {
    const char* name;
    BitmapFormat format;
    Rgb written;
    Rgb read;
  };
  // The read colour is what survives the mask widths: in 5-5-5, 130 keeps 5 bits and reads back as
  // 132; in 5-6-5, 7 and 4 fall below one 5-bit step and read as 0; in 4-4-4, 0x8F reads as 0x88.
  const Case cases[] = {
      {"5-5-5", BitmapFormat::Direct(16, kMasks555), RgbOf(255, 8, 130), RgbOf(255, 8, 132)},
      {"5-6-5", BitmapFormat::Direct(16, kMasks565), RgbOf(7, 255, 4), RgbOf(0, 255, 0)},
      {"4-4-4", BitmapFormat::Direct(16, kMasks444), RgbOf(255, 0x88, 0x8F), RgbOf(255, 0x88, 0x88)},
      {"10-10-10", BitmapFormat::Direct(32, {0x3FF00000, 0x000FFC00, 0x000003FF}),
       RgbOf(1, 128, 255), RgbOf(1, 128, 255)},
      {"blue first", BitmapFormat::Direct(32, {0x000000FF, 0x0000FF00, 0x00FF0000}),
       RgbOf(1, 2, 3), RgbOf(1, 2, 3)},
      {"24 bits", BitmapFormat::Direct(24, kMasks888), RgbOf(1, 2, 3), RgbOf(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelCodec codec(c.format);
    std::uint8_t row[16] = {};
    const std::uint32_t values[2] = {c.written, kWhite};
    // Writes two pixels from pixel 1 on, then reads three from pixel 0, so the zeroed first pixel
    // must still read black.
    codec.Write(row, 1, 2, values);
    std::uint32_t back[3];
    codec.Read(row, 0, 3, back);
    EXPECT_EQ(back[0], kBlack);  // the pixel before was not touched
    EXPECT_EQ(back[1], c.read);
    EXPECT_EQ(back[2], kWhite);
  }
  // A 32-bit pixel with blue in its low byte reads with the channels swapped.
  const PixelCodec swapped(BitmapFormat::Direct(32, {0x000000FF, 0x0000FF00, 0x00FF0000}));
  // Memory order is 0x11, 0x22, 0x33; the masks put blue in the first byte.
  const std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0};
  std::uint32_t value;
  swapped.Read(bytes, 0, 1, &value);
  EXPECT_EQ(value, RgbOf(0x11, 0x22, 0x33));
}

TEST(PixelFormats, IndexedLayoutsPackPixelsFromTheHighBits) {
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    const PixelCodec codec(BitmapFormat::Indexed(bits, {}));
    std::uint8_t row[8] = {};
    const std::uint32_t values[3] = {1, 0, 1};
    // Writes 1, 0, 1 at pixels 2 to 4 of a zeroed row, for 1, 4 and 8 bits per pixel alike.
    codec.Write(row, 2, 3, values);
    std::uint32_t back[6];
    codec.Read(row, 0, 6, back);
    EXPECT_EQ(std::vector<std::uint32_t>(back, back + 6),
              (std::vector<std::uint32_t>{0, 0, 1, 0, 1, 0}));
    // ReadAt takes columns in any order and repeats them: 4, 2, 4 all hold 1.
    const int columns[3] = {4, 2, 4};
    codec.ReadAt(row, columns, 3, back);
    EXPECT_EQ(std::vector<std::uint32_t>(back, back + 3), (std::vector<std::uint32_t>{1, 1, 1}));
  }
  const PixelCodec four(BitmapFormat::Indexed(4, {}));
  std::uint8_t row[2] = {};
  const std::uint32_t values[3] = {0xA, 0xB, 0xC};
  four.Write(row, 0, 3, values);
  // The first pixel fills the high nibble, so 0xA, 0xB, 0xC pack as 0xAB and 0xC0.
  EXPECT_EQ(row[0], 0xAB);
  EXPECT_EQ(row[1], 0xC0);
}

}  // namespace
}  // namespace platform::gdi

// Pixel conversion from the screen formats a server may use (true colour of
// any masks and byte order, indexed colour of any pixel size) to blue,
// green, red, 0. The images are built by hand, so no display is needed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "platform/screen_convert.h"

namespace platform::x11 {
namespace {

// An image of one row over the given bytes.
XImage RowImage(std::vector<std::uint8_t>& bytes, int width, int bitsPerPixel, int order) {
  // Value-initialisation leaves every field not set below, such as xoffset, depth and the masks,
  // at zero, so only the fields set here describe the layout.
  XImage image{};
  image.width = width;
  image.height = 1;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(bytes.data());
  image.byte_order = order;
  // Both orders take the same value: byte order decides 16, 24 and 32-bit pixels, and the 1 and
  // 4-bit cases rely on bit order to pick which bits come first.
  image.bitmap_bit_order = order;
  image.bits_per_pixel = bitsPerPixel;
  // A single row, so the line length is the whole buffer; a test with more rows or padding must
  // set bytes_per_line and height again, as the plain-layout test does.
  image.bytes_per_line = static_cast<int>(bytes.size());
  return image;
}

using Pixels = std::vector<std::array<std::uint8_t, 3>>;  // red, green, blue

// Gives the converter's output layout, four bytes a pixel in the order blue, green, red, 0; for
// example {255, 0, 0} becomes {0, 0, 255, 0}.
std::vector<std::uint8_t> AsBgrx(const Pixels& pixels) {
  std::vector<std::uint8_t> out;
  for (const auto& [red, green, blue] : pixels) out.insert(out.end(), {blue, green, red, 0});
  return out;
}

// ---------------------------------------------------------------------------
// True colour

struct MaskCase {
  const char* name;
  int bitsPerPixel;
  int order;
  // The channel masks inside the pixel value; bits outside all three, like the top byte of a
  // 32-bit pixel, must not affect the result.
  unsigned long red, green, blue;
  std::vector<std::uint8_t> bytes;
  // One colour per pixel; its count also gives the image width.
  Pixels expected;
};
// Makes gtest print a case by its name rather than dumping its bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// Worked example, Rgb565's fifth pixel: bytes 0x10, 0x84 read LSBFirst give 0x8410; red is 16 of
// 31, giving 16*255/31 = 131.6, so 132; green is 32 of 63, giving 129.5, so 130; blue is 16, so
// 132.
const MaskCase kMaskCases[] = {
    {"Rgb565",
     16,
     LSBFirst,
     0xF800,
     0x07E0,
     0x001F,
     {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84, 0x00, 0x00},
     {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 130, 132}, {0, 0, 0}}},
    {"Rgb555BigEndian",
     16,
     MSBFirst,
     0x7C00,
     0x03E0,
     0x001F,
     {0x7F, 0xFF, 0x42, 0x10, 0x00, 0x01, 0x80, 0x00},
     {{255, 255, 255}, {132, 132, 132}, {0, 0, 8}, {0, 0, 0}}},
    {"Packed24",
     24,
     LSBFirst,
     0xFF0000,
     0x00FF00,
     0x0000FF,
     {0x12, 0x34, 0x56, 0xFE, 0x01, 0x80},
     {{0x56, 0x34, 0x12}, {0x80, 0x01, 0xFE}}},
    {"Packed24BigEndian",
     24,
     MSBFirst,
     0xFF0000,
     0x00FF00,
     0x0000FF,
     {0x12, 0x34, 0x56},
     {{0x12, 0x34, 0x56}}},
    {"Bgr32",
     32,
     LSBFirst,
     0x0000FF,
     0x00FF00,
     0xFF0000,
     {0x11, 0x22, 0x33, 0x44},
     {{0x11, 0x22, 0x33}}},
    {"Xrgb32BigEndian",
     32,
     MSBFirst,
     0xFF0000,
     0x00FF00,
     0x0000FF,
     {0x99, 0x11, 0x22, 0x33},
     {{0x11, 0x22, 0x33}}},
    {"Plain32",
     32,
     LSBFirst,
     0xFF0000,
     0x00FF00,
     0x0000FF,
     {0x01, 0x02, 0x03, 0xAB, 0xFF, 0xFE, 0xFD, 0xFF},
     {{0x03, 0x02, 0x01}, {0xFD, 0xFE, 0xFF}}},
    // 10 bits a channel: 1023 → 255, 512 → 128, 3 → 1, 1 → 0.
    {"Deep30",
     32,
     LSBFirst,
     0x3FF00000,
     0x000FFC00,
     0x000003FF,
     {0xFF, 0xFF, 0xFF, 0x3F, 0x01, 0x0C, 0x00, 0x20},
     {{255, 255, 255}, {128, 1, 0}}},
    {"TwoBitChannels",
     8,
     LSBFirst,
     0x30,
     0x0C,
     0x03,
     {0x3F, 0x1B, 0x00},
     {{255, 255, 255}, {85, 170, 255}, {0, 0, 0}}},
};

class MaskConversion : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskConversion, ScalesEveryChannelToEightBits) {
  // Copied rather than bound by reference, because RowImage needs non-const bytes to point the
  // image at.
  MaskCase c = GetParam();
  const int width = static_cast<int>(c.expected.size());
  const XImage image = RowImage(c.bytes, width, c.bitsPerPixel, c.order);
  const PixelConverter converter = PixelConverter::ForMasks(c.red, c.green, c.blue);
  // 0xCD marks every output byte, so a byte the converter fails to write, including the fourth
  // byte that must become 0, shows up in the comparison.
  std::vector<std::uint8_t> out(4 * c.expected.size(), 0xCD);
  // ConvertRows takes the image, the number of rows, the output and the output stride in bytes,
  // and returns false when it cannot convert.
  ASSERT_TRUE(converter.ConvertRows(image, 1, out.data(), static_cast<std::ptrdiff_t>(out.size())));
  EXPECT_EQ(out, AsBgrx(c.expected));
}

// Names each instance after its case, e.g. Layouts/MaskConversion.Rgb565.
INSTANTIATE_TEST_SUITE_P(Layouts, MaskConversion, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value of a 5-bit and a 6-bit channel against the exact scaling.
TEST(MaskConversion, EveryChannelValueRoundsToNearest) {
  std::vector<std::uint8_t> bytes;
  for (int v = 0; v < 64; ++v) {
    // Red and blue get the low five bits of v and green gets all six, so one row covers 32 red and
    // blue values twice and all 64 green values; for v = 40, red and blue hold 8 and green 40.
    const int pixel = (v & 31) << 11 | v << 5 | (v & 31);
    bytes.insert(bytes.end(),
                 {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8)});
  }
  const XImage image = RowImage(bytes, 64, 16, LSBFirst);
  std::vector<std::uint8_t> out(4 * 64);
  ASSERT_TRUE(
      PixelConverter::ForMasks(0xF800, 0x07E0, 0x001F).ConvertRows(image, 1, out.data(), 256));
  for (int v = 0; v < 64; ++v) {
    // The exact scaled values; a tolerance of 0.5 accepts only rounding to nearest, e.g. for v =
    // 40, 8*255/31 = 65.8 must give 66 and 40*255/63 = 161.9 must give 162.
    const double five = (v & 31) * 255.0 / 31.0, six = v * 255.0 / 63.0;
    EXPECT_NEAR(out[4 * v + 2], five, 0.5) << v;
    EXPECT_NEAR(out[4 * v + 1], six, 0.5) << v;
    EXPECT_NEAR(out[4 * v + 0], five, 0.5) << v;
  }
}

// The row copy for the common layout gives what the general loop gives for
// the same pixels stored the other way round.
TEST(MaskConversion, PlainLayoutCopyMatchesTheGeneralLoop) {
  // Each 388-byte source row is padded to 396 bytes, and each output row gets 392 bytes, leaving 4
  // spare bytes after every row that must keep their 0xCD.
  constexpr int kWidth = 97, kRows = 5, kLine = 4 * kWidth + 8, kStride = 4 * kWidth + 4;
  std::vector<std::uint8_t> little(kLine * kRows), big(kLine * kRows);
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (std::size_t i = 0; i < little.size(); i += 4)
    for (int b = 0; b < 4; ++b) {
      little[i + b] = static_cast<std::uint8_t>(random());
      // Each 4-byte group is reversed in big, so reading big MSBFirst yields the same pixel values
      // as reading little LSBFirst, padding included.
      big[i + 3 - b] = little[i + b];
    }
  XImage plain = RowImage(little, kWidth, 32, LSBFirst);
  XImage swapped = RowImage(big, kWidth, 32, MSBFirst);
  plain.height = swapped.height = kRows;
  plain.bytes_per_line = swapped.bytes_per_line = kLine;
  const PixelConverter converter = PixelConverter::ForMasks(0xFF0000, 0x00FF00, 0x0000FF);
  std::vector<std::uint8_t> fast(kStride * kRows, 0xCD), general(kStride * kRows, 0xCD);
  ASSERT_TRUE(converter.ConvertRows(plain, kRows, fast.data(), kStride));
  ASSERT_TRUE(converter.ConvertRows(swapped, kRows, general.data(), kStride));
  EXPECT_EQ(fast, general);
  for (int y = 0; y < kRows; ++y) {
    // The last pixel's fourth byte must be 0 even though its source top byte is random.
    EXPECT_EQ(fast[static_cast<std::size_t>(y * kStride + 4 * (kWidth - 1) + 3)], 0);
    // The first spare byte after each output row must stay 0xCD: the converter writes only the
    // image width, not the whole stride.
    EXPECT_EQ(fast[static_cast<std::size_t>(y * kStride + 4 * kWidth)], 0xCD) << "row " << y;
  }
}

// 12 bits a pixel is not a supported size, so ConvertRows must return false.
TEST(MaskConversion, UnknownPixelSizeIsRefused) {
  std::vector<std::uint8_t> bytes(8, 0);
  const XImage image = RowImage(bytes, 2, 12, LSBFirst);
  std::vector<std::uint8_t> out(8, 0xCD);
  EXPECT_FALSE(PixelConverter::ForMasks(0xF00, 0x0F0, 0x00F).ConvertRows(image, 1, out.data(), 8));
}

// ---------------------------------------------------------------------------
// Indexed colour

struct IndexCase {
  const char* name;
  int bitsPerPixel;
  int order;
  std::vector<std::uint8_t> bytes;
  // Each index is looked up in the colormap to build the expected colours; its count is the image
  // width.
  std::vector<int> indices;  // the pixel values the bytes hold
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

// 0x30 holds 0 in its low nibble and 3 in its high one, so LSBFirst reads 0 then 3 and MSBFirst
// reads 3 then 0; 0x05 has bits 0 and 2 set, and 0x00C8 is 200.
const IndexCase kIndexCases[] = {
    {"Eight", 8, LSBFirst, {0, 3, 200, 7, 255}, {0, 3, 200, 7, 255}},
    {"FourLowNibbleFirst", 4, LSBFirst, {0x30, 0x7F}, {0, 3, 15, 7}},
    {"FourHighNibbleFirst", 4, MSBFirst, {0x30, 0x7F}, {3, 0, 7, 15}},
    {"OneLowBitFirst", 1, LSBFirst, {0x05}, {1, 0, 1, 0, 0, 0, 0, 0}},
    {"OneHighBitFirst", 1, MSBFirst, {0x05}, {0, 0, 0, 0, 0, 1, 0, 1}},
    {"SixteenBigEndian", 16, MSBFirst, {0x00, 0x03, 0x00, 0xC8}, {3, 200}},
};

class IndexConversion : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexConversion, LooksEachPixelUpInTheColormap) {
  IndexCase c = GetParam();
  // Cells 0, 1, 3, 7, 15, 200 and 255 hold colours; the others are unnamed.
  const std::vector<XColor> cells = {
      {0, 0x0000, 0x0000, 0x0000, 0, 0},  {1, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0},
      {3, 0x12FF, 0x3400, 0x5680, 0, 0},  {7, 0x8000, 0x7FFF, 0x0100, 0, 0},
      {15, 0xABCD, 0xEF01, 0x2345, 0, 0}, {200, 0xFE00, 0x0000, 0x80FF, 0, 0},
      {255, 0x0101, 0x0202, 0x0303, 0, 0}};
  // Built for an 8-bit depth, so every cell from 0 to 255 is in range.
  const PixelConverter converter = PixelConverter::ForColors(cells, 8);
  Pixels expected;
  for (int index : c.indices) {
    std::array<std::uint8_t, 3> rgb{0, 0, 0};
    for (const XColor& cell : cells)
      if (cell.pixel == static_cast<unsigned long>(index))
        rgb = {static_cast<std::uint8_t>(cell.red / 256),
               static_cast<std::uint8_t>(cell.green / 256),
               static_cast<std::uint8_t>(cell.blue / 256)};
    expected.push_back(rgb);
  }
  const XImage image =
      RowImage(c.bytes, static_cast<int>(c.indices.size()), c.bitsPerPixel, c.order);
  std::vector<std::uint8_t> out(4 * expected.size(), 0xCD);
  ASSERT_TRUE(converter.ConvertRows(image, 1, out.data(), static_cast<std::ptrdiff_t>(out.size())));
  EXPECT_EQ(out, AsBgrx(expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, IndexConversion, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At depth 4, 18 cut down to four bits would be 2; expecting cell 2's red shows that cell 18 was
// not folded onto it and did not replace it.
TEST(IndexConversion, CellsBeyondTheDepthAreIgnored) {
  const std::vector<XColor> cells = {{2, 0xFFFF, 0, 0, 0, 0}, {18, 0, 0xFFFF, 0, 0, 0}};
  std::vector<std::uint8_t> bytes = {0x02};
  const XImage image = RowImage(bytes, 1, 8, LSBFirst);
  std::vector<std::uint8_t> out(4, 0xCD);
  ASSERT_TRUE(PixelConverter::ForColors(cells, 4).ConvertRows(image, 1, out.data(), 4));
  EXPECT_EQ(out, AsBgrx({{255, 0, 0}}));
}

}  // namespace
}  // namespace platform::x11

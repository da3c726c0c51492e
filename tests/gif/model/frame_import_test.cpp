// Importing bitmaps into frames: indexed bitmaps keep their tables and
// indices, true-colour bitmaps build a table of the colours met, other
// bitmaps go through the reduction with the image's settings; the bitmap's
// transparency; progress; sizes a frame cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "import_pictures.h"
#include "platform/canvas.h"
#include "reduce/dib.h"
#include "reduce/fixed_palettes.h"
#include "reduce/reduce_bitmap.h"
#include "support/gif_builders.h"

namespace gif {
namespace {

using namespace import_testing;

using testing_support::GifErrorOf;

// Checks that an import produced exactly one frame, then returns it.
TGIFSubImage& OnlyFrame(TGIFImage& image) {
  EXPECT_EQ(image.Frames().ItemCount(), 1);
  return *image.Frames().FrameAt(0);
}

// A 256-entry table of distinct colours.
std::vector<Rgb> FullTable() {
  std::vector<Rgb> table;
  // Red alone is i, so all 256 entries differ.
  for (Rgb i = 0; i < 256; ++i) table.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 255));
  return table;
}

// 6 × 4 pixels of entries 5 and 9; 5 is used 16 times, 9 eight times, and
// the bottom-left pixel is a 9.
std::vector<std::uint8_t> FiveAndNine() {
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) indices.push_back((x + y) % 3 == 0 ? 9 : 5);
  return indices;
}

// The indices with 5 and 9 replaced.
std::vector<std::uint8_t> Mapped(const std::vector<std::uint8_t>& indices, int five, int nine) {
  std::vector<std::uint8_t> mapped;
  // Any index other than 5 is taken as a 9, so this helper only suits FiveAndNine data.
  for (std::uint8_t i : indices) mapped.push_back(static_cast<std::uint8_t>(i == 5 ? five : nine));
  return mapped;
}

TEST(FrameImport, An8BitBitmapKeepsItsWholeTableAndItsPixels) {
  auto bitmap = IndexedBitmap(platform::pf8bit, 6, 4, FullTable(), FiveAndNine());
  TGIFImage image;
  image.Assign(bitmap.get());
  TGIFSubImage& frame = OnlyFrame(image);
  // An 8-bit bitmap keeps all 256 entries, even the ones no pixel uses.
  EXPECT_EQ(EntriesOf(frame.LocalColors()), FullTable());
  EXPECT_EQ(PixelsOf(frame), FiveAndNine());
  EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 0);
  EXPECT_FALSE(frame.IsTransparent());
  // There are no extensions, so the plain 87a format is enough.
  EXPECT_EQ(image.RequiredVersion(), Version87a);
  ASSERT_TRUE(frame.HasCachedBitmap());
  // (0, 0) holds a 9, so the cached bitmap must show table entry 9 there.
  EXPECT_EQ(ShownAt(*frame.CachedBitmap(), 0, 0), FullTable()[9]);
}

struct TransparencyCase {
  const char* name;
  bool transparent;
  platform::TColor color;  // clDefault: the bottom-left pixel's
  std::vector<Rgb> entries;
  int five;
  int nine;
  // transparentIndex is -1 when the frame should have no graphic control extension.
  int transparentIndex;  // -1: no graphic control extension
};

void PrintTo(const TransparencyCase& c, std::ostream* os) { *os << c.name; }

class BitmapTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(BitmapTransparency, BecomesATransparentColour) {
  const TransparencyCase& c = GetParam();
  auto bitmap = IndexedBitmap(platform::pf8bit, 6, 4, FullTable(), FiveAndNine());
  // The colour is set before transparency is turned on. clDefault makes the bitmap use its
  // bottom-left pixel.
  bitmap->SetTransparentColor(c.color);
  bitmap->SetTransparent(c.transparent);
  TGIFImage image;
  image.Assign(bitmap.get());
  TGIFSubImage& frame = OnlyFrame(image);
  EXPECT_EQ(EntriesOf(frame.LocalColors()), c.entries);
  // Transparency compacts the table to the colours in use and remaps the pixels to match.
  EXPECT_EQ(PixelsOf(frame), Mapped(FiveAndNine(), c.five, c.nine));
  EXPECT_EQ(frame.IsTransparent(), c.transparentIndex >= 0);
  if (c.transparentIndex < 0) {
    EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 0);
    return;
  }
  ASSERT_EQ(frame.ExtensionBlocks().ItemCount(), 1);
  ASSERT_NE(frame.ControlExtension(), nullptr);
  // The control extension is the only block, and the frame's ControlExtension returns that same
  // object.
  EXPECT_EQ(frame.ControlExtension(), frame.ExtensionBlocks().ItemAt(0));
  EXPECT_TRUE(frame.ControlExtension()->TransparentColorFlag());
  EXPECT_EQ(frame.ControlExtension()->TransparentColorIndex(), c.transparentIndex);
}

const Rgb kFive = FullTable()[5];
const Rgb kNine = FullTable()[9];

platform::TColor AsColor(Rgb c) {
  // Swaps the red and blue bytes, since a colour here is 0x00BBGGRR. For example, entry 9 is
  // 0x09F63F and becomes 0x3FF609.
  return static_cast<platform::TColor>((c >> 16) | (c & 0xFF00) | (c & 0xFF) << 16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapTransparency,
    ::testing::Values(
        TransparencyCase{"Opaque", false, platform::clDefault, FullTable(), 5, 9, -1},
        TransparencyCase{"ColourOfEntry9", true, AsColor(kNine), {kFive, kNine, 0}, 0, 2, 2},
        TransparencyCase{"BottomLeftPixel", true, platform::clDefault, {kFive, kNine, 0}, 0, 2, 2},
        TransparencyCase{"ColourNotInThePicture", true, AsColor(0x563412), {kFive, kNine}, 0, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// All 256 entries are in use, so there is no free slot for a transparent index and the frame stays
// opaque.
TEST(FrameImport, ATransparentBitmapWhoseFullTableIsFullyUsedStaysOpaque) {
  std::vector<std::uint8_t> indices;
  for (int i = 0; i < 256; ++i) indices.push_back(static_cast<std::uint8_t>(i));
  auto bitmap = IndexedBitmap(platform::pf8bit, 16, 16, FullTable(), indices);
  bitmap->SetTransparent(true);
  TGIFImage image;
  image.Assign(bitmap.get());
  TGIFSubImage& frame = OnlyFrame(image);
  EXPECT_FALSE(frame.IsTransparent());
  EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 0);
  ASSERT_EQ(frame.LocalColors().EntryCount(), 256);
  // However the entries were reordered, every pixel keeps its colour.
  const std::vector<Rgb> entries = EntriesOf(frame.LocalColors());
  // Checks through the table, not raw indices, so the test does not depend on how the entries were
  // ordered.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(entries[frame.Pixels()[i]], FullTable()[i]);
}

TEST(FrameImport, AMaskMarksItsPixelsWhateverTheirColour) {
  auto bitmap = IndexedBitmap(platform::pf8bit, 6, 4, FullTable(), FiveAndNine());
  TGIFImage image;
  image.Assign(bitmap.get());
  TGIFSubImage& frame = OnlyFrame(image);
  // A mask over the left half of the top two rows (two 9s and four 5s),
  // and a smaller one that only reaches that far.
  std::vector<std::uint8_t> maskBits(24, 0);
  // The mask covers x < 3 on rows 0 and 1: the 9s at (0, 0) and (2, 1), and four 5s.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) maskBits[static_cast<std::size_t>(y * 6 + x)] = 1;
  auto mask = IndexedBitmap(platform::pf1bit, 6, 4, {0x000000, 0xFFFFFF}, maskBits);
  frame.ApplyTransparencyMask(*mask);
  // The mask adds the transparent entry 2 after the two compacted colours, whatever colour the
  // masked pixels had.
  EXPECT_EQ(EntriesOf(frame.LocalColors()), (std::vector<Rgb>{kFive, kNine, 0}));
  std::vector<std::uint8_t> expected = Mapped(FiveAndNine(), 0, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) expected[static_cast<std::size_t>(y * 6 + x)] = 2;
  EXPECT_EQ(PixelsOf(frame), expected);
  ASSERT_NE(frame.ControlExtension(), nullptr);
  EXPECT_EQ(frame.ControlExtension()->TransparentColorIndex(), 2);

  // Assigning again gives a fresh, unmasked frame for the second mask.
  image.Assign(bitmap.get());
  TGIFSubImage& again = OnlyFrame(image);
  auto small = IndexedBitmap(platform::pf1bit, 3, 2, {0x000000, 0xFFFFFF}, std::vector<std::uint8_t>(6, 1));
  // A 3 × 2 mask only reaches the same top-left block, and the pixels outside it are left as they
  // were.
  again.ApplyTransparencyMask(*small);
  EXPECT_EQ(PixelsOf(again), expected);
}

// ---------------------------------------------------------------------------
// True colour

// Distinct colours, n of them.
std::vector<Rgb> DistinctColors(int n) {
  std::vector<Rgb> colors;
  // Red is i % 256 and green is i / 256, so all colours differ for any n up to 65536.
  for (int i = 0; i < n; ++i) colors.push_back(static_cast<Rgb>(i % 256 << 16 | i / 256 << 8 | 0x40));
  return colors;
}

class TrueColorCounts : public ::testing::TestWithParam<int> {};

TEST_P(TrueColorCounts, UpTo256ColoursImportAndThe257thOverflows) {
  const int n = GetParam();
  auto bitmap = TrueColorBitmap(n, 1, DistinctColors(n));
  TGIFImage image;
  // KeepColors skips reduction, so the import itself must build a table from the colours it finds.
  image.SetReduction(KeepColors);  // the bitmap reaches the import in 24 bits
  testing_support::ProgressLog progress(image);
  const std::string error = GifErrorOf([&] { image.Assign(bitmap.get()); });
  if (n <= 256) {
    EXPECT_EQ(error, "(no error)");
    TGIFSubImage& frame = OnlyFrame(image);
    EXPECT_EQ(EntriesOf(frame.LocalColors()), DistinctColors(n));
    // Each colour is new, so pixel i gets entry i, in the order the colours are first met.
    for (int i = 0; i < n; ++i) EXPECT_EQ(frame.Pixels()[i], i);
    EXPECT_EQ(progress.reports.back(), "end 100 Converting...");
  } else {
    EXPECT_EQ(error, "Color table overflow");
    EXPECT_TRUE(image.GetEmpty());
    // On overflow, progress still ends, but at 0, and the image is left empty.
    EXPECT_EQ(progress.reports.back(), "end 0 Converting...");
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, TrueColorCounts, ::testing::Values(1, 256, 257));

TEST(FrameImport, TrueColourEntriesAreRedGreenBlueInTheOrderFirstMet) {
  auto bitmap = TrueColorBitmap(4, 1, {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF});
  TGIFImage image;
  image.SetReduction(KeepColors);
  image.Assign(bitmap.get());
  const TGIFSubImage& frame = OnlyFrame(image);
  ASSERT_EQ(frame.LocalColors().EntryCount(), 3);
  const ColorTriple* entries = frame.LocalColors().Entries();
  EXPECT_EQ(entries[0], (ColorTriple{255, 0, 0}));
  EXPECT_EQ(entries[1], (ColorTriple{0, 255, 0}));
  EXPECT_EQ(entries[2], (ColorTriple{0, 0, 255}));
  // The repeated red reuses entry 0 instead of adding a duplicate.
  EXPECT_EQ(PixelsOf(frame), (std::vector<std::uint8_t>{0, 1, 0, 2}));
}

// ---------------------------------------------------------------------------
// Other formats

TEST(FrameImport, OneBitPixelsAreReadMostSignificantBitFirst) {
  const std::vector<Rgb> table = {0x0A141E, 0xC86400};
  // 11 pixels take two bytes per row, so the second byte's high bits carry pixels 8 to 10.
  const std::vector<std::uint8_t> indices = {1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1,   // 11 wide: a
                                             0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1};  // second byte
  auto bitmap = IndexedBitmap(platform::pf1bit, 11, 2, table, indices);
  // Checks the builder's bitmap first, so a failure below points at the import and not at the test
  // bitmap.
  for (int x = 0; x < 11; ++x) ASSERT_EQ(ShownAt(*bitmap, x, 1), table[indices[static_cast<std::size_t>(11 + x)]]);
  TGIFImage image;
  image.Assign(bitmap.get());
  EXPECT_EQ(EntriesOf(OnlyFrame(image).LocalColors()), table);
  EXPECT_EQ(PixelsOf(OnlyFrame(image)), indices);
}

TEST(FrameImport, FourBitPixelsAreReadHighHalfFirst) {
  std::vector<Rgb> table;
  // i × 0x0F0E0D has no carry between bytes for i ≤ 15 (15 gives 0xE1D2C3), so the 16 entries
  // differ.
  for (Rgb i = 0; i < 16; ++i) table.push_back(i * 0x0F0E0D);
  const std::vector<std::uint8_t> indices = {1, 14, 3, 0, 15, 7, 8, 2, 9, 4};
  // 5 pixels per row put the odd last pixel in the high half of the row's third byte.
  auto bitmap = IndexedBitmap(platform::pf4bit, 5, 2, table, indices);
  for (int x = 0; x < 5; ++x) ASSERT_EQ(ShownAt(*bitmap, x, 0), table[indices[static_cast<std::size_t>(x)]]);
  TGIFImage image;
  image.Assign(bitmap.get());
  EXPECT_EQ(EntriesOf(OnlyFrame(image).LocalColors()), table);
  EXPECT_EQ(PixelsOf(OnlyFrame(image)), indices);
}

// A smooth picture with some detail, as a colour function.
Rgb Photo(int x, int y) {
  return static_cast<Rgb>((x * 9 + y) % 256) << 16 | static_cast<Rgb>((y * 7 + x / 3) % 256) << 8 |
         static_cast<Rgb>((x * y) % 251);
}

struct ReductionCase {
  const char* name;
  platform::TPixelFormat format;
  ReductionMethod reduction;
  DitherMethod dithering;
  std::int32_t bits;
};

void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }

class ReducedImport : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReducedImport, TakesTheReductionOfTheImagesSettings) {
  const ReductionCase& c = GetParam();
  // Two identical bitmaps: one is imported, the other reduced directly, so the two results can be
  // compared.
  auto bitmap = ColorBitmap(c.format, 40, 30, Photo);
  auto reference = ColorBitmap(c.format, 40, 30, Photo);
  auto reduced = ReduceBitmap(*reference, c.reduction, c.dithering, c.bits, 0);
  TGIFImage image;
  image.SetReduction(c.reduction);
  image.SetDithering(c.dithering);
  image.SetPaletteBits(c.bits);
  image.Assign(bitmap.get());
  TGIFSubImage& frame = OnlyFrame(image);
  std::vector<Rgb> table;
  for (int i = 0; i < 256; ++i) {
    platform::RGBQUAD q;
    // Reads all 256 entries of the reduced DIB's table and turns each RGBQUAD into 0xRRGGBB.
    ASSERT_EQ(platform::GetDIBColorTable(reduced->Canvas().Handle(), static_cast<std::uint32_t>(i), 1, &q), 1u);
    table.push_back(static_cast<Rgb>(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue);
  }
  EXPECT_EQ(EntriesOf(frame.LocalColors()), table);
  // The reduced bitmap is read as 8-bit rows so its indices can be compared with the frame's rows
  // one row at a time.
  TDIBReader rows(*reduced, platform::pf8bit);
  for (int y = 0; y < 30; ++y)
    ASSERT_EQ(std::vector<std::uint8_t>(frame.RowAt(y), frame.RowAt(y) + 40),
              std::vector<std::uint8_t>(rows.RowAddress(y), rows.RowAddress(y) + 40))
        << "row " << y;
  EXPECT_EQ(image.RequiredVersion(), Version87a);
  EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ReducedImport,
    ::testing::Values(ReductionCase{"DeviceCube", platform::pfDevice, WebCube216, Nearest, 8},
                      ReductionCase{"GreyFloyd", platform::pf24bit, Gray256, FloydSteinberg, 8},
                      ReductionCase{"Octree16", platform::pfDevice, OptimizedBits, Burkes, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameImport, ADeviceBitmapGetsTheCubeAndBlackEntries) {
  auto bitmap = ColorBitmap(platform::pfDevice, 7, 5, Photo);
  TGIFImage image;
  image.Assign(bitmap.get());
  const TGIFSubImage& frame = OnlyFrame(image);
  const std::vector<Rgb> entries = EntriesOf(frame.LocalColors());
  ASSERT_EQ(entries.size(), 256u);
  // Entry i is the cube colour with red i / 36, green i / 6 % 6 and blue i % 6, each channel in
  // steps of 51. Entries 216 to 255 are black.
  for (Rgb i = 0; i < 216; ++i) EXPECT_EQ(entries[i], (i / 36 * 51) << 16 | (i / 6 % 6 * 51) << 8 | (i % 6 * 51));
  for (std::size_t i = 216; i < 256; ++i) EXPECT_EQ(entries[i], 0u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const Rgb c = Photo(x, y);
      // Each channel maps to (v + 3) / 51. For example Photo(6, 4) is red 58, green 30, blue 24,
      // which gives 1, 0, 0 and index 36.
      EXPECT_EQ(frame.Pixels()[y * 7 + x],
                36 * (((c >> 16) + 3) / 51) + 6 * (((c >> 8 & 255) + 3) / 51) + ((c & 255) + 3) / 51);
    }
}

TEST(FrameImport, ATrueColourBitmapBecomesOneFrameAndTheScreen) {
  auto bitmap = ColorBitmap(platform::pf24bit, 100, 50, Photo);
  TGIFImage image;
  testing_support::WarningLog warnings(image);
  image.Assign(bitmap.get());
  const TGIFSubImage& frame = OnlyFrame(image);
  EXPECT_EQ(frame.Placement(), platform::Rect(0, 0, 100, 50));
  EXPECT_EQ(image.GetWidth(), 100);
  EXPECT_EQ(image.GetHeight(), 50);
  // Sizing the screen from the one frame raises no warning.
  EXPECT_TRUE(warnings.messages.empty());
}

TEST(FrameImport, AFrameWithoutAnImageTakesTheDefaultSettings) {
  auto bitmap = ColorBitmap(platform::pf24bit, 3, 2, Photo);
  TGIFSubImage frame(nullptr);
  frame.Assign(bitmap.get());
  EXPECT_EQ(frame.ImageWidth(), 3);
  // With no image, the frame uses the default reduction: the 256-entry cube table, checked by the
  // same index formula as the device case.
  EXPECT_EQ(frame.LocalColors().EntryCount(), 256);
  const Rgb c = Photo(2, 1);
  EXPECT_EQ(frame.PixelAt(2, 1), 36 * (((c >> 16) + 3) / 51) + 6 * (((c >> 8 & 255) + 3) / 51) + ((c & 255) + 3) / 51);
}

// ---------------------------------------------------------------------------
// Progress

struct ProgressCase {
  const char* name;
  platform::TPixelFormat format;
  int width;
  int height;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ImportProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ImportProgress, IsReportedEvery32RowsByTheFrame) {
  const ProgressCase& c = GetParam();
  std::unique_ptr<platform::TBitmap> bitmap;
  if (c.format == platform::pf24bit)
    bitmap = ColorBitmap(platform::pf24bit, c.width, c.height, [](int x, int) { return static_cast<Rgb>(x % 3); });
  else
    bitmap = IndexedBitmap(c.format, c.width, c.height, {0, 0xFFFFFF},
                           std::vector<std::uint8_t>(static_cast<std::size_t>(c.width * c.height), 1));
  for (bool paletteModified : {false, true}) {
    TGIFImage image;
    image.SetReduction(KeepColors);
    // Runs with and without a modified palette, because only the final report depends on it.
    image.SetPaletteModified(paletteModified);
    std::vector<std::string> reports;
    std::vector<platform::TObject*> senders;
    image.OnProgress = [&](platform::TObject* sender, platform::TProgressStage stage,
                           std::uint8_t percent, bool redraw, const platform::TRect& rect,
                           const std::string& message) {
      EXPECT_EQ(rect, platform::TRect{});
      // Turns the stage value into text, taking start, run and end in that order.
      static const char* const kStages[] = {"start", "run", "end"};
      reports.push_back(std::string(kStages[stage]) + " " + std::to_string(percent) +
                        (redraw ? " redraw " : " ") + message);
      senders.push_back(sender);
    };
    image.Assign(bitmap.get());
    std::vector<std::string> expected = {"start 0 Converting..."};
    for (int y = 0; y < c.height; y += 32)
      expected.push_back("run " + std::to_string(std::lround(y * 100.0 / c.height)) + " Converting...");
    expected.push_back(paletteModified ? "end 100 redraw Converting..." : "end 100 Converting...");
    EXPECT_EQ(reports, expected);
    // Every report comes from the frame, not from the image.
    for (platform::TObject* sender : senders) EXPECT_EQ(sender, image.Frames().FrameAt(0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportProgress,
    ::testing::Values(ProgressCase{"OneBit", platform::pf1bit, 9, 70},
                      ProgressCase{"FourBit", platform::pf4bit, 9, 65},
                      ProgressCase{"EightBit", platform::pf8bit, 9, 96},
                      ProgressCase{"TrueColour", platform::pf24bit, 9, 33},
                      ProgressCase{"Screen", platform::pf8bit, 1920, 1080}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Faults

TEST(FrameImport, APaletteCachedFromEarlierColoursDoesNotDropTheBitmapBeingRead) {
  TGIFImage image;
  image.SetPaintFlags(0);  // the frame's palette comes from its own colours
  TGIFSubImage& frame = testing_support::AddFrame(image, 0, 0, 2, 1, {0, 1}, {0x0000FF, 0x00FF00});
  // The frame already has a palette handle, made from its earlier colours, when the new bitmap
  // arrives.
  ASSERT_NE(frame.PaletteHandle(), 0u);
  auto bitmap = IndexedBitmap(platform::pf8bit, 6, 4, FullTable(), FiveAndNine());
  frame.Assign(bitmap.get());
  EXPECT_EQ(EntriesOf(frame.LocalColors()), FullTable());
  EXPECT_EQ(PixelsOf(frame), FiveAndNine());
  // Releasing the old palette must not drop the bitmap the import is reading from.
  EXPECT_TRUE(frame.HasCachedBitmap());
}

TEST(FrameImport, ABitmapWiderThanADescriptorCanSayIsRefused) {
  // A descriptor stores width in 16 bits, so 65536 is one past the largest width it can hold.
  auto bitmap = IndexedBitmap(platform::pf8bit, 65536, 1, {0}, std::vector<std::uint8_t>(65536, 0));
  TGIFImage image;
  EXPECT_EQ(GifErrorOf([&] { image.Assign(bitmap.get()); }), "Invalid image dimensions");
  // A refused import leaves no frame behind.
  EXPECT_TRUE(image.GetEmpty());
  auto widest = IndexedBitmap(platform::pf8bit, 65535, 1, {0}, std::vector<std::uint8_t>(65535, 0));
  image.Assign(widest.get());
  EXPECT_EQ(OnlyFrame(image).ImageWidth(), 65535);
}

TEST(FrameImport, AReductionThatGivesUpFailsTheImport) {
  auto bitmap = ColorBitmap(platform::pf24bit, 4, 4, Photo);
  TGIFImage image;
  image.SetReduction(CallerPalette);  // no palette is passed: an empty result
  EXPECT_THROW(image.Assign(bitmap.get()), platform::EInvalidGraphicOperation);
  // The empty reduction result fails the import, and the image stays empty.
  EXPECT_TRUE(image.GetEmpty());
}

}  // namespace
}  // namespace gif

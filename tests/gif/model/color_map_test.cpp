/*
 * Tests the colour maps of frames and images. An unsorted map is searched from its end and a
 * sorted one from its start. Out-of-range appends, removals and reads raise errors or log warnings
 * through the image. Capacity grows in fixed steps, and saved tables are padded to a power of two.
 * Changing a map drops the frame's cached palette handle. Sorting by usage reorders entries and
 * remaps the pixels, the frames that use the global map, and the transparent index.
 */
#include <gtest/gtest.h>

#include "gif/model/color_map.h"
#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"

namespace gif {
namespace {

using testing_support::AddFrame;
using testing_support::WarningLog;

constexpr platform::TColor kRed = 0x0000FF;
constexpr platform::TColor kGreen = 0x00FF00;
constexpr platform::TColor kBlue = 0xFF0000;

using testing_support::GifErrorOf;

TEST(ColorMap, SearchDirectionDependsOnTheSortedMarker) {
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFLocalColorMap& map = frame.LocalColors();
  for (platform::TColor c : {kRed, kGreen, kRed}) map.Append(c);
  // Red sits at 0 and 2 and 2 is returned, so an unsorted lookup runs from the end; a missing
  // colour gives -1.
  EXPECT_EQ(map.FindColor(kRed), 2);
  EXPECT_EQ(map.FindColor(kBlue), -1);

  TGIFGlobalColorMap sorted(&image.ScreenHeader());
  // A map copied from a sorted one is sorted too and finds the first match.
  AddFrame(image, 0, 0, 3, 1, {0, 0, 1}, {kRed, kGreen, kRed});
  image.Frames().FrameAt(0)->LocalColors().SortByUsage();
  sorted.Assign(&image.Frames().FrameAt(0)->LocalColors());
  EXPECT_TRUE(sorted.Sorted());
  EXPECT_EQ(sorted.FindColor(kRed), 0);
}

TEST(ColorMap, AppendRemoveAndColorAtErrors) {
  TGIFImage image;
  WarningLog warnings(image);
  TGIFSubImage frame(&image);
  TGIFLocalColorMap& map = frame.LocalColors();
  // 256 entries fill the map; a 257th raises an error and leaves the count at 256.
  for (int i = 0; i < 256; ++i) map.Append(i);
  EXPECT_EQ(GifErrorOf([&] { map.Append(kRed); }), "Color table overflow");
  EXPECT_EQ(map.EntryCount(), 256);
  map.Reset();
  for (platform::TColor c : {kRed, kGreen, kBlue}) map.Append(c);
  EXPECT_EQ(GifErrorOf([&] { map.RemoveAt(3); }), "Invalid color index");
  // An index past the end reads entry 0 and logs a warning instead of throwing.
  EXPECT_EQ(map.ColorAt(5), kRed);
  EXPECT_EQ(warnings.messages, std::vector<std::string>{"Invalid color index"});
  map.RemoveAt(0);
  EXPECT_EQ(map.ColorAt(0), kGreen);
  map.Reset();
  EXPECT_EQ(GifErrorOf([&] { map.ColorAt(0); }), "Color table is empty");
  // The steps since the earlier check log exactly one more warning.
  EXPECT_EQ(warnings.messages.size(), 2u);
}

TEST(ColorMap, CapacityGrowsInSteps) {
  // Requested size and resulting capacity: at least 16, then 32 and 64, 224 for 200, and 256 for
  // 300.
  const std::pair<int, int> cases[] = {{1, 16}, {16, 16}, {17, 32}, {33, 64}, {200, 224}, {300, 256}};
  for (auto [wanted, capacity] : cases) {
    TGIFSubImage frame(nullptr);
    frame.LocalColors().EnsureCapacity(wanted);
    EXPECT_EQ(frame.LocalColors().SlotCapacity(), capacity) << wanted;
  }
  TGIFSubImage frame(nullptr);
  frame.LocalColors().EnsureCapacity(64);
  // A smaller request leaves an existing capacity unchanged.
  frame.LocalColors().EnsureCapacity(40);
  EXPECT_EQ(frame.LocalColors().SlotCapacity(), 64);
}

TEST(ColorMap, SavedTablesArePaddedToAPowerOfTwo) {
  // Three bytes per entry after padding the count to a power of two: 3 entries become 4 (12
  // bytes), 5 become 8 (24) and 1 becomes 2 (6); an empty map writes nothing.
  const std::pair<int, std::int64_t> cases[] = {{3, 12}, {1, 6}, {256, 768}, {0, 0}, {5, 24}};
  for (auto [entries, bytes] : cases) {
    TGIFSubImage frame(nullptr);
    for (int i = 0; i < entries; ++i) frame.LocalColors().Append(0x010203);
    platform::TMemoryStream stream;
    frame.LocalColors().SaveToStream(stream);
    EXPECT_EQ(stream.Size(), bytes) << entries;
  }
}

TEST(ColorMap, LoadingFromAnEmptyPaletteSendsNoNotification) {
  TGIFImage image;
  TGIFSubImage frame(&image);
  frame.LocalColors().Append(kRed);
  const platform::HPALETTE cached = frame.PaletteHandle();
  ASSERT_NE(cached, 0u);
  EXPECT_EQ(frame.PaletteHandle(), cached);
  platform::LOGPALETTE none;
  // A palette built from a default LOGPALETTE has no entries, so loading it empties the map.
  const platform::HPALETTE empty = platform::CreatePalette(none);
  frame.LocalColors().LoadFromPalette(empty);
  EXPECT_EQ(frame.LocalColors().EntryCount(), 0);
  EXPECT_EQ(frame.PaletteHandle(), cached);  // no notification dropped the cache
  frame.LocalColors().Append(kGreen);        // a change drops it
  EXPECT_NE(frame.PaletteHandle(), cached);
  platform::DeleteObject(empty);
}

// A one-row frame over colours equal to their own indices, so colorsAfter lists old indices and
// pixelsAfter the remapped row.
struct Reorder {
  std::vector<std::uint8_t> pixels;
  int entries;
  std::vector<platform::TColor> colorsAfter;
  std::vector<std::uint8_t> pixelsAfter;
};

TEST(ColorMap, ReorderByUsage) {
  // In the third case usage 1, 3, 2 gives the order 1, 2, 0, so old index 1 becomes 0, 2 becomes 1
  // and 0 becomes 2.
  const Reorder cases[] = {
      // used 5, 3, 0, 0: the unused pair is swapped, so the order changed and
      // both are dropped
      {{0, 0, 0, 0, 0, 1, 1, 1}, 4, {0, 1}, {0, 0, 0, 0, 0, 1, 1, 1}},
      // used 9, 4, 0: already in order, the unused entry stays
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 3, {0, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      // used 1, 3, 2: reordered and remapped
      {{0, 1, 1, 1, 2, 2}, 3, {1, 2, 0}, {2, 0, 0, 0, 1, 1}},
  };
  for (const Reorder& c : cases) {
    TGIFImage image;
    std::vector<platform::TColor> colors;
    for (int i = 0; i < c.entries; ++i) colors.push_back(i);
    TGIFSubImage& frame =
        AddFrame(image, 0, 0, static_cast<int>(c.pixels.size()), 1, c.pixels, colors);
    EXPECT_TRUE(frame.LocalColors().SortByUsage());
    EXPECT_TRUE(frame.LocalColors().Sorted());
    ASSERT_EQ(frame.LocalColors().EntryCount(), static_cast<int>(c.colorsAfter.size()));
    for (std::size_t i = 0; i < c.colorsAfter.size(); ++i)
      EXPECT_EQ(frame.LocalColors().ColorAt(static_cast<int>(i)), c.colorsAfter[i]);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.Pixels(), frame.Pixels() + frame.PixelBufferSize()),
              c.pixelsAfter);
  }
}

TEST(ColorMap, ReorderingOneEntryOrAnImageWithoutFramesDoesNothing) {
  TGIFImage image;
  TGIFSubImage frame(&image);
  frame.LocalColors().Append(kRed);
  // A single entry is left unsorted and unmarked.
  EXPECT_FALSE(frame.LocalColors().SortByUsage());
  EXPECT_FALSE(frame.LocalColors().Sorted());
  image.GlobalColors().Append(kRed);
  image.GlobalColors().Append(kGreen);
  // The image has no frames yet, so the global map has no usage to sort by.
  EXPECT_FALSE(image.GlobalColors().SortByUsage());
  EXPECT_FALSE(image.GlobalColors().Sorted());
}

TEST(ColorMap, TheGlobalMapCountsEveryFrameThatUsesIt) {
  TGIFImage image;
  for (platform::TColor c : {kRed, kGreen, kBlue}) image.GlobalColors().Append(c);
  AddFrame(image, 0, 0, 2, 1, {2, 2}, {});
  AddFrame(image, 0, 0, 2, 1, {1, 2}, {});
  AddFrame(image, 0, 0, 2, 1, {0, 0}, {kRed, kRed});  // has its own table
  // Only frames without their own table count: blue is used three times, green once and red never.
  // Red is dropped, blue moves to 0 and green to 1; the first two frames are remapped, and the
  // third keeps its local indices.
  EXPECT_TRUE(image.GlobalColors().SortByUsage());
  EXPECT_EQ(image.GlobalColors().EntryCount(), 2);
  EXPECT_EQ(image.GlobalColors().ColorAt(0), kBlue);
  EXPECT_EQ(image.Frames().FrameAt(0)->PixelAt(0, 0), 0);
  EXPECT_EQ(image.Frames().FrameAt(1)->PixelAt(0, 0), 1);
  EXPECT_EQ(image.Frames().FrameAt(2)->PixelAt(1, 0), 0);  // untouched
}

TEST(ColorMap, ReorderingRemapsTheTransparentIndex) {
  TGIFImage image;
  std::vector<std::uint8_t> pixels = {7, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7};
  std::vector<platform::TColor> colors;
  for (int i = 0; i < 8; ++i) colors.push_back(i * 0x10);
  TGIFSubImage& frame = AddFrame(image, 0, 0, 12, 1, pixels, colors);
  auto* control = new TGIFGraphicControlExtension(&frame);
  frame.ExtensionBlocks().Append(control);
  control->SetTransparentColorFlag(true);
  // Index 7 is transparent and the most used (five pixels), so it moves to the front. The
  // control's index must follow its colour 0x70 and match the remapped first pixel.
  control->SetTransparentColorIndex(7);
  frame.LocalColors().SortByUsage();
  EXPECT_EQ(frame.LocalColors().ColorAt(control->TransparentColorIndex()), 0x70);
  EXPECT_EQ(frame.PixelAt(0, 0), control->TransparentColorIndex());
}

}  // namespace
}  // namespace gif

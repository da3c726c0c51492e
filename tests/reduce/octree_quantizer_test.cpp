/*
 * Checks the octree palette builder on small pictures whose palettes can be worked out by hand,
 * then on wider properties: exact tree order when nothing has to merge, the system colours placed
 * at both ends, a 236-leaf limit, the prefix shortcut matching plain insertion, an empty
 * quantizer, and conversion of a 32-bit bitmap. OctreePalette makes a 24-bit picture and reads it
 * through TDIBReader. It copies the palette entries out while PaletteHolder still owns the handle.
 * The expected palettes are built with Padded, because every palette has exactly `count` entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "reduce/dib.h"
#include "reduce/octree_quantizer.h"
#include "reduce/reduce_pictures.h"

namespace gif {
namespace {

using namespace testing_reduce;
using platform::PALETTEENTRY;

std::vector<PALETTEENTRY> OctreePalette(const std::vector<Rgb>& pixels, int width, int count,
                                        bool withSystem = false) {
  // Height is the pixel count divided by the width, so any pixels that do not fill a whole last
  // row are never read.
  auto picture = MakePicture(width, static_cast<int>(pixels.size()) / width, pixels);
  TDIBReader reader(*picture, platform::pf24bit);
  PaletteHolder palette(OctreePaletteFromReader(reader, count, 8, withSystem));
  // The entries are copied out before the holder deletes the palette at the end of this scope.
  return EntriesOf(palette.get());
}

// Flags are 0, matching what MakePalette writes, so the entries compare equal.
PALETTEENTRY Entry(Rgb c) { return {c.r, c.g, c.b, 0}; }

// n entries: the colours given, then black.
std::vector<PALETTEENTRY> Padded(const std::vector<Rgb>& colors, int n) {
  // Slots past the given colours stay {0,0,0,0}: the builder fills unused palette slots with
  // black.
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(n), PALETTEENTRY{0, 0, 0, 0});
  for (std::size_t i = 0; i < colors.size(); ++i) entries[i] = Entry(colors[i]);
  return entries;
}

const Rgb kBlack{0, 0, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kWhite{255, 255, 255};

struct Case {
  const char* name;
  std::vector<Rgb> pixels;
  int limit;
  std::vector<Rgb> palette;
};

TEST(OctreeQuantizer, PaletteExamples) {
  // Once merging starts, the four corners (which differ in their top bits) fold into one mean
  // colour, so limits 1 to 3 all give it: r (0+0+255+255)/4 = 127, g 255/4 = 63, b (0+255+0+255)/4
  // = 127, with fractions dropped. Likewise (10+11)/2 gives 10.
  const std::vector<Case> cases = {
      {"four corners, limit 4", {kBlack, kBlue, kRed, kWhite}, 4, {kBlack, kBlue, kRed, kWhite}},
      {"four corners in another order", {kWhite, kRed, kBlack, kBlue}, 4,
       {kBlack, kBlue, kRed, kWhite}},
      {"four corners, limit 3", {kBlack, kBlue, kRed, kWhite}, 3, {{127, 63, 127}}},
      {"four corners, limit 2", {kBlack, kBlue, kRed, kWhite}, 2, {{127, 63, 127}}},
      {"four corners, limit 1", {kBlack, kBlue, kRed, kWhite}, 1, {{127, 63, 127}}},
      {"integer mean", {{10, 0, 0}, {11, 0, 0}}, 1, {{10, 0, 0}}},
      // The newest node of the deepest level is merged first: the pair
      // under (0,0,4) folds, not the older pair under (0,0,0).
      {"newest first", {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, 5}}, 3,
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}}},
      // Red's single-branch node at level 7 is merged (to no avail) before
      // the pair below (0,0,0); the root is never reached.
      {"deepest level first", {{0, 0, 0}, {0, 0, 1}, {128, 0, 0}}, 2, {{0, 0, 0}, {128, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width 1 puts each pixel on its own row.
    EXPECT_EQ(OctreePalette(c.pixels, 1, c.limit), Padded(c.palette, c.limit));
  }
}

// Interleaved bits red 7, green 7, blue 7, red 6, ...: the tree order.
std::uint32_t TreeKey(Rgb c) {
  // Red (255,0,0) gives the 3-bit group 100 at every bit, which is octal 44444444. Blue gives
  // 11111111 and white 77777777, so blue sorts before red and red before white.
  std::uint32_t key = 0;
  for (int bit = 7; bit >= 0; --bit)
    key = key << 3 | ((c.r >> bit) & 1u) << 2 | ((c.g >> bit) & 1u) << 1 | ((c.b >> bit) & 1u);
  return key;
}

TEST(OctreeQuantizer, FewerColorsThanTheLimitComeBackExactlyInTreeOrder) {
  std::mt19937 random(5);
  std::vector<Rgb> colors;
  std::set<std::uint32_t> seen;
  // Each colour's key holds all 24 of its bits, so distinct keys mean distinct colours.
  while (colors.size() < 50) {
    const Rgb c{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                static_cast<std::uint8_t>(random())};
    if (seen.insert(TreeKey(c)).second) colors.push_back(c);
  }
  std::vector<Rgb> pixels;
  // 400 random picks, then each colour once, so all 50 colours occur and the 450 pixels make 9
  // rows of 50.
  for (int i = 0; i < 400; ++i) pixels.push_back(colors[random() % colors.size()]);
  for (const Rgb& c : colors) pixels.push_back(c);
  // 50 colours are below the limit of 64, so nothing merges: the palette is the colours sorted by
  // key, followed by 14 black slots.
  std::sort(colors.begin(), colors.end(), [](Rgb a, Rgb b) { return TreeKey(a) < TreeKey(b); });
  EXPECT_EQ(OctreePalette(pixels, 50, 64), Padded(colors, 64));
}

TEST(OctreeQuantizer, SystemColorsAtBothEnds) {
  // The first 10 stock entries are expected at slots 0 to 9 and the last 10 at slots 246 to 255.
  platform::PALETTEENTRY stock[20];
  ASSERT_EQ(platform::GetPaletteEntries(platform::GetStockObject(platform::DEFAULT_PALETTE), 0,
                                        20, stock),
            20u);
  const std::vector<Rgb> pixels = {kWhite, kRed, kBlue, kRed};
  // With system colours the result has 256 entries even though count is 16. The picture's colours
  // start at slot 10 in tree order: blue, red, white.
  const auto entries = OctreePalette(pixels, 2, 16, true);
  ASSERT_EQ(entries.size(), 256u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[static_cast<std::size_t>(i)], stock[i]) << i;
    EXPECT_EQ(entries[static_cast<std::size_t>(246 + i)], stock[10 + i]) << i;
  }
  EXPECT_EQ(entries[10], Entry(kBlue));
  EXPECT_EQ(entries[11], Entry(kRed));
  EXPECT_EQ(entries[12], Entry(kWhite));
  for (std::size_t i = 13; i < 246; ++i) EXPECT_EQ(entries[i], Entry(kBlack)) << i;
}

TEST(OctreeQuantizer, SystemColorsLeave236PictureColors) {
  auto photo = MakePhoto(64, 48, 9);
  TDIBReader reader(*photo, platform::pf24bit);
  // A limit of 236 leaves room for the 20 system colours in a 256-entry table.
  TColorQuantizer quantizer(236, 8);
  quantizer.AddPixels(reader);
  EXPECT_EQ(quantizer.LeafTotal(), 236);
  // The table is zeroed, so a slot the quantizer never wrote still compares equal to RGBQUAD{}.
  platform::RGBQUAD table[256] = {};
  quantizer.CollectLeafColors(table);
  EXPECT_NE(table[235], platform::RGBQUAD{});
  EXPECT_EQ(table[236], platform::RGBQUAD{});
}

// The quantizer counts a pixel straight into the leaf of the pixel before
// when its colour shares that leaf's prefix and nothing was merged since:
// the same tree as inserting every pixel from the root.
TEST(OctreeQuantizer, PrefixShortcutBuildsTheSameTree) {
  auto photo = MakePhoto(97, 61, 4);
  const auto pixels = PixelsOf(*photo);
  // The limits range from no merging at 256 down to a single leaf at 1.
  for (int limit : {256, 236, 16, 2, 1}) {
    SCOPED_TRACE(limit);
    TColorQuantizer quick(limit, 8);
    TDIBReader reader(*photo, platform::pf24bit);
    quick.AddPixels(reader);
    TColorQuantizer plain(limit, 8);
    for (const Rgb& c : pixels) {
      int level = 0;
      // Each pixel goes in from the root with level 0. Then nodes are merged one at a time until
      // LeafTotal fits LeafLimit; this is the reference the shortcut must match.
      plain.InsertColor(plain.RootSlot(), c.r, c.g, c.b, 0, level);
      while (plain.LeafTotal() > plain.LeafLimit()) plain.MergeOneNode();
      ASSERT_LE(plain.LeafTotal(), limit);
    }
    EXPECT_EQ(quick.LeafTotal(), plain.LeafTotal());
    platform::RGBQUAD a[256] = {}, b[256] = {};
    quick.CollectLeafColors(a);
    plain.CollectLeafColors(b);
    // All 256 slots are compared, so both the order of the leaf colours and where they stop must
    // agree.
    EXPECT_TRUE(std::equal(a, a + 256, b));
  }
}

TEST(OctreeQuantizer, EmptyPictureWritesNothing) {
  TColorQuantizer quantizer(4, 8);
  platform::RGBQUAD table[256];
  // A sentinel fill shows whether CollectLeafColors writes anything at all.
  std::fill(table, table + 256, platform::RGBQUAD{1, 2, 3, 4});
  quantizer.CollectLeafColors(table);
  EXPECT_EQ(table[0], (platform::RGBQUAD{1, 2, 3, 4}));
  EXPECT_EQ(quantizer.Root(), nullptr);
}

TEST(OctreeQuantizer, PaletteFromBitmapConvertsItTo24Bits) {
  auto picture = MakePicture(2, 1, {kRed, kBlue});
  // The source is switched to 32 bits so that the check below can see it converted back in place.
  picture->SetPixelFormat(platform::pf32bit);
  PaletteHolder palette(OctreePaletteFromBitmap(*picture, 2, 8, false));
  EXPECT_EQ(picture->PixelFormat(), platform::pf24bit);
  EXPECT_EQ(EntriesOf(palette.get()), Padded({kBlue, kRed}, 2));
}

}  // namespace
}  // namespace gif

/*
 * Tests the colour lookups, each of which maps an RGB colour to a palette index and that entry's
 * colour through MatchColor's out parameters. The arithmetic lookups (colour cube, grey ramp,
 * black and white) are checked against worked values and against the fixed palettes built for
 * them. TFastColorLookup is checked for the nearest entry by sum of absolute differences, ties
 * going to the lower index, its cache of one slot per 5-bit cell, and agreement with a linear
 * search. A final test checks the entries and flags of each fixed palette.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "reduce/color_lookup.h"
#include "reduce/fixed_palettes.h"
#include "reduce/reduce_pictures.h"

namespace gif {
namespace {

using testing_reduce::EntriesOf;
using testing_reduce::MakePalette;
using testing_reduce::PaletteHolder;
using testing_reduce::Rgb;

// One lookup case: the colour asked, the index expected and the colour expected back.
struct Match {
  Rgb color;
  int index;
  Rgb out;
};

struct Answer {
  int index;
  Rgb out;
};

// Gathers MatchColor's returned index and its three out components into one value.
Answer Ask(TColorLookup& lookup, Rgb c) {
  Rgb out;
  const int index = lookup.MatchColor(c.r, c.g, c.b, out.r, out.g, out.b);
  return {index, out};
}

void ExpectMatches(TColorLookup& lookup, const std::vector<Match>& cases) {
  for (const Match& m : cases) {
    SCOPED_TRACE(testing::Message() << int(m.color.r) << "," << int(m.color.g) << ","
                                    << int(m.color.b));
    const Answer a = Ask(lookup, m.color);
    EXPECT_EQ(a.index, m.index);
    EXPECT_EQ(a.out, m.out);
  }
}

TEST(NetscapeColorLookup, LevelsAreCPlus3Div51) {
  TNetscapeColorLookup lookup(0);
  EXPECT_EQ(lookup.ColorCount(), 216);
  // Each level is (c + 3) / 51 and the index is 36·r + 6·g + b: red 252 gives 255 / 51 = 5 and
  // index 180, while 251 gives 254 / 51 = 4 and index 144 with colour 204.
  ExpectMatches(lookup, {
                            {{47, 48, 255}, 11, {0, 51, 255}},
                            {{255, 255, 255}, 215, {255, 255, 255}},
                            {{0, 0, 0}, 0, {0, 0, 0}},
                            {{252, 0, 0}, 180, {255, 0, 0}},
                            {{251, 0, 0}, 144, {204, 0, 0}},
                            {{98, 99, 149}, 36 * 1 + 6 * 2 + 2, {51, 102, 102}},
                            {{150, 200, 201}, 36 * 3 + 6 * 3 + 4, {153, 153, 204}},
                        });
}

TEST(GrayScaleLookup, WeightedSumShiftedBy8) {
  TGrayScaleLookup lookup(0);
  EXPECT_EQ(lookup.ColorCount(), 256);
  // The single-channel cases fit weights 77, 150 and 29: for example, 29 × 255 = 7395, which
  // shifted right by 8 gives 28; the three weights add up to 256, so white stays 255.
  ExpectMatches(lookup, {
                            {{0, 0, 255}, 28, {28, 28, 28}},
                            {{255, 255, 255}, 255, {255, 255, 255}},
                            {{255, 0, 0}, 76, {76, 76, 76}},
                            {{0, 255, 0}, 149, {149, 149, 149}},
                            {{1, 1, 1}, 1, {1, 1, 1}},
                        });
}

TEST(MonochromeLookup, WhiteAbove32512) {
  TMonochromeLookup lookup(0);
  EXPECT_EQ(lookup.ColorCount(), 2);
  // With the grey weights, 127 grey sums to 127 × 256 = 32512, which is not above the threshold
  // and gives black, while 128 gives 32768 and white; pure red sums to 19635 (black) and pure
  // green to 38250 (white).
  ExpectMatches(lookup, {
                            {{127, 127, 127}, 0, {0, 0, 0}},
                            {{128, 128, 128}, 1, {255, 255, 255}},
                            {{255, 0, 0}, 0, {0, 0, 0}},
                            {{0, 255, 0}, 1, {255, 255, 255}},
                        });
}

// Each arithmetic lookup answers the entry of its own fixed palette.
TEST(ArithmeticLookups, OutColorIsTheEntryOfTheirPalette) {
  struct Pair {
    const char* name;
    platform::HPALETTE palette;
    std::unique_ptr<TColorLookup> lookup;
  };
  std::vector<Pair> pairs;
  pairs.push_back({"cube", MakeCubePalette(), std::make_unique<TNetscapeColorLookup>(0)});
  pairs.push_back({"grey", MakeGrayRampPalette(), std::make_unique<TGrayScaleLookup>(0)});
  pairs.push_back({"mono", MakeBlackWhitePalette(), std::make_unique<TMonochromeLookup>(0)});
  // A fixed seed makes the 2000 colours the same on every run.
  std::mt19937 random(7);
  for (Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    PaletteHolder holder(p.palette);
    const auto entries = EntriesOf(p.palette);
    // The palette's entry count must equal ColorCount so that every index returned lies within
    // entries.
    ASSERT_EQ(static_cast<int>(entries.size()), p.lookup->ColorCount());
    for (int i = 0; i < 2000; ++i) {
      const Rgb c{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random())};
      const Answer a = Ask(*p.lookup, c);
      const platform::PALETTEENTRY& e = entries[static_cast<std::size_t>(a.index)];
      ASSERT_EQ(a.out, (Rgb{e.peRed, e.peGreen, e.peBlue}));
    }
  }
}

TEST(FastColorLookup, NearestBySumOfAbsoluteDifferences) {
  PaletteHolder palette(MakePalette({{255, 0, 0}, {255, 255, 255}}));
  TFastColorLookup lookup(palette.get());
  EXPECT_EQ(lookup.ColorCount(), 2);
  // (200,30,30) is 115 from red and 505 from white, so it gets 0; (200,200,200) is 455 from red
  // and 165 from white, so it gets 1.
  ExpectMatches(lookup, {{{200, 30, 30}, 0, {255, 0, 0}}, {{200, 200, 200}, 1, {255, 255, 255}}});
}

TEST(FastColorLookup, CountIsTheEntriesCopiedUpTo256) {
  PaletteHolder large(MakePalette(std::vector<Rgb>(300, Rgb{1, 2, 3})));
  PaletteHolder small(MakePalette({{1, 2, 3}}));
  // A null palette gives 0 entries, and a 300-entry palette is cut to 256.
  EXPECT_EQ(TFastColorLookup(0).ColorCount(), 0);
  EXPECT_EQ(TFastColorLookup(small.get()).ColorCount(), 1);
  EXPECT_EQ(TFastColorLookup(large.get()).ColorCount(), 256);
}

// Entries 3 and 7 lie in one cell (5 bits per component): the lower index
// claims it for every colour of the cell, entry 7's own colour included.
TEST(FastColorLookup, LowerIndexClaimsASharedCell) {
  PaletteHolder palette(MakePalette({{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {16, 16, 16},
                                     {90, 90, 90}, {150, 0, 150}, {0, 90, 200}, {20, 18, 17}}));
  TFastColorLookup lookup(palette.get());
  // The slot already holds 3 right after construction, before any lookup, so cells that contain an
  // entry are filled when the lookup is built.
  EXPECT_EQ(lookup.CellCache()[static_cast<std::size_t>(TFastColorLookup::CellOf(16, 16, 16))], 3);
  for (Rgb c : std::vector<Rgb>{{20, 18, 17}, {23, 23, 23}, {16, 16, 16}, {21, 16, 19}})
    EXPECT_EQ(Ask(lookup, c).index, 3) << int(c.r);
}

// Palettes of far greys with two entries at distance 10 from (5,5,0), in
// any pair of positions.
std::vector<Rgb> TiedPalette(int size, int first, int second) {
  // (5,5,0) is 10 from both (10,0,0) and (0,10,0) and 590 from the greys; its cell, (0,0,0) after
  // shifting by 3, holds no entry, so the answer comes from the distance search.
  std::vector<Rgb> colors(static_cast<std::size_t>(size), Rgb{200, 200, 200});
  colors[static_cast<std::size_t>(first)] = {10, 0, 0};
  colors[static_cast<std::size_t>(second)] = {0, 10, 0};
  return colors;
}

TEST(FastColorLookup, EqualDistancesGiveTheLowerIndex) {
  // The pairs cover both orders and positions near both ends of the 256 entries.
  const std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 0}, {6, 9}, {9, 6}, {1, 9},
                                                  {9, 14}, {14, 200}, {250, 255}, {255, 3}};
  for (auto [first, second] : pairs) {
    PaletteHolder palette(MakePalette(TiedPalette(256, first, second)));
    TFastColorLookup lookup(palette.get());
    EXPECT_EQ(Ask(lookup, {5, 5, 0}).index, std::min(first, second)) << first << "," << second;
  }
}

// Entries (40,0,0) and (64,0,0); (48,0,0) is nearer the first, (55,0,0) the
// second, and both lie in one cell that no entry claims.
TEST(FastColorLookup, FirstColorLookedUpDecidesAnUncachedCell) {
  struct Order {
    Rgb first;
    Rgb second;
    int expected;
  };
  // (48,0,0) is 8 from entry 0 and 16 from entry 1; (55,0,0) is 15 and 9. Both shift to cell 6,
  // where neither entry lies (40 gives 5, 64 gives 8), so whichever is asked first fixes the
  // answer cached for the cell.
  for (const Order& o : std::vector<Order>{{{48, 0, 0}, {55, 0, 0}, 0}, {{55, 0, 0}, {48, 0, 0}, 1}}) {
    PaletteHolder palette(MakePalette({{40, 0, 0}, {64, 0, 0}}));
    TFastColorLookup lookup(palette.get());
    EXPECT_EQ(Ask(lookup, o.first).index, o.expected);
    EXPECT_EQ(Ask(lookup, o.second).index, o.expected);
    EXPECT_EQ(lookup.CellCache()[static_cast<std::size_t>(TFastColorLookup::CellOf(50, 0, 0))],
              o.expected);
  }
}

// The first answer for a cell: the lowest-index entry of the cell when one
// lies in it, else the first entry of smallest distance.
int ExpectedFirstAnswer(const std::vector<Rgb>& palette, Rgb c) {
  const std::uint32_t cell = TFastColorLookup::CellOf(c.r, c.g, c.b);
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (TFastColorLookup::CellOf(palette[i].r, palette[i].g, palette[i].b) == cell)
      return static_cast<int>(i);
  // 196608 is far above the largest possible distance of 765; the strict < keeps the first index
  // among equal distances.
  int best = 196608, bestIndex = 0;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int d = std::abs(palette[i].r - c.r) + std::abs(palette[i].g - c.g) +
                  std::abs(palette[i].b - c.b);
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return bestIndex;
}

TEST(FastColorLookup, SearchAgreesWithALinearSearchOnRandomPalettes) {
  std::mt19937 random(11);
  auto byte = [&random] { return static_cast<std::uint8_t>(random()); };
  for (int size : {1, 2, 5, 64, 255, 256}) {
    std::vector<Rgb> colors;
    for (int i = 0; i < size; ++i) colors.push_back({byte(), byte(), byte()});
    // Some duplicates and near neighbours, so that ties happen.
    if (size > 4) colors[3] = colors[1], colors[4] = {colors[2].r, colors[2].g, byte()};
    PaletteHolder palette(MakePalette(colors));
    for (int i = 0; i < 300; ++i) {
      // Every third colour takes entry 0's blue, bringing more colours near an entry.
      const Rgb c{byte(), byte(), static_cast<std::uint8_t>(i % 3 == 0 ? colors[0].b : byte())};
      // A new lookup for each colour, so every answer is the first one for its cell, as
      // ExpectedFirstAnswer models, and not one cached by an earlier colour.
      TFastColorLookup lookup(palette.get());
      const Answer a = Ask(lookup, c);
      ASSERT_EQ(a.index, ExpectedFirstAnswer(colors, c)) << "size " << size;
      const Rgb& e = colors[static_cast<std::size_t>(a.index)];
      ASSERT_EQ(a.out, e);
    }
  }
}

// Slot k of the cache answers for the colours with (blue >> 3) × 1024 +
// (green >> 3) × 32 + (red >> 3) = k.
TEST(FastColorLookup, CacheSlotsAreNumberedBlueGreenRed) {
  PaletteHolder palette(MakePalette({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}}));
  TFastColorLookup lookup(palette.get());
  std::mt19937 random(2);
  for (int i = 0; i < 500; ++i) {
    const Rgb c{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                static_cast<std::uint8_t>(random())};
    const int index = Ask(lookup, c).index;
    // For example, (255,0,0) maps to slot 31 and (0,0,255) to slot 31744.
    const int slot = (c.b >> 3) * 1024 + (c.g >> 3) * 32 + (c.r >> 3);
    ASSERT_EQ(lookup.CellCache()[static_cast<std::size_t>(slot)], index);
  }
}

TEST(FixedPalettes, EntriesAndFlags) {
  struct Expected {
    const char* name;
    platform::HPALETTE palette;
    std::vector<platform::PALETTEENTRY> entries;
  };
  std::vector<platform::PALETTEENTRY> cube, ramp;
  // The cube is in red-major order, at index 36·r + 6·g + b with value 51 × level, and has flags
  // 0; the ramp's entries carry PC_NOCOLLAPSE, and the two small palettes carry flag 4.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        cube.push_back({static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                        static_cast<std::uint8_t>(51 * b), 0});
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    ramp.push_back({v, v, v, platform::PC_NOCOLLAPSE});
  }
  const std::vector<Expected> cases = {
      {"cube", MakeCubePalette(), cube},
      {"ramp", MakeGrayRampPalette(), ramp},
      {"black and white", MakeBlackWhitePalette(), {{0, 0, 0, 4}, {255, 255, 255, 4}}},
      {"four greys",
       MakeFourGrayPalette(),
       {{0, 0, 0, 4}, {128, 128, 128, 4}, {192, 192, 192, 4}, {255, 255, 255, 4}}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteHolder holder(c.palette);
    EXPECT_EQ(EntriesOf(c.palette), c.entries);
  }
  // Index 5 is blue level 5, index 30 (6 × 5) is green level 5, and index 180 (36 × 5) is red
  // level 5.
  EXPECT_EQ(cube[5], (platform::PALETTEENTRY{0, 0, 255, 0}));
  EXPECT_EQ(cube[30], (platform::PALETTEENTRY{0, 255, 0, 0}));
  EXPECT_EQ(cube[180], (platform::PALETTEENTRY{255, 0, 0, 0}));
}

}  // namespace
}  // namespace gif

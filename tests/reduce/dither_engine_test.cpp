#include <gtest/gtest.h>

#include <vector>

#include "reduce/color_lookup.h"
#include "reduce/dither_engine.h"
#include "reduce/engine_runs.h"

namespace gif {
namespace {

using testing_reduce::RecordingLookup;
using testing_reduce::Rgb;

// Where the scan stands after a number of MapPixel calls and row ends.
TEST(DitherEngine, SerpentineScan) {
  struct Stop {
    int mapped;   // MapPixel calls since the last stop
    bool endRow;  // then EndRow
    int step;
    int column;
  };
  for (int width : {4, 1}) {
    TNetscapeColorLookup cube(0);
    TDitherEngine engine(width, cube);
    EXPECT_EQ(engine.Step(), 1);
    EXPECT_EQ(engine.ScanColumn(), 0);
    const std::vector<Stop> stops = {
        {width, false, 1, width}, {0, true, -1, width - 1}, {width, false, -1, -1},
        {0, true, 1, 0},          {1, true, -1, width - 1}, {0, true, 1, 0}};
    for (const Stop& stop : stops) {
      std::uint8_t r, g, b;
      for (int i = 0; i < stop.mapped; ++i) engine.MapPixel(0, 0, 0, r, g, b);
      if (stop.endRow) engine.EndRow();
      EXPECT_EQ(engine.Step(), stop.step) << "width " << width;
      EXPECT_EQ(engine.ScanColumn(), stop.column) << "width " << width;
    }
    EXPECT_EQ(engine.RowWidth(), width);
    EXPECT_EQ(engine.Matcher(), &cube);
  }
}

TEST(DitherEngine, AdvanceColumnMovesOneColumnInTheScanDirection) {
  TMonochromeLookup mono(0);
  RecordingLookup lookup(mono);
  TDitherEngine engine(5, lookup);
  engine.EndRow();
  engine.AdvanceColumn();
  EXPECT_EQ(engine.ScanColumn(), 3);
  EXPECT_TRUE(lookup.asked.empty());
}

// Without diffusion the base engine answers what the lookup answers.
TEST(DitherEngine, MapPixelIsTheLookupsMatchColor) {
  TNetscapeColorLookup cube(0);
  RecordingLookup lookup(cube);
  TDitherEngine engine(3, lookup);
  std::uint8_t r, g, b;
  EXPECT_EQ(engine.MapPixel(47, 48, 255, r, g, b), 11);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 51, 255}));
  EXPECT_EQ(lookup.asked, std::vector<Rgb>({{47, 48, 255}}));
  EXPECT_EQ(engine.ScanColumn(), 1);
}

}  // namespace
}  // namespace gif

namespace gif {
namespace {

// The arithmetic lookups' row loop maps in any order; it must give what
// MatchColor gives for each pixel, in both directions and when the row was
// begun pixel by pixel.
template <class Lookup>
void ExpectRowLoopMatchesMatchColor() {
  std::vector<std::uint8_t> source;  // blue, green, red
  auto add = [&source](int r, int g, int b) {
    source.insert(source.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(r)});
  };
  for (int v = 0; v < 256; ++v) {
    add(v, 0, 0), add(0, v, 0), add(0, 0, v), add(v, v, v), add(v, 255 - v, v / 2);
  }
  std::uint32_t state = 99;
  for (int i = 0; i < 5000; ++i) {
    state = state * 1664525u + 1013904223u;
    add(state >> 24, (state >> 16) & 255, (state >> 8) & 255);
  }
  const int width = static_cast<int>(source.size() / 3);
  Lookup lookup(0);
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    std::uint8_t r, g, b;
    const std::uint8_t* p = &source[3 * static_cast<std::size_t>(x)];
    expected[static_cast<std::size_t>(x)] = lookup.MatchColor(p[2], p[1], p[0], r, g, b);
  }
  TDitherEngine engine(width, lookup);
  for (int row = 0; row < 2; ++row) {
    std::vector<std::uint8_t> target(static_cast<std::size_t>(width), 0xEE);
    for (int i = 0; i < 5; ++i) {  // begun pixel by pixel
      const auto x = static_cast<std::size_t>(engine.ScanColumn());
      const std::uint8_t* p = &source[3 * x];
      std::uint8_t r, g, b;
      target[x] = engine.MapPixel(p[2], p[1], p[0], r, g, b);
    }
    engine.MapRowWith(lookup, source.data(), target.data());
    EXPECT_EQ(target, expected) << "row " << row;
    EXPECT_EQ(engine.ScanColumn(), row == 0 ? width : -1);
    engine.EndRow();
  }
}

TEST(DitherEngine, RowLoopOfArithmeticLookupsGivesTheirMatchColor) {
  ExpectRowLoopMatchesMatchColor<TNetscapeColorLookup>();
  ExpectRowLoopMatchesMatchColor<TGrayScaleLookup>();
  ExpectRowLoopMatchesMatchColor<TMonochromeLookup>();
}

}  // namespace
}  // namespace gif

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

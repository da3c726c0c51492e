/*
 * Checks the diffusion engines: every method against ReferenceDiffusion on varied pictures and
 * lookups, through MapPixel and through MapPixelsFast, and that exact palette colours diffuse
 * nothing. Hand-traced cases then pin single kernels: Floyd–Steinberg shares and clamping, Burkes
 * mirroring, Stevenson–Arce's third row, row-buffer rotation and denominators. ErrorAt places one
 * error of 100 and SharesInRow reads it back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "reduce/color_lookup.h"
#include "reduce/engine_runs.h"
#include "reduce/error_diffusion.h"
#include "reduce/fixed_palettes.h"
#include "reduce/reduce_pictures.h"
#include "reduce/reference_diffusion.h"

namespace gif {
namespace {

using namespace testing_reduce;

const DitherMethod kAllMethods[] = {Nearest, FloydSteinberg, Stucki, Sierra,
                                    JarvisJudiceNinke, StevensonArce, Burkes};
const DitherMethod kDiffusing[] = {FloydSteinberg, Stucki, Sierra,
                                   JarvisJudiceNinke, StevensonArce, Burkes};

std::vector<Rgb> GreyRamp(int width, int height) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // x spans 0 to 255 across a row and each row shifts by 13 modulo 256; max keeps a width of 1
      // from dividing by zero.
      const auto v = static_cast<std::uint8_t>((x * 255 / std::max(1, width - 1) + 13 * y) % 256);
      pixels.push_back({v, v, v});
    }
  return pixels;
}

// Columns of black, white and strong colours: errors large enough to push
// values past both ends.
std::vector<Rgb> Stripes(int width, int height) {
  const Rgb colors[] = {{0, 0, 0}, {255, 255, 255}, {250, 5, 128}, {3, 252, 240}, {127, 128, 129}};
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(colors[(x / 2 + y) % 5]);
  return pixels;
}

// Each call builds a fresh palette and lookup, so no run shares a lookup's cached state with
// another.
LookupMaker FastOver(platform::HPALETTE (*make)()) {
  return [make] {
    PaletteHolder palette(make());
    return std::unique_ptr<TColorLookup>(std::make_unique<TFastColorLookup>(palette.get()));
  };
}

template <class Lookup>
LookupMaker Arithmetic() {
  return [] { return std::unique_ptr<TColorLookup>(std::make_unique<Lookup>(0)); };
}

struct Scenario {
  const char* name;
  int width;
  int height;
  std::vector<Rgb> pixels;
  LookupMaker lookup;
};

// Widths 1 and 2 and a single row put the kernels against the picture's edges.
std::vector<Scenario> Scenarios() {
  return {
      {"grey ramp, black and white", 29, 7, GreyRamp(29, 7), Arithmetic<TMonochromeLookup>()},
      {"photo, cube", 23, 11, PixelsOf(*MakePhoto(23, 11, 1)), Arithmetic<TNetscapeColorLookup>()},
      {"photo, grey ramp", 17, 6, PixelsOf(*MakePhoto(17, 6, 2)), Arithmetic<TGrayScaleLookup>()},
      {"photo, four greys cached", 31, 9, PixelsOf(*MakePhoto(31, 9, 3)), FastOver(MakeFourGrayPalette)},
      {"photo, cube cached", 40, 8, PixelsOf(*MakePhoto(40, 8, 4)), FastOver(MakeCubePalette)},
      {"stripes, four greys cached", 19, 10, Stripes(19, 10), FastOver(MakeFourGrayPalette)},
      {"stripes, black and white", 12, 9, Stripes(12, 9), Arithmetic<TMonochromeLookup>()},
      {"one pixel wide", 1, 12, GreyRamp(1, 12), Arithmetic<TMonochromeLookup>()},
      {"two pixels wide", 2, 9, PixelsOf(*MakePhoto(2, 9, 5)), FastOver(MakeFourGrayPalette)},
      {"one row", 25, 1, GreyRamp(25, 1), Arithmetic<TMonochromeLookup>()},
  };
}

// The engines against the plain model, through MapPixel and through the
// fast road, on grey, photo-like and saturated pictures.
TEST(ErrorDiffusion, EveryEngineAgreesWithThePlainModelOnBothRoads) {
  for (const Scenario& s : Scenarios()) {
    for (DitherMethod method : kAllMethods) {
      SCOPED_TRACE(testing::Message() << s.name << ", method " << int(method));
      const auto expected = ReferenceDiffusion(method, s.pixels, s.width, s.height, *s.lookup());
      // Each road gets its own fresh lookup; the temporary from s.lookup() lives until the end of
      // the statement.
      EXPECT_EQ(RunGeneric(method, s.pixels, s.width, s.height, *s.lookup()), expected);
      EXPECT_EQ(RunFast(method, s.pixels, s.width, s.height, *s.lookup()), expected);
    }
  }
}

TEST(ErrorDiffusion, PaletteColorsGiveTheNearestIndicesWithEveryEngine) {
  std::mt19937 random(3);
  std::vector<Rgb> pixels;
  // Every channel is a multiple of 51, an exact cube colour, so no error arises and each diffusing
  // method must give Nearest's indices.
  for (int i = 0; i < 21 * 8; ++i)
    pixels.push_back({static_cast<std::uint8_t>(51 * (random() % 6)),
                      static_cast<std::uint8_t>(51 * (random() % 6)),
                      static_cast<std::uint8_t>(51 * (random() % 6))});
  for (const LookupMaker& make : {Arithmetic<TNetscapeColorLookup>(), FastOver(MakeCubePalette)}) {
    const auto nearest = RunGeneric(Nearest, pixels, 21, 8, *make());
    for (DitherMethod method : kDiffusing) {
      EXPECT_EQ(RunGeneric(method, pixels, 21, 8, *make()), nearest) << int(method);
      EXPECT_EQ(RunFast(method, pixels, 21, 8, *make()), nearest) << int(method);
    }
  }
}

std::vector<int> Reds(const std::vector<Rgb>& colors) {
  std::vector<int> reds;
  for (const Rgb& c : colors) reds.push_back(c.r);
  return reds;
}

TEST(FloydSteinberg, GreyRowOnBlackAndWhite) {
  TMonochromeLookup mono(0);
  RecordingLookup lookup(mono);
  const auto indices = RunGeneric(FloydSteinberg, std::vector<Rgb>(4, {128, 128, 128}), 4, 1, lookup);
  EXPECT_EQ(indices, std::vector<std::uint8_t>({1, 0, 1, 0}));
  // 128 becomes white, leaving -127, whose 7/16 share brings the next pixel to 73; that turns
  // black and its error 73 lifts the third to 160, whose error brings the last to 87.
  EXPECT_EQ(Reds(lookup.asked), std::vector<int>({128, 73, 160, 87}));
}

// A value pushed past 0 or 255 is clamped before the lookup, and the error
// comes from the clamped value (else the third pixel would see a share).
TEST(FloydSteinberg, ValuesAreClampedAndTheErrorTakenFromTheClampedValue) {
  struct Case {
    std::vector<std::uint8_t> row;
    std::vector<int> asked;
  };
  // 120 maps to black and pushes 250 to 302, asked as 255; white then has no error, so 128 arrives
  // unchanged. The second row mirrors this below 0.
  for (const Case& c : std::vector<Case>{{{120, 250, 128}, {120, 255, 128}},
                                         {{200, 5, 128}, {200, 0, 128}}}) {
    std::vector<Rgb> pixels;
    for (std::uint8_t v : c.row) pixels.push_back({v, v, v});
    TMonochromeLookup mono(0);
    RecordingLookup lookup(mono);
    RunGeneric(FloydSteinberg, pixels, 3, 1, lookup);
    EXPECT_EQ(Reds(lookup.asked), c.asked);
  }
}

// Maps black (no error) at every column the scan passes before `column`, then
// grey 100 there, which black and white turns into an error of 100.
template <class Engine>
void ErrorAt(Engine& engine, int column) {
  // Black on black and white has no error, so only the pixel at column adds shares; 100 maps to
  // black, an error of 100.
  std::uint8_t r, g, b;
  while (engine.ScanColumn() != column) engine.MapPixel(0, 0, 0, r, g, b);
  engine.MapPixel(100, 100, 100, r, g, b);
}

template <class Engine>
std::map<int, int> SharesInRow(const Engine& engine, int row, int width) {
  std::map<int, int> shares;
  for (int x = 0; x < width; ++x) {
    // Shares are held as error times weight in buffer 1 of the row, at the cell CellOf gives for
    // the column.
    const int value = engine.RowBuffer().Buffer(row, 1)[Engine::Rows::CellOf(x)];
    if (value != 0) shares[x] = value;
  }
  return shares;
}

TEST(Burkes, KernelIsMirroredOnRightToLeftRows) {
  struct Case {
    bool rightToLeft;
    std::map<int, int> sameRow;
  };
  // Burkes puts 2, 4, 8, 4, 2 below and 8, 4 ahead, each times the error of 100; the row below is
  // symmetric, so only same-row shares swap sides on right-to-left rows.
  const std::map<int, int> nextRow = {{8, 200}, {9, 400}, {10, 800}, {11, 400}, {12, 200}};
  for (const Case& c : std::vector<Case>{{false, {{11, 800}, {12, 400}}},
                                         {true, {{9, 800}, {8, 400}}}}) {
    TMonochromeLookup mono(0);
    TBurkesDitherer engine(16, mono);
    if (c.rightToLeft) engine.EndRow();
    ASSERT_EQ(engine.Step(), c.rightToLeft ? -1 : 1);
    ErrorAt(engine, 10);
    EXPECT_EQ(SharesInRow(engine, 0, 16), c.sameRow);
    EXPECT_EQ(SharesInRow(engine, 1, 16), nextRow);
  }
}

// The shares for the third row below reach that row after three EndRow
// calls, whichever the direction of the row they came from.
TEST(StevensonArce, ThirdRowBelowInBothDirections) {
  for (int startRow : {0, 1}) {
    SCOPED_TRACE(startRow);
    TMonochromeLookup mono(0);
    RecordingLookup lookup(mono);
    TSteveArcheDitherer engine(12, lookup);
    for (int i = 0; i < startRow; ++i) engine.EndRow();
    ErrorAt(engine, 5);
    for (int i = 0; i < 3; ++i) engine.EndRow();
    const std::map<int, int> expected = {{2, 500}, {4, 1200}, {6, 1200}, {8, 500}};
    EXPECT_EQ(SharesInRow(engine, 0, 12), expected);
    // Black up to the first share in the scan direction: that pixel sees
    // (500 + 100) / 200 = 3 and nothing else.
    lookup.asked.clear();
    const int first = engine.Step() > 0 ? 2 : 8;
    std::uint8_t r, g, b;
    while (engine.ScanColumn() != first) engine.MapPixel(0, 0, 0, r, g, b);
    engine.MapPixel(0, 0, 0, r, g, b);
    std::vector<int> expectedSeen(lookup.asked.size(), 0);
    expectedSeen.back() = 3;
    EXPECT_EQ(Reds(lookup.asked), expectedSeen);
    // Three row ends flip the direction: a left-to-right start ends scanning right to left, asking
    // 11, 10, 9, 8; the other start asks 0, 1, 2. Earlier pixels see (0 + 100) / 200 = 0.
    EXPECT_EQ(lookup.asked.size(), engine.Step() > 0 ? 3u : 4u);
  }
}

// Ending a row zeroes the finished buffers and moves them to the last row;
// the other rows move up one. Buffers are exchanged, not copied.
template <class Engine, int RowCount>
void ExpectRotation() {
  TMonochromeLookup mono(0);
  Engine engine(9, mono);
  ErrorAt(engine, 3);
  // The error at column 3 leaves shares in row 0, so finding the moved buffer cleared shows EndRow
  // really zeroes it.
  const std::int32_t* before[RowCount][3];
  for (int row = 0; row < RowCount; ++row)
    for (int c = 0; c < 3; ++c) before[row][c] = engine.RowBuffer().Buffer(row, c);
  engine.EndRow();
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row + 1 < RowCount; ++row)
      EXPECT_EQ(engine.RowBuffer().Buffer(row, c), before[row + 1][c]);
    EXPECT_EQ(engine.RowBuffer().Buffer(RowCount - 1, c), before[0][c]);
  }
  EXPECT_TRUE(SharesInRow(engine, RowCount - 1, 9).empty());
  // The next row runs right to left, so its position starts at the cell of the last column.
  EXPECT_EQ(engine.RowPos(), Engine::Rows::CellOf(8));
}

// Row counts per kernel: two for Burkes, three for Stucki, Sierra and Jarvis–Judice–Ninke, four
// for Stevenson–Arce.
TEST(KernelEngines, EndRowExchangesAndClearsBuffers) {
  ExpectRotation<TStuckiDitherer, 3>();
  ExpectRotation<TSierraDitherer, 3>();
  ExpectRotation<TJaJuNiDitherer, 3>();
  ExpectRotation<TSteveArcheDitherer, 4>();
  ExpectRotation<TBurkesDitherer, 2>();
}

TEST(KernelEngines, DivisorsAndSteps) {
  TMonochromeLookup mono(0);
  EXPECT_EQ(TStuckiDitherer(4, mono).Denominator(), 42);
  EXPECT_EQ(TSierraDitherer(4, mono).Denominator(), 32);
  EXPECT_EQ(TJaJuNiDitherer(4, mono).Denominator(), 48);
  TSteveArcheDitherer engine(4, mono);
  // After one row end the step is -1, so the double and triple steps follow as -2 and -3.
  engine.EndRow();
  EXPECT_EQ(engine.DoubleStep(), -2);
  EXPECT_EQ(engine.TripleStep(), -3);
}

}  // namespace
}  // namespace gif

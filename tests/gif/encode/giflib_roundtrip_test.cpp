// Everything the encoders write, read back by giflib.
#include <gtest/gtest.h>

#include "encode_fixtures.h"
#include "support/giflib_oracle.h"

namespace gif {
namespace {

using encode_testing::Bytes;
using encode_testing::Kind;
using encode_testing::TImage;

// Chooses how the pixels are filled: Noise and Runs come from the seeded fixture generators, and
// OneValue repeats the highest index the depth allows.
enum class Content { Noise, OneValue, Runs };

struct Shape {
  const char* name;
  int width;
  int height;
  Content content;
};

// Edge sizes of one pixel, one column and one row, plus a one-value image of 17 × 241 = 4097
// pixels beside a single row of the same 4097 pixels.
const Shape kShapes[] = {
    {"OneByOne", 1, 1, Content::Noise},
    {"OneByN", 1, 67, Content::Noise},
    {"NByOne", 83, 1, Content::Noise},
    {"OneValue4097", 17, 241, Content::OneValue},
    {"OneValueLongRow", 4097, 1, Content::OneValue},
    {"Noise", 160, 120, Content::Noise},  // many clear codes
    {"Runs", 97, 89, Content::Runs},
};

using Param = std::tuple<Kind, int, bool, Shape>;

class GiflibRoundTrip : public testing::TestWithParam<Param> {};

TEST_P(GiflibRoundTrip, DecodesToThePixelsWritten) {
  const auto& [kind, bits, interlaced, shape] = GetParam();
  // Number of colours at this depth, e.g. 3 bits give 8, so pixels run from 0 to 7.
  const int limit = 1 << bits;
  const auto count = static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height);
  // Fixed per depth and width, so every case is reproducible while shapes differ: 8 bits and width
  // 160 give 8 * 131 + 160 = 1208.
  const std::uint32_t seed = static_cast<std::uint32_t>(bits * 131 + shape.width);
  Bytes pixels;
  switch (shape.content) {
    case Content::Noise: pixels = encode_testing::NoisePixels(count, limit, seed); break;
    case Content::OneValue: pixels.assign(count, static_cast<std::uint8_t>(limit - 1)); break;
    case Content::Runs: pixels = encode_testing::RunPixels(count, limit, seed, 40); break;
  }
  const TImage image{bits, shape.width, shape.height, interlaced, pixels, limit};
  const Bytes data = encode_testing::Encode(kind, image);
  encode_testing::Unframe(data);

  // The encoder output is wrapped into a whole GIF file for this image. giflib must decode it
  // without error into one frame whose size, interlace flag and pixels match what was encoded.
  const auto decoded = testing_support::DecodeWithGiflib(encode_testing::WrapInGif(image, data));
  ASSERT_EQ(decoded.error, 0);
  ASSERT_EQ(decoded.frames.size(), 1u);
  const auto& frame = decoded.frames[0];
  EXPECT_EQ(frame.width, shape.width);
  EXPECT_EQ(frame.height, shape.height);
  EXPECT_EQ(frame.interlaced, interlaced);
  EXPECT_EQ(frame.pixels, pixels);
}

// Builds names such as the kind's name followed by 3BitsInterlacedNoise; shape names are distinct,
// so every combination gets its own name.
std::string CaseName(const testing::TestParamInfo<Param>& info) {
  const auto& [kind, bits, interlaced, shape] = info.param;
  return encode_testing::KindName(kind) + std::to_string(bits) + "Bits" +
         (interlaced ? "Interlaced" : "Progressive") + shape.name;
}

// Two kinds, depths 1 to 8 (Range excludes 9), both interlace settings and seven shapes: 224
// cases.
INSTANTIATE_TEST_SUITE_P(AllDepths, GiflibRoundTrip,
                         testing::Combine(testing::Values(Kind::Lzw, Kind::RunLength),
                                          testing::Range(1, 9), testing::Bool(),
                                          testing::ValuesIn(kShapes)),
                         CaseName);

// Long runs: a run of one value longer than a whole table of run codes
// covers (forcing clears inside the run), and many runs of one value that
// use the table's codes until the code budget runs out.
struct LongCase {
  const char* name;
  int bits;
  int width;
  int height;
  // Longest run of value 3 between separators; 0 selects one colour for the whole image.
  std::uint32_t maxRun;  // 0: a single value
};

class GiflibLongRuns : public testing::TestWithParam<std::tuple<Kind, LongCase>> {};

TEST_P(GiflibLongRuns, DecodeToThePixelsWritten) {
  const auto& [kind, c] = GetParam();
  const auto count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
  Bytes pixels;
  if (c.maxRun == 0) {
    // Value 1 is a valid index at every depth used here.
    pixels.assign(count, 1);
  } else {
    // Runs of value 3 split by single pixels of other values.
    const Bytes lengths = encode_testing::NoisePixels(count, 256, 77);
    // Each pass appends a run of 1 + lengths[i] * maxRun / 256 pixels, between 1 and maxRun
    // because lengths[i] is at most 255 (128 with maxRun 3000 gives 1501), then one separator of
    // value i % 3. Every pass adds at least two pixels, so i stays below count, the size of
    // lengths.
    for (std::size_t i = 0; pixels.size() < count; ++i) {
      pixels.insert(pixels.end(), 1 + lengths[i] * c.maxRun / 256, 3);
      pixels.push_back(static_cast<std::uint8_t>(i % 3));
    }
    // Cuts off whatever the last pass appended beyond count.
    pixels.resize(count);
  }
  const TImage image{c.bits, c.width, c.height, false, pixels, 1 << c.bits};
  const Bytes data = encode_testing::Encode(kind, image);
  const auto decoded = testing_support::DecodeWithGiflib(encode_testing::WrapInGif(image, data));
  ASSERT_EQ(decoded.error, 0);
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_TRUE(decoded.frames[0].pixels == pixels);
}

// Eight cases; the one-value images hold 7,800,000 and 9,000,000 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiflibLongRuns,
    testing::Combine(testing::Values(Kind::Lzw, Kind::RunLength),
                     testing::Values(LongCase{"OneValue8Bits", 8, 3000, 2600, 0},
                                     LongCase{"OneValue2Bits", 2, 3000, 3000, 0},
                                     LongCase{"TableRuns8Bits", 8, 1000, 1000, 3000},
                                     LongCase{"TableRuns2Bits", 2, 1000, 700, 600})),
    [](const auto& info) {
      // The kind's name followed by the case name.
      return encode_testing::KindName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace gif

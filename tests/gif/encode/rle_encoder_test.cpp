#include "gif/encode/rle_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "encode_fixtures.h"
#include "gif/encode/lzw_encoder.h"

namespace gif {
namespace {

using encode_testing::Bytes;
using encode_testing::Kind;
using encode_testing::TCode;
using encode_testing::TImage;

Bytes Runs(std::initializer_list<std::pair<int, int>> runs) {  // (value, length)
  Bytes pixels;
  for (const auto& [value, length] : runs) pixels.insert(pixels.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(value));
  return pixels;
}

struct CodeCase {
  const char* name;
  TImage image;
  std::vector<TCode> codes;
};

class RunLengthCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(RunLengthCodes, AreExactly) {
  const CodeCase& c = GetParam();
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::RunLength, c.image),
                                   std::max(c.image.bits, 2), c.codes);
}

TImage Row(int bits, const Bytes& pixels) {
  return {bits, static_cast<std::int32_t>(pixels.size()), 1, false, pixels, 1 << bits};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthCodes,
    testing::Values(
        // Clear, 3, then 258 (3 3) twice: 1 + 2 + 2 pixels.
        CodeCase{"SingleRunOfFive", Row(8, Runs({{3, 5}})),
                 {{256, 9}, {3, 9}, {258, 9}, {258, 9}, {257, 9}}},
        // After a run of 7 builds the table, a run of 4 of 9 costs four plain
        // codes (a rebuild would also cost 4); a run of 5 of 8 is cheaper
        // rebuilt: clear, 8, 258, 258.
        CodeCase{"RunsOfOtherValues", Row(8, Runs({{7, 5}, {9, 4}, {8, 5}})),
                 {{256, 9}, {7, 9}, {258, 9}, {258, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9},
                  {256, 9}, {8, 9}, {258, 9}, {258, 9}, {257, 9}}},
        // The table's runs of 7 (up to 3) serve a later run of 7: 258 = 7 7,
        // 259 = 7 7 7.
        CodeCase{"RunFromTable", Row(8, Runs({{7, 6}, {1, 1}, {7, 7}})),
                 {{256, 9}, {7, 9}, {258, 9}, {259, 9}, {1, 9}, {259, 9}, {259, 9}, {7, 9}, {257, 9}}},
        // A run goes on from one row into the next.
        CodeCase{"RunAcrossRows", {8, 2, 3, false, Runs({{1, 1}, {4, 5}}), 256},
                 {{256, 9}, {1, 9}, {256, 9}, {4, 9}, {258, 9}, {258, 9}, {257, 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Alternating 0 and 1 at 8 bits: a clear code after every 254 plain codes,
// so no code ever needs 10 bits.
TEST(RLEEncoder, AlternatingPixelsClearEvery254Codes) {
  Bytes pixels(600);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 2);
  std::vector<TCode> codes = {{256, 9}};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i == 254 || i == 508) codes.push_back({256, 9});
    codes.push_back({pixels[i], 9});
  }
  codes.push_back({257, 9});
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::RunLength, Row(8, pixels)), 8, codes);
}

// 2-bit data: 3 bits for the first three codes after a clear, then 4 bits;
// a clear code (at 4 bits) after every 9 codes.
TEST(RLEEncoder, TwoBitDataClearsEveryNineCodes) {
  Bytes pixels(20);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 2);
  std::vector<TCode> codes = {{4, 3}};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i == 9 || i == 18) codes.push_back({4, 4});
    codes.push_back({pixels[i], i % 9 < 3 ? 3 : 4});
  }
  codes.push_back({5, 3});
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::RunLength, Row(2, pixels)), 2, codes);
}

class OnePixel : public testing::TestWithParam<int> {};

TEST_P(OnePixel, EqualsTheLZWOutput) {
  const int bits = GetParam();
  const TImage image = Row(bits, {static_cast<std::uint8_t>((1 << bits) - 1)});
  EXPECT_EQ(encode_testing::Encode(Kind::RunLength, image), encode_testing::Encode(Kind::Lzw, image));
}

INSTANTIATE_TEST_SUITE_P(Bits, OnePixel, testing::Range(1, 9));

TEST(RLEEncoder, IntSqrtIsTheFloorOfTheSquareRoot) {
  for (std::int64_t x = 0; x < 200000; ++x)
    ASSERT_EQ(TRLEEncoder::IntSqrt(x), static_cast<std::int64_t>(std::sqrt(static_cast<double>(x)))) << x;
  for (std::int64_t root : {1000003LL, 46340LL, 3037000499LL}) {
    EXPECT_EQ(TRLEEncoder::IntSqrt(root * root), root);
    EXPECT_EQ(TRLEEncoder::IntSqrt(root * root - 1), root - 1);
  }
}

// Codes of 1, 2, ..., n pixels, then again from 1: how many until the
// pixels reach count.
std::int64_t CodesBySteps(std::int64_t count, std::int64_t n) {
  std::int64_t codes = 0;
  for (std::int64_t covered = 0, next = 1; covered < count; ++codes) {
    covered += next;
    next = next == n ? 1 : next + 1;
  }
  return codes;
}

TEST(RLEEncoder, CodesForRunCountsRunsBuiltUpFromAClearedTable) {
  for (std::int64_t n : {1, 2, 3, 7, 3837})
    for (std::int64_t count = 0; count < 3000; ++count)
      ASSERT_EQ(TRLEEncoder::CodesForRun(count, n), CodesBySteps(count, n)) << count << " " << n;
  for (std::int64_t count : {7363202LL, 7363203LL, 7363204LL, 20000000LL})
    EXPECT_EQ(TRLEEncoder::CodesForRun(count, 3837), CodesBySteps(count, 3837)) << count;
}

}  // namespace
}  // namespace gif

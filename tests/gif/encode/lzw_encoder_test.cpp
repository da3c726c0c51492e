#include "gif/encode/lzw_encoder.h"

#include <gtest/gtest.h>

#include "encode_fixtures.h"

namespace gif {
namespace {

using encode_testing::Bytes;
using encode_testing::Kind;
using encode_testing::TCode;
using encode_testing::TImage;

// Pixels in which no two neighbours ever repeat as a pair: every pixel
// becomes a code of its own and every code adds one table entry. Block b
// steps by 2b + 1 through all 256 values, its last pixel stepping to 0.
Bytes DistinctPairs(std::size_t count) {
  Bytes pixels(count);
  for (std::size_t i = 0; i < count; ++i)
    pixels[i] = static_cast<std::uint8_t>((i % 256) * (2 * (i / 256) + 1));
  return pixels;
}

TEST(LZWEncoder, TwoColoursUseMinimumCodeSizeTwo) {
  // 0: a code; 1: a code (table 6 = 01); 1, 1: found as 7 = 11, written
  // while NextCode is 8, so the end code follows at 4 bits.
  const TImage image{1, 4, 1, false, {0, 1, 1, 1}, 2};
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::Lzw, image), 2,
                                   {{4, 3}, {0, 3}, {1, 3}, {7, 3}, {5, 4}});
}

TEST(LZWEncoder, LongestMatchesBecomeTableCodes) {
  // 5 5 5 5 5 5: 5, then 258 (55), then 259 (555).
  const TImage image{8, 6, 1, false, {5, 5, 5, 5, 5, 5}, 256};
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::Lzw, image), 8,
                                   {{256, 9}, {5, 9}, {258, 9}, {259, 9}, {257, 9}});
}

// Every pixel a code: the pixel emitted while NextCode is 512 is the last
// 9-bit code (index 254), 1024 the last of 10 bits, 2048 the last of 11.
// After 4094 has been assigned (index 3836), the next prefix is written at
// 12 bits, then the clear code at 12 bits, then 9 bits again.
TEST(LZWEncoder, WidthGrowsAfterPowersOfTwoAndClearsAfter4094) {
  const std::size_t count = 3838 + 100;
  const Bytes pixels = DistinctPairs(count);
  struct Segment {
    std::size_t first;
    int width;
  };
  const Segment segments[] = {{0, 9}, {255, 10}, {767, 11}, {1791, 12}, {3838, 9}};
  std::vector<TCode> codes = {{256, 9}};
  std::size_t segment = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (segment + 1 < std::size(segments) && i == segments[segment + 1].first) {
      ++segment;
      if (segments[segment].first == 3838) codes.push_back({256, 12});
    }
    codes.push_back({pixels[i], segments[segment].width});
  }
  codes.push_back({257, 9});
  const TImage image{8, static_cast<std::int32_t>(count), 1, false, pixels, 256};
  encode_testing::ExpectCodeStream(encode_testing::Encode(Kind::Lzw, image), 8, codes);
}

}  // namespace
}  // namespace gif

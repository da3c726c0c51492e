// The encoders' fast walks write exactly what the straightforward
// one-pixel-at-a-time encoders write.
#include <gtest/gtest.h>

#include "encode_fixtures.h"
#include "gif/model/gif_exception.h"
#include "reference_encoders.h"

namespace gif {
namespace {

using encode_testing::Bytes;
using encode_testing::Kind;
using encode_testing::TImage;

// The bytes an encoder wrote and its GIFException message; the message is empty when the encoder
// did not throw.
struct Outcome {
  Bytes written;
  std::string error;
};

// Because it passes a written buffer, the partial output before a failure is compared as well.
template <class Encoder>
Outcome EncodeWith(const TImage& image) {
  Outcome outcome;
  Encoder encoder;
  try {
    encode_testing::Encode(encoder, image, &outcome.written);
  } catch (const GIFException& e) {
    outcome.error = e.Message();
  }
  return outcome;
}

struct Picture {
  const char* name;
  int bits;
  int width;
  int height;
  // Any other maxRun value gives runs of 1 to maxRun pixels.
  std::uint32_t maxRun;    // 1: noise, 0: a noisy diagonal gradient
  int badPixelAt = -1;     // a pixel at the colour limit there
  int colorLimit = 0;      // 0: 2^bits
};

// The bad-pixel cases put the out-of-range pixel near the start, near the end (59000 of 60000) or
// in a 2-bit image.
const Picture kPictures[] = {
    {"Noise8", 8, 311, 217, 1},
    {"Noise4", 4, 300, 200, 1},
    {"Noise2", 2, 300, 200, 1},
    {"Noise1", 1, 300, 200, 1},
    {"Runs8", 8, 640, 480, 60},
    {"LongRuns8", 8, 800, 600, 5000},
    {"Runs2", 2, 333, 444, 20},
    {"Runs216", 8, 256, 256, 30, -1, 216},
    {"Gradient8", 8, 640, 480, 0},
    {"Gradient216", 8, 500, 300, 0, -1, 216},
    {"BadPixelEarly8", 8, 64, 64, 3, 100, 200},
    {"BadPixelLate8", 8, 300, 200, 4, 59000, 200},
    {"BadPixel2", 2, 100, 100, 5, 5003, 3},
};

using Param = std::tuple<Kind, bool, Picture>;

class FastPath : public testing::TestWithParam<Param> {};

TEST_P(FastPath, WritesWhatTheReferenceWrites) {
  const auto& [kind, interlaced, picture] = GetParam();
  const int limit = picture.colorLimit != 0 ? picture.colorLimit : 1 << picture.bits;
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  Bytes pixels;
  if (picture.maxRun == 1) {
    pixels = encode_testing::NoisePixels(count, limit, 5);
  } else if (picture.maxRun > 1) {
    pixels = encode_testing::RunPixels(count, limit, 5, picture.maxRun);
  } else {
    // Diagonal bands 24 pixels wide, with noise of 0 to 2 added and the result taken modulo the
    // limit. For example, row 0, column 48 falls in band 2.
    const Bytes noise = encode_testing::NoisePixels(count, 3, 9);
    pixels.resize(count);
    const auto width = static_cast<std::size_t>(picture.width);
    for (std::size_t i = 0; i < count; ++i)
      pixels[i] = static_cast<std::uint8_t>(((i % width + 2 * (i / width)) / 24 + noise[i]) %
                                            static_cast<std::size_t>(limit));
  }
  // A value equal to the limit is the first one outside the allowed range.
  if (picture.badPixelAt >= 0) pixels[static_cast<std::size_t>(picture.badPixelAt)] = static_cast<std::uint8_t>(limit);
  const TImage image{picture.bits, picture.width, picture.height, interlaced, pixels, limit};

  const Outcome fast = kind == Kind::Lzw ? EncodeWith<TLZWEncoder>(image) : EncodeWith<TRLEEncoder>(image);
  const Outcome reference = kind == Kind::Lzw ? EncodeWith<encode_testing::TReferenceLZWEncoder>(image)
                                              : EncodeWith<encode_testing::TReferenceRLEEncoder>(image);
  EXPECT_EQ(fast.error, reference.error);
  EXPECT_EQ(fast.error.empty(), picture.badPixelAt < 0);
  // EXPECT_TRUE on == reports a mismatch without printing both large buffers.
  ASSERT_EQ(fast.written.size(), reference.written.size());
  EXPECT_TRUE(fast.written == reference.written);
}

// Gives names such as LzwInterlacedNoise8.
std::string CaseName(const testing::TestParamInfo<Param>& info) {
  const auto& [kind, interlaced, picture] = info.param;
  return encode_testing::KindName(kind) + (interlaced ? "Interlaced" : "Progressive") + picture.name;
}

// 2 kinds times 2 walks times 13 pictures makes 52 cases.
INSTANTIATE_TEST_SUITE_P(Pictures, FastPath,
                         testing::Combine(testing::Values(Kind::Lzw, Kind::RunLength),
                                          testing::Bool(), testing::ValuesIn(kPictures)),
                         CaseName);

}  // namespace
}  // namespace gif

// What both encoders share: the pixel walk, the framing of the output and
// the colour limit.
#include "gif/encode/gif_encoder.h"

#include <gtest/gtest.h>

#include "encode_fixtures.h"
#include "gif/encode/lzw_encoder.h"
#include "gif/encode/rle_encoder.h"
#include "gif/model/gif_exception.h"

namespace gif {
namespace {

using encode_testing::Bytes;
using encode_testing::Kind;
using encode_testing::TImage;

// Records the offset of every pixel the walk visits.
class TWalkRecorder : public TGIFEncoder {
 public:
  std::vector<std::ptrdiff_t> visited;

 protected:
  void CompressPixels() override {
    cursor_ = pixels_;
    do visited.push_back(cursor_++ - pixels_);
    while (StepToNextPixel());
  }
};

struct WalkCase {
  int height;
  bool interlaced;
  std::vector<int> rows;  // in the order visited
};

class PixelWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(PixelWalk, VisitsRowsInOrder) {
  const WalkCase& c = GetParam();
  const int width = 3;
  TImage image{8, width, c.height, c.interlaced, Bytes(static_cast<std::size_t>(width * c.height)), 256};
  TWalkRecorder recorder;
  encode_testing::Encode(recorder, image);
  std::vector<std::ptrdiff_t> expected;
  for (int row : c.rows)
    for (int x = 0; x < width; ++x) expected.push_back(row * width + x);
  EXPECT_EQ(recorder.visited, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, PixelWalk,
    testing::Values(WalkCase{1, true, {0}}, WalkCase{2, true, {0, 1}},
                    WalkCase{3, true, {0, 2, 1}}, WalkCase{5, true, {0, 4, 2, 1, 3}},
                    WalkCase{9, true, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
                    WalkCase{17, true, {0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
                    WalkCase{4, false, {0, 1, 2, 3}}),
    [](const auto& info) {
      return (info.param.interlaced ? "Interlaced" : "Progressive") +
             std::to_string(info.param.height);
    });

// The whole image data, byte for byte, for both encoders.
struct FramingCase {
  const char* name;
  TImage image;
  Bytes expected;
};

class Framing : public testing::TestWithParam<std::tuple<Kind, FramingCase>> {};

TEST_P(Framing, WritesExactBytes) {
  const auto& [kind, c] = GetParam();
  EXPECT_EQ(encode_testing::Encode(kind, c.image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncoders, Framing,
    testing::Combine(
        testing::Values(Kind::Lzw, Kind::RunLength),
        testing::Values(
            // Codes 256, 0, 257 at 9 bits in one 4-byte sub-block.
            FramingCase{"OnePixel8Bits", {8, 1, 1, false, {0}, 256}, {8, 4, 0x00, 0x01, 0x04, 0x04, 0}},
            // Codes 4, 1, 5 at 3 bits: minimum code size 2 for 1 bit per pixel.
            FramingCase{"OnePixel1Bit", {1, 1, 1, false, {1}, 2}, {2, 2, 0x4C, 0x01, 0}},
            // No pixels: the end code alone.
            FramingCase{"NoPixelBuffer", {8, 4, 4, false, {}, 256}, {8, 2, 0x01, 0x01, 0}},
            FramingCase{"ZeroWidth", {8, 0, 4, false, {1, 2}, 256}, {8, 2, 0x01, 0x01, 0}},
            FramingCase{"ZeroHeight", {8, 4, 0, true, {1, 2}, 256}, {8, 2, 0x01, 0x01, 0}},
            FramingCase{"NoPixels2Bits", {2, 0, 0, false, {}, 4}, {2, 1, 0x05, 0}},
            FramingCase{"NoPixels4Bits", {4, 0, 0, false, {}, 16}, {4, 1, 0x11, 0}})),
    [](const auto& info) {
      return encode_testing::KindName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// A pixel not below the colour limit: the bytes so far are flushed as the
// last sub-block, then no end code and no terminator.
struct LimitCase {
  const char* name;
  Kind kind;
  TImage image;
  Bytes expected;
};

class ColorLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ColorLimit, FailsAfterFlushingWhatWasProduced) {
  const LimitCase& c = GetParam();
  Bytes written;
  try {
    if (c.kind == Kind::Lzw) {
      TLZWEncoder encoder;
      encode_testing::Encode(encoder, c.image, &written);
    } else {
      TRLEEncoder encoder;
      encode_testing::Encode(encoder, c.image, &written);
    }
    ADD_FAILURE() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), "Color not in color table");
  }
  EXPECT_EQ(written, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncoders, ColorLimit,
    testing::Values(
        // Clear code only: one whole byte.
        LimitCase{"LzwFirstPixel", Kind::Lzw, {8, 1, 1, false, {216}, 216}, {8, 1, 0x00}},
        LimitCase{"RleFirstPixel", Kind::RunLength, {8, 1, 1, false, {216}, 216}, {8, 1, 0x00}},
        // LZW has emitted 256 and 0 (18 bits): two whole bytes.
        LimitCase{"LzwThirdPixel", Kind::Lzw, {8, 3, 1, false, {0, 0, 5}, 5}, {8, 2, 0x00, 0x01}},
        // The run of two 0s is still being gathered: only the clear code.
        LimitCase{"RleThirdPixel", Kind::RunLength, {8, 3, 1, false, {0, 0, 5}, 5}, {8, 1, 0x00}},
        // Runs 1 and 2 emitted (256, 1, 2 = 27 bits): three whole bytes.
        LimitCase{"RleAfterRuns", Kind::RunLength, {8, 4, 1, false, {1, 2, 3, 255}, 255},
                  {8, 3, 0x00, 0x03, 0x08}},
        LimitCase{"Lzw2BitsLastRow", Kind::Lzw, {2, 2, 3, true, {0, 0, 3, 3, 1, 2}, 3},
                  {2, 1, 0x04}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gif

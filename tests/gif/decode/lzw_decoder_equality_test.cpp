// The production decoder on valid data (giflib's, and data whose table fills
// up) and against the plain pixel-at-a-time reference on any data: same
// pixels, warnings, error and stream position, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "gif/decode/lzw_decoder.h"
#include "lzw_test_data.h"
#include "reference_lzw_decoder.h"

namespace gif::decode_testing {
namespace {

// Appended after the image data, so a decoder that reads even one byte past the terminator ends at
// a position other than the data's size, which the valid-data test checks.
constexpr std::uint8_t kNextBlock = 0x2C;

// One corpus entry: the name goes to SCOPED_TRACE, the shape is what the decode target gets, and
// expected is what both decoders must produce from imageData.
struct Encoded {
  std::string name;
  Shape shape;
  Bytes imageData;  // minimum code size to terminator
  Bytes expected;   // the pixels, rows top to bottom
};

// Builds the trace name: bits 4, 17x5, desktop and interlaced give "4 bits 17x5 desktop
// interlaced". FullTableCorpus passes the minimum code size as bits.
std::string Describe(int bits, std::int32_t width, std::int32_t height, bool desktop,
                     bool interlaced) {
  return std::to_string(bits) + " bits " + std::to_string(width) + "x" + std::to_string(height) +
         (desktop ? " desktop" : " noise") + (interlaced ? " interlaced" : "");
}

// giflib's data for pictures of every bit depth, flat and noisy, progressive
// and interlaced, including sizes that end strings mid-row and rows shorter
// than strings; giflib's own decoding is what they must give.
std::vector<Encoded> GiflibCorpus() {
  struct Size {
    std::int32_t width, height;
  };
  constexpr Size kSizes[] = {{1, 1}, {3, 2}, {1, 13}, {17, 5}, {64, 64}, {257, 31}, {300, 200}};
  std::vector<Encoded> corpus;
  // A fixed seed, so each call to ValidCorpus rebuilds the same pictures and a failing entry can
  // be named and rerun.
  std::mt19937 random(7);
  // 8 depths × 7 sizes × noisy or desktop × progressive or interlaced gives 224 entries.
  for (int bits = 1; bits <= 8; ++bits) {
    for (const Size& size : kSizes) {
      for (const bool desktop : {false, true}) {
        for (const bool interlaced : {false, true}) {
          const Picture picture = desktop ? DesktopPicture(size.width, size.height, bits, random)
                                          : NoisePicture(size.width, size.height, bits, random);
          const Bytes file = EncodeWithGiflib(picture, interlaced);
          // The fill is 0, and the expected pixels are giflib's decoding of the file rather than
          // the picture, so the decoders are held to giflib's result.
          corpus.push_back({Describe(bits, size.width, size.height, desktop, interlaced),
                            {size.width, size.height, interlaced, 0},
                            ImageDataOfGiflibFile(file, bits),
                            DecodeWithGiflib(file)});
        }
      }
    }
  }
  return corpus;
}

// Data whose table fills up: entry 4095 defined, then 12-bit codes until a
// clear code or the end; minimum code sizes up to 11.
std::vector<Encoded> FullTableCorpus() {
  std::vector<Encoded> corpus;
  std::mt19937 random(5);
  for (const int minCodeSize : {2, 4, 8, 9, 11}) {
    // Pixel values stay within 8 bits, so with minimum code sizes 9 and 11 every pixel is still a
    // root code below the clear code.
    const int bits = std::min(minCodeSize, 8);
    for (const bool desktop : {false, true}) {
      for (const bool clearWhenFull : {false, true}) {
        const Picture picture = desktop ? DesktopPicture(300, 200, bits, random)
                                        : NoisePicture(300, 200, bits, random);
        // The expected pixels are the picture itself, because EncodeLzw encodes exactly those
        // bytes.
        corpus.push_back({Describe(minCodeSize, 300, 200, desktop, false) +
                              (clearWhenFull ? " clearing" : " full"),
                          {300, 200, false, 0},
                          EncodeLzw(picture.pixels, minCodeSize, clearWhenFull),
                          picture.pixels});
      }
    }
  }
  return corpus;
}

// Flat interlaced pictures: the last rows arrive early, so long strings are
// copied from near the image's end.
std::vector<Encoded> FlatInterlacedCorpus() {
  std::vector<Encoded> corpus;
  for (const std::int32_t height : {9, 17, 33}) {
    const Picture picture{64, height, 8, Bytes(std::size_t{64} * height, 3)};
    const Bytes file = EncodeWithGiflib(picture, true);
    corpus.push_back({"flat 64x" + std::to_string(height) + " interlaced",
                      {64, height, true, 0},
                      ImageDataOfGiflibFile(file, 8),
                      picture.pixels});
  }
  return corpus;
}

// Built anew on each call, with 224 + 3 + 20 entries in that order.
std::vector<Encoded> ValidCorpus() {
  std::vector<Encoded> corpus = GiflibCorpus();
  for (Encoded& encoded : FlatInterlacedCorpus()) corpus.push_back(std::move(encoded));
  for (Encoded& encoded : FullTableCorpus()) corpus.push_back(std::move(encoded));
  return corpus;
}

// Takes the data by value, so the corpus entry keeps its bytes unchanged.
Bytes FollowedByNextBlock(Bytes data) {
  data.push_back(kNextBlock);
  return data;
}

// Runs both decoders on the same bytes, shape and stream kind. The ASSERTs stop at the first
// difference, and callers wrap the call in ASSERT_NO_FATAL_FAILURE so the whole test stops there
// too.
void ExpectSameAsReference(const Bytes& data, const Shape& shape, StreamKind kind) {
  const Outcome fast = RunDecode(DecodeImageData, data, shape, kind);
  const Outcome reference = RunDecode(ReferenceDecodeImageData, data, shape, kind);
  ASSERT_EQ(fast.pixels, reference.pixels);
  ASSERT_EQ(fast.warnings, reference.warnings);
  ASSERT_EQ(fast.error, reference.error);
  ASSERT_EQ(fast.position, reference.position);
  // size counts the real bytes only. Even an oversized stream, which claims 40 more, must not be
  // left standing beyond them.
  ASSERT_LE(fast.position, fast.size);
}

TEST(LzwDecoderOnValidData, GivesTheEncodedPixelsAndStopsAfterTheTerminator) {
  for (const Encoded& encoded : ValidCorpus()) {
    SCOPED_TRACE(encoded.name);
    const Bytes data = FollowedByNextBlock(encoded.imageData);
    // Both decoders must meet the expectation. The position check shows that the appended
    // kNextBlock byte stayed unread.
    for (const DecodeFunction decode : {DecodeImageData, ReferenceDecodeImageData}) {
      const Outcome outcome = RunDecode(decode, data, encoded.shape);
      EXPECT_EQ(outcome.pixels, encoded.expected);
      EXPECT_TRUE(outcome.warnings.empty());
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(outcome.position, static_cast<std::int64_t>(encoded.imageData.size()));
    }
  }
}

TEST(LzwDecoderAgainstReference, DamagedValidDataDecodesTheSame) {
  std::mt19937 random(11);
  for (const Encoded& encoded : ValidCorpus()) {
    SCOPED_TRACE(encoded.name);
    for (int round = 0; round < 3; ++round) {
      // Four damaged copies per round: cut short, with 1 to 4 bits flipped, cut into other
      // sub-blocks, and both of the last two.
      const Bytes variants[] = {Truncated(encoded.imageData, random),
                                BitFlipped(encoded.imageData, random),
                                Reblocked(encoded.imageData, random),
                                BitFlipped(Reblocked(encoded.imageData, random), random)};
      // A shape that asks for fewer or more pixels than encoded.
      Shape other = encoded.shape;
      // Height moves by −3 to +3 and is clamped at 0. Fill 0x5A tells unwritten pixels from
      // written zeros. This shape runs on a memory stream only; the original shape runs on all
      // three kinds.
      other.height = std::max(0, other.height + std::uniform_int_distribution<int>(-3, 3)(random));
      other.fill = 0x5A;
      for (const Bytes& variant : variants) {
        const Bytes data = FollowedByNextBlock(variant);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(data, other, StreamKind::kMemory));
        for (const StreamKind kind : {StreamKind::kMemory, StreamKind::kChunky, StreamKind::kOversized}) {
          ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(data, encoded.shape, kind));
        }
      }
    }
  }
}

TEST(LzwDecoderAgainstReference, RandomCodeStreamsDecodeTheSame) {
  // 3000 seeds, each a reproducible case named in the trace.
  for (unsigned seed = 0; seed < 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Bytes data = FollowedByNextBlock(RandomCodeData(random));
    std::uniform_int_distribution<int> size(0, 40);
    // Width and height run from 0 to 40, so some images have no pixels; interlacing and fill are
    // random. The braced list evaluates its random draws left to right, so each seed gives one
    // shape.
    const Shape shape{size(random), size(random), random() % 2 == 0,
                      static_cast<std::uint8_t>(random())};
    for (const StreamKind kind : {StreamKind::kMemory, StreamKind::kChunky, StreamKind::kOversized}) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(data, shape, kind));
    }
  }
}

// Random bytes get no appended block and may lack a terminator, so decoding often runs into the
// stream's end. The position must still stay within the real bytes.
TEST(LzwDecoderAgainstReference, RandomBytesDecodeTheSameWithinTheStream) {
  for (unsigned seed = 0; seed < 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Bytes data = RandomBytes(random);
    std::uniform_int_distribution<int> size(0, 30);
    const Shape shape{size(random), size(random), random() % 2 == 0, 0};
    for (const StreamKind kind : {StreamKind::kMemory, StreamKind::kChunky, StreamKind::kOversized}) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(data, shape, kind));
    }
  }
}

}  // namespace
}  // namespace gif::decode_testing

/*
 * Test helpers for the image-data encoders. Encode runs an encoder into a memory stream and keeps
 * the output even when encoding throws. WrapInGif puts image data in a minimal GIF89a file, and
 * NoisePixels and RunPixels make repeatable pixels from a seeded mt19937. Checking goes through
 * Unframe, which strips the sub-block framing, then ReadCodesAt, which reads codes at given
 * widths, and ExpectCodeStream chains the two.
 */
#include "encode_fixtures.h"

#include <gtest/gtest.h>

#include <random>

#include "gif/encode/lzw_encoder.h"
#include "gif/encode/rle_encoder.h"
#include "platform/stream.h"

namespace gif::encode_testing {

// TKeep's destructor copies the stream into *written while an exception from EncodeImage unwinds
// the stack, so partial output reaches the caller. An empty pixel vector is passed as a null
// buffer.
Bytes Encode(TGIFEncoder& encoder, const TImage& image, Bytes* written) {
  platform::TMemoryStream stream;
  struct TKeep {
    platform::TMemoryStream& stream;
    Bytes* written;
    ~TKeep() {
      if (written != nullptr) written->assign(stream.Memory(), stream.Memory() + stream.Size());
    }
  } keep{stream, written};
  encoder.EncodeImage(stream, image.bits, image.width, image.height, image.interlaced,
                      image.pixels.empty() ? nullptr : image.pixels.data(), image.colorLimit);
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

std::string KindName(Kind kind) { return kind == Kind::Lzw ? "Lzw" : "RunLength"; }

Bytes Encode(Kind kind, const TImage& image) {
  if (kind == Kind::Lzw) {
    TLZWEncoder encoder;
    return Encode(encoder, image);
  }
  TRLEEncoder encoder;
  return Encode(encoder, image);
}

namespace {

// Writes a 16-bit value low byte first. For example, 300 becomes 0x2C, 0x01.
void PutWord(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

// Bits are raised to at least 1. The screen flags hold the global table bit plus bits-1 in both
// the resolution and the size fields; for example, 8 bits gives 0xF7 and a 256-entry table. The
// table entries are arbitrary colours (i, 255-i, i*7 truncated to a byte), and the descriptor
// places the image at 0,0 with no local table.
Bytes WrapInGif(const TImage& image, const Bytes& imageData) {
  const int bits = std::max(image.bits, 1);
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, image.width);
  PutWord(out, image.height);
  out.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  for (int i = 0; i < (1 << bits); ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(255 - i));
    out.push_back(static_cast<std::uint8_t>(i * 7));
  }
  out.push_back(0x2C);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, image.width);
  PutWord(out, image.height);
  out.push_back(image.interlaced ? 0x40 : 0x00);
  out.insert(out.end(), imageData.begin(), imageData.end());
  out.push_back(0x3B);
  return out;
}

// The same seed always gives the same pixels, each reduced modulo limit.
Bytes NoisePixels(std::size_t count, std::int32_t limit, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(count);
  for (auto& pixel : pixels) pixel = static_cast<std::uint8_t>(random() % static_cast<std::uint32_t>(limit));
  return pixels;
}

// Each run repeats one value for 1 to maxRun pixels, and the last run is cut to the count still
// missing.
Bytes RunPixels(std::size_t count, std::int32_t limit, std::uint32_t seed, std::uint32_t maxRun) {
  std::mt19937 random(seed);
  Bytes pixels;
  pixels.reserve(count);
  while (pixels.size() < count) {
    const auto value = static_cast<std::uint8_t>(random() % static_cast<std::uint32_t>(limit));
    const std::size_t length = std::min<std::size_t>(1 + random() % maxRun, count - pixels.size());
    pixels.insert(pixels.end(), length, value);
  }
  return pixels;
}

// Byte 0 is the code size, followed by length-prefixed sub-blocks up to a zero length. A block
// shorter than 255 bytes must be followed directly by that zero length.
TImageData Unframe(const Bytes& imageData) {
  TImageData result;
  if (imageData.empty()) {
    ADD_FAILURE() << "no image data";
    return result;
  }
  result.minCodeSize = imageData[0];
  std::size_t at = 1;
  for (;;) {
    if (at >= imageData.size()) {
      ADD_FAILURE() << "no block terminator";
      return result;
    }
    const std::size_t length = imageData[at++];
    if (length == 0) break;
    if (at + length > imageData.size()) {
      ADD_FAILURE() << "sub-block past the end";
      return result;
    }
    result.data.insert(result.data.end(), imageData.begin() + static_cast<std::ptrdiff_t>(at),
                       imageData.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    if (length != 255 && at < imageData.size() && imageData[at] != 0)
      ADD_FAILURE() << "a sub-block of " << length << " bytes before the last";
  }
  EXPECT_EQ(at, imageData.size()) << "bytes after the terminator";
  return result;
}

// Bit i of a code comes from bit (bit % 8) of byte bit/8. For example, 0x4C, 0x01 read at widths
// 3, 3, 3 gives 4, 1 and 5, using 9 bits. The data must then be exactly 2 bytes long, and 0x01 >>
// 1 must be 0. Running out of data answers the codes read so far with the padding marked bad.
std::vector<TCode> ReadCodesAt(const Bytes& data, const std::vector<int>& widths,
                               bool* paddingOk) {
  std::vector<TCode> codes;
  std::size_t bit = 0;
  for (int width : widths) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      if (bit / 8 >= data.size()) {
        *paddingOk = false;
        return codes;
      }
      code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    }
    codes.push_back({code, width});
  }
  *paddingOk = (bit + 7) / 8 == data.size() &&
               (bit % 8 == 0 || (data.back() >> (bit % 8)) == 0);
  return codes;
}

// The expected codes' widths drive the reading, and the sizes must match before the codes are
// compared one by one.
void ExpectCodeStream(const Bytes& imageData, int minCodeSize, const std::vector<TCode>& codes) {
  const TImageData unframed = Unframe(imageData);
  EXPECT_EQ(unframed.minCodeSize, minCodeSize);
  std::vector<int> widths;
  for (const TCode& code : codes) widths.push_back(code.width);
  bool paddingOk = false;
  const std::vector<TCode> read = ReadCodesAt(unframed.data, widths, &paddingOk);
  EXPECT_TRUE(paddingOk) << "the stream is not exactly these codes and zero padding";
  ASSERT_EQ(read.size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i)
    ASSERT_EQ(read[i].code, codes[i].code) << "code #" << i << " (width " << codes[i].width << ")";
}

}  // namespace gif::encode_testing

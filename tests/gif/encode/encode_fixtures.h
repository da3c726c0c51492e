// Shared helpers of the image-data encoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gif/encode/gif_encoder.h"

namespace gif::encode_testing {

using Bytes = std::vector<std::uint8_t>;

// What EncodeImage is called with.
struct TImage {
  std::int32_t bits = 8;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool interlaced = false;
  Bytes pixels;  // empty: no pixel buffer at all
  std::int32_t colorLimit = 256;
};

// Runs EncodeImage of the encoder on the image and answers every byte it
// wrote (also when it fails: the exception passes on, the bytes are kept in
// *written when given).
Bytes Encode(TGIFEncoder& encoder, const TImage& image, Bytes* written = nullptr);

enum class Kind { Lzw, RunLength };
std::string KindName(Kind kind);
Bytes Encode(Kind kind, const TImage& image);

// A minimal GIF file around image data: "GIF89a", a screen of the image's
// size with a global table of 2^bits entries, one Image Descriptor (interlace
// flag as given), the image data, the trailer.
Bytes WrapInGif(const TImage& image, const Bytes& imageData);

// Pixels below limit from a fixed seed: independent noise, or runs of
// random values with random lengths from 1 to maxRun.
Bytes NoisePixels(std::size_t count, std::int32_t limit, std::uint32_t seed);
Bytes RunPixels(std::size_t count, std::int32_t limit, std::uint32_t seed, std::uint32_t maxRun);

// The image data taken apart: the minimum code size byte and the data bytes
// of the sub-blocks. Fails the current test when the framing is not: every
// sub-block but the last of 255 bytes, then one terminator, then nothing.
struct TImageData {
  int minCodeSize = -1;
  Bytes data;
};
TImageData Unframe(const Bytes& imageData);

// One code and the width it must be written at.
struct TCode {
  int code;
  int width;
  bool operator==(const TCode&) const = default;
};

// Reads the codes of data at the given widths, least significant bit first.
// Answers what was read; the caller compares with what it expected. The
// bits after the last code must be zero and fit in the last byte.
std::vector<TCode> ReadCodesAt(const Bytes& data, const std::vector<int>& widths,
                               bool* paddingOk);

// Expects the image data to be exactly these codes (with minimum code size
// minCodeSize), framed in sub-blocks and terminated.
void ExpectCodeStream(const Bytes& imageData, int minCodeSize, const std::vector<TCode>& codes);

}  // namespace gif::encode_testing

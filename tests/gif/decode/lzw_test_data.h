// Test data for the LZW decoder: code streams written by hand, image data
// encoded by giflib, damaged copies of both, and a runner that records
// everything a decode leaves behind.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gif/decode/lzw_decoder.h"
#include "platform/stream.h"

namespace gif::decode_testing {

using Bytes = std::vector<std::uint8_t>;
using DecodeFunction = void (*)(platform::TStream&, const DecodeTarget&,
                                const DecoderWarningSink&);

struct Shape {
  std::int32_t width;
  std::int32_t height;
  bool interlaced = false;
  std::uint8_t fill = 0;
};

// How the stream hands out its bytes.
enum class StreamKind {
  kMemory,     // a TMemoryStream
  kChunky,     // a stream that gives at most 3 bytes per read
  kOversized,  // a stream that says it holds 40 bytes more than it gives
};

// Everything a decode leaves behind.
struct Outcome {
  Bytes pixels;
  std::vector<std::string> warnings;
  std::string error;       // the GIFException's message, or empty
  std::int64_t position;   // the stream's position afterwards
  std::int64_t size;       // the stream's real size
  bool operator==(const Outcome&) const = default;
};

// Runs decode on a stream that holds data, for an image of the shape whose
// pixels start at the fill value.
Outcome RunDecode(DecodeFunction decode, const Bytes& data, const Shape& shape,
                  StreamKind kind = StreamKind::kMemory);

// Codes packed least significant bit first, the width of each one following
// the decoder's table growth: every data code after the first one that
// follows a clear code defines an entry while there is room.
class CodeStream {
 public:
  explicit CodeStream(int minCodeSize);
  CodeStream& Add(int code);
  CodeStream& Add(std::initializer_list<int> codes);
  // A code of an explicit width, with no effect on the table's count.
  CodeStream& AddRaw(int code, int width);
  int Clear() const { return clear_; }
  int End() const { return clear_ + 1; }
  int NextFree() const { return nextFree_; }
  int Width() const { return width_; }
  // The packed bytes, the last one padded with zero bits.
  Bytes Packed() const;

 private:
  int clear_;
  int minCodeSize_;
  int width_;
  int limit_;
  int nextFree_;
  bool firstAfterClear_ = true;
  Bytes bytes_;
  int bitCount_ = 0;
};

// Image data: the minimum code size byte, the packed codes in sub-blocks of
// blockSize bytes (the last one shorter), then the terminator if wanted.
Bytes ImageData(int minCodeSize, const Bytes& packed, int blockSize = 255,
                bool terminator = true);

// A picture of width × height indices below 2^bits.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  int bits;
  Bytes pixels;
};
// Random indices.
Picture NoisePicture(std::int32_t width, std::int32_t height, int bits, std::mt19937& random);
// Flat areas, stripes, gradients and small glyph-like patterns.
Picture DesktopPicture(std::int32_t width, std::int32_t height, int bits, std::mt19937& random);

// A whole GIF file written by giflib (global table of 2^bits entries, one
// image, EGifPutLine with the rows in file order).
Bytes EncodeWithGiflib(const Picture& picture, bool interlaced);
// The image data (minimum code size byte to terminator) of such a file.
Bytes ImageDataOfGiflibFile(const Bytes& file, int bits);
// giflib's own decoding (DGifSlurp) of such a file, rows top to bottom.
Bytes DecodeWithGiflib(const Bytes& file);

// Image data written by a plain LZW encoder that, unlike giflib, lets the
// table fill up: once entry 4095 is defined it goes on with 12-bit codes and
// no new entries, and only clears when clearWhenFull is set.
Bytes EncodeLzw(const Bytes& pixels, int minCodeSize, bool clearWhenFull);

// Damaged copies of image data.
Bytes Truncated(const Bytes& data, std::mt19937& random);
Bytes BitFlipped(const Bytes& data, std::mt19937& random);
// The same code bytes in sub-blocks of random sizes (1 and 2 included).
Bytes Reblocked(const Bytes& data, std::mt19937& random);
// Random codes biased towards the interesting ones: clear and end codes,
// NextFree and codes beyond it, codes below the clear code.
Bytes RandomCodeData(std::mt19937& random);
Bytes RandomBytes(std::mt19937& random);

}  // namespace gif::decode_testing

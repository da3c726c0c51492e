// The GIF LZW decoder: reads one image's data (minimum code size byte, data
// sub-blocks, terminator) into a frame's pixel buffer.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/stream.h"

namespace gif {

// Receives the decoder's warnings (the frame forwards them to its image).
using DecoderWarningSink = std::function<void(const char* message)>;

struct DecodeTarget {
  std::uint8_t* pixels;  // width × height bytes, rows top to bottom, already
                         // filled by the caller with the fill value
  std::int32_t width;    // 0 to 65535, as in any GIF
  std::int32_t height;   // 0 to 65535
  bool interlaced;
};

// Reads one image's data from the stream: the minimum code size byte, the data
// sub-blocks and the terminator. Pixels the data does not supply keep their
// fill value.
//
// Missing or damaged data is tolerated: a stream that ends, code bits that run
// out or an early end code leave the rest of the pixels alone. Warnings go to
// warn; "Circular decoder table entry" and "Premature end of data" (a stream
// that delivers fewer bytes than it says it holds) raise GIFException.
//
// Whenever the data is read without an error, the stream is left just after
// the image data's terminator, or at its end when the data is cut off, so the
// next block can be read:
// - a minimum code size above 11 cannot be decoded (its clear code would lie
//   beyond the 4096-entry table): the pixels keep their fill value, the warning
//   "Unsupported LZW minimum code size" is issued and the sub-blocks are
//   skipped;
// - after an end code that arrives before the last pixel, no further code is
//   requested;
// - surplus codes after the last pixel (and the one request that follows it)
//   are skipped with the rest of the sub-blocks.
void DecodeImageData(platform::TStream& stream, const DecodeTarget& target,
                     const DecoderWarningSink& warn);

}  // namespace gif

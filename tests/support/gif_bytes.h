// GIF files byte by byte, block by block, for the reader's tests.
#pragma once

#include <cstdint>
#include <string>

#include "support/gif_builders.h"

namespace testing_support {

// "GIF89a", the Logical Screen Descriptor, and a global table of 2^bits
// entries (none for 0) whose entry i is (i, 2i, 3i) modulo 256.
Bytes ScreenBytes(int width, int height, int globalBits);

// An image block: the Image Descriptor (with the flags given; a local table
// of 2^localBits entries when localBits > 0, which sets the table bits of the
// flags), then the pixels as LZW data of minimum code size max(2, bits),
// written in the order given: with the interlace flag set, the rows given are
// the rows in the order of the data.
Bytes ImageBlockBytes(int left, int top, int width, int height, std::uint8_t flags,
                      const Bytes& pixels, int bits, int localBits = 0);

// Extension blocks.
Bytes CommentBytes(const std::string& text);
Bytes ControlBytes(int disposal, int delay, int transparentIndex /* -1: flag clear */);

inline const Bytes kTrailerByte = {0x3B};

}  // namespace testing_support

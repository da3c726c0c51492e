// How a frame's pixel data is encoded when written.
#pragma once

#include <cstdint>

namespace gif {

// Any value other than RunLength is written as Lzw.
enum DataEncoding : std::uint8_t { Lzw = 0, RunLength = 1 };

}  // namespace gif

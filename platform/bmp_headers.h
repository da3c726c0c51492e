// The fixed headers of a BMP image, appended to a byte string: the 14-byte
// file header and the 40-byte info header (no resolution, all colours
// important).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/little_endian.h"

namespace platform {

inline constexpr std::uint32_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;

inline void AppendBmpFileHeader(std::vector<std::uint8_t>& out, std::uint32_t fileSize,
                                std::uint32_t offBits) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, offBits);
}

inline void AppendBmpInfoHeader(std::vector<std::uint8_t>& out, std::int32_t width,
                                std::int32_t height, std::uint32_t bits,
                                std::uint32_t compression, std::uint32_t imageSize,
                                std::uint32_t colorsUsed) {
  Put32(out, kBmpInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, colorsUsed);
  Put32(out, 0);
}

}  // namespace platform

// A plain, pixel-at-a-time LZW decoder (ReadCode, DecodeNext, NextPixel over
// one state record with 32-bit tables and a pixel stack), kept as the
// yardstick that the production decoder must match in pixels, warnings,
// errors and stream position. Same interface as DecodeImageData.
#pragma once

#include "gif/decode/lzw_decoder.h"

namespace gif::decode_testing {

void ReferenceDecodeImageData(platform::TStream& stream, const DecodeTarget& target,
                              const DecoderWarningSink& warn);

}  // namespace gif::decode_testing

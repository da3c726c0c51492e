// The bit source of the LZW decoder: variable-width codes, least significant
// bit first, read from the image data's sub-blocks one sub-block at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "gif/decode/lzw_decoder.h"
#include "platform/stream.h"

namespace gif::lzw {

// Values the code requests answer besides codes.
inline constexpr int kBitsRanOut = -1;  // no further code can be had
inline constexpr int kEndOfData = -2;   // the end code was read
inline constexpr int kReadFailed = -3;  // the stream delivered fewer bytes than it holds

// Reads the data sub-blocks that follow until the terminator (included) or the
// end of the stream, whichever comes first. Never moves past the stream's end.
void SkipSubBlocks(platform::TStream& stream);

// CodeBytes holds the last two bytes of the previous sub-block followed by the
// current sub-block; BitPos indexes its bits. A code that is not wholly inside
// the held bits (equality included) makes the reader fetch the next sub-block
// first, carrying the last two held bytes to the front so the bits left keep
// their place. Once the terminator has been read, such a code is not
// delivered. A fetch takes exactly one sub-block; when that sub-block is
// shorter than the code still needs (1 byte, or the terminator), the code's
// last bits come from whatever the buffer still holds beyond it, and BitPos
// ends beyond BitLimit. CodeBytes starts zeroed.
//
// A run of 1-byte sub-blocks brings 8 bits per fetch while codes of 9 to 12
// bits take more, so BitPos can drift past the held bytes: bits beyond them
// read as 0, and BitPos is held in 64 bits so that no stream can overflow it.
class CodeReader {
 public:
  CodeReader(platform::TStream& stream, const DecoderWarningSink& warn, int clearCode);
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;

  // The next code of width bits (1 to 12), or kBitsRanOut, or kReadFailed.
  // The very first request answers the clear code without reading anything,
  // so that the table is set up before the first real code.
  int ReadCode(int width) {
    if (BitPos + width < BitLimit) [[likely]] {
      const int code = Extract(CodeBytes, BitPos, (1 << width) - 1);
      BitPos += width;
      return code;
    }
    return ReadCodeAtBlockEnd(width);
  }

  // The slow half of ReadCode, for a code that is not wholly inside the held
  // bits: the start, a sub-block fetch, the data's end.
  int ReadCodeAtBlockEnd(int width);

  // The bits at bit index pos of bytes under mask (2^width - 1); bytes must
  // hold 4 bytes from pos / 8 on.
  static int Extract(const std::uint8_t* bytes, std::int64_t pos, int mask) {
    std::uint32_t word;
    std::memcpy(&word, bytes + (pos >> 3), sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return static_cast<int>((word >> (pos & 7)) & static_cast<std::uint32_t>(mask));
  }

  // Skips what is left of the data sub-blocks, terminator included (nothing
  // once the terminator has been read).
  void SkipRest();

  // The held bytes and the bit window over them, for a decoding loop that
  // keeps BitPos and BitLimit in registers and calls ReadCodeAtBlockEnd
  // (after SetBitPos) when a code is not wholly inside.
  const std::uint8_t* Bytes() const { return CodeBytes; }
  std::int64_t BitPosition() const { return BitPos; }
  std::int64_t BitLimitValue() const { return BitLimit; }
  void SetBitPos(std::int64_t bitPos) { BitPos = bitPos; }

 private:
  // 258 bytes as the data needs them, and room for a 4-byte read at any
  // index below 258.
  static constexpr int kHeldBytes = 258;

  platform::TStream& stream_;
  const DecoderWarningSink& warn_;
  const int clearCode_;
  std::int64_t bytesLeft_;  // what the stream says it still holds
  std::uint8_t CodeBytes[kHeldBytes + 6] = {};
  int BytesHeld = 2;
  std::int64_t BitPos = 0;
  std::int64_t BitLimit = 0;
  bool TerminatorSeen = false;
  bool StartPending = true;
};

}  // namespace gif::lzw

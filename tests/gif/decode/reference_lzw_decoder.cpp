/*
 * Decodes GIF image data one pixel at a time and serves as the yardstick for the production
 * decoder. ReferenceDecodeImageData reads the minimum code size and sets up a Reference record.
 * ReadPixels then pulls each pixel through NextPixel, which pops the pixel stack or calls
 * DecodeNext. DecodeNext reads one code with ReadCode and walks the prefix and suffix tables.
 * ReadCode loads one sub-block at a time behind two bytes carried over from the previous one.
 * After the pixels, one more NextPixel call lets a following end code or error take effect, and
 * leftover sub-blocks are skipped.
 */
#include "reference_lzw_decoder.h"

#include <cstdint>
#include <memory>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"

namespace gif::decode_testing {

namespace {

// Skips sub-blocks until a zero length byte or a failed length read. A short read inside a block
// ends that block, and the loop then reads the next byte as a length.
void SkipRestOfData(platform::TStream& stream) {
  std::uint8_t skipped[255];
  std::uint8_t length = 0;
  while (stream.Read(&length, 1) == 1 && length != 0) {
    std::int64_t left = length;
    while (left > 0) {
      const std::int64_t got = stream.Read(skipped, left);
      if (got <= 0) break;
      left -= got;
    }
  }
}

// The whole decoder state, about 64 KiB of tables, which the caller allocates with make_unique.
struct Reference {
  Reference(platform::TStream& s, const DecoderWarningSink& w) : stream(s), warn(w) {}

  platform::TStream& stream;
  const DecoderWarningSink& warn;
  std::int32_t MinCodeSize = 0;
  std::int32_t ClearCode = 0;
  std::int32_t EndCode = 0;
  std::int32_t CodeWidth = 0;
  std::int32_t WidthLimit = 0;
  std::int32_t NextFree = 0;
  std::int32_t FirstPixel = 0;
  std::int32_t PreviousCode = 0;
  // Entry n stands for the string of entry PrefixOf[n] followed by pixel SuffixOf[n]. A clear code
  // sets each root code's suffix to the code itself.
  std::int32_t PrefixOf[4096] = {};
  std::int32_t SuffixOf[4096] = {};
  std::int32_t PixelStack[8192] = {};
  std::int32_t StackTop = 0;
  std::uint8_t CodeBytes[258] = {};
  // Starts at 2 so that the first refill copies bytes 0 and 1 onto themselves. Codes then start at
  // bit 16, after the two carried bytes.
  std::int32_t BytesHeld = 2;
  std::int64_t BitPos = 0;  // 64 bits: see ReadCode
  std::int64_t BitLimit = 0;
  bool TerminatorSeen = false;
  bool StartPending = true;
  bool EndCodeMet = false;

  std::int32_t ReadCode(std::int32_t width) {
    if (StartPending) {
      StartPending = false;
      return ClearCode;
    }
    // Refills when the code would reach the last held bit. Example: BitLimit 56 (5 data bytes plus
    // 2), BitPos 50, width 9 gives 59 ≥ 56. The new BitPos is 50 − 56 + 16 = 10, which is bit 2 of
    // the old last byte, now byte 1.
    if (BitPos + width >= BitLimit) {
      if (TerminatorSeen) {
        // Bits left over after the terminator are not read. The underrun warning is given only
        // when no bit at all remains.
        if (BitPos >= BitLimit) warn(messages::kBitBufferUnderRun);
        return -1;
      }
      CodeBytes[0] = CodeBytes[BytesHeld - 2];
      CodeBytes[1] = CodeBytes[BytesHeld - 1];
      std::uint8_t length = 0;
      if (stream.Read(&length, 1) != 1) return -1;
      std::int64_t count = length;
      if (count == 0) {
        TerminatorSeen = true;
      } else {
        // A sub-block longer than the rest of the stream gives a warning, and only the bytes that
        // are there are read.
        const std::int64_t left = stream.Size() - stream.Position();
        if (left < count) {
          warn(messages::kPrematureEnd);
          count = left > 0 ? left : 0;
        }
        ReadExact(stream, CodeBytes + 2, count);
      }
      BytesHeld = static_cast<std::int32_t>(count) + 2;
      BitPos = BitPos - BitLimit + 16;
      BitLimit = 8 * BytesHeld;
    }
    // 1-byte sub-blocks and codes over 8 bits let BitPos drift beyond the
    // held bytes; bits there read as 0.
    std::uint32_t value = 0;
    // Gathers bytes BitPos/8 through (BitPos+width)/8. Example: BitPos 10, width 9 joins bytes 1
    // and 2, shifts right by 2 and masks with 0x1FF.
    for (std::int64_t i = BitPos / 8, shift = 0; i <= (BitPos + width) / 8; ++i, shift += 8) {
      if (i < 258) value |= std::uint32_t{CodeBytes[i]} << shift;
    }
    value = (value >> (BitPos % 8)) & ((1u << width) - 1);
    BitPos += width;
    return static_cast<std::int32_t>(value);
  }

  void Push(std::int32_t value) {
    // Cycles longer than one entry end here, once 8192 pixels are pending.
    if (StackTop == 8192) RaiseGifError(messages::kCircularTableEntry);
    PixelStack[StackTop++] = value;
  }

  std::int32_t DecodeNext() {
    std::int32_t code = ReadCode(CodeWidth);
    if (code < 0) return code;
    // The code after one or more clears is returned as a pixel as it stands and defines no entry.
    // Running out of codes there returns -1 through the same path.
    if (code == ClearCode) {
      for (std::int32_t i = 0; i < ClearCode; ++i) {
        SuffixOf[i] = i;
        PrefixOf[i] = 0;
      }
      for (std::int32_t i = ClearCode; i <= 4095; ++i) PrefixOf[i] = SuffixOf[i] = 0;
      CodeWidth = MinCodeSize + 1;
      WidthLimit = 2 * ClearCode;
      NextFree = ClearCode + 2;
      StackTop = 0;
      do {
        code = ReadCode(CodeWidth);
      } while (code == ClearCode);
      // The end code is not a pixel, even as the first code.
      if (code != EndCode) {
        FirstPixel = PreviousCode = code;
        return code;
      }
    }
    if (code == EndCode) {
      if (!TerminatorSeen) SkipRestOfData(stream);
      EndCodeMet = true;
      return -2;
    }
    const std::int32_t incoming = code;
    // The code is not yet defined: its string is the previous string plus that string's first
    // pixel, so that pixel goes at the bottom of the stack.
    if (code >= NextFree) {
      Push(FirstPixel);
      code = PreviousCode;
    }
    while (code >= ClearCode) {
      Push(SuffixOf[code]);
      if (PrefixOf[code] == code) RaiseGifError(messages::kCircularTableEntry);
      code = PrefixOf[code];
    }
    FirstPixel = SuffixOf[code];
    Push(FirstPixel);
    // Adds at most up to entry 4095, and after that the width stays at 12. Example: with minimum
    // size 2, NextFree starts at 6 with width 3, and reaching 8 makes it width 4 with limit 16.
    if (NextFree <= 4095) {
      PrefixOf[NextFree] = PreviousCode;
      SuffixOf[NextFree] = FirstPixel;
      NextFree += 1;
      if (NextFree >= WidthLimit && WidthLimit <= 4095) {
        WidthLimit *= 2;
        CodeWidth += 1;
      }
    }
    // Keeps the code as read, not the previous code that stood in for it in the undefined case.
    PreviousCode = incoming;
    // The top of the stack is the string's first pixel, because suffixes were pushed from last to
    // first.
    return PixelStack[--StackTop];
  }

  std::int32_t NextPixel() {
    if (StackTop > 0) return PixelStack[--StackTop];
    // Once the end code has been met, no further code is requested.
    if (EndCodeMet) return -2;
    return DecodeNext();
  }

  // Steps 4 and 5: the pixels in row order.
  void ReadPixels(const DecodeTarget& target) {
    const std::int64_t width = target.width;
    // Rows go in pass order 0, 8, 16…, then 4, 12…, then 2, 6…, then 1, 3…. Pass 0 keeps step 8
    // and restarts at 4. For height 3 the loop yields rows 0, 2, 1.
    if (target.interlaced) {
      std::int32_t row = 0;
      std::int32_t step = 8;
      std::int32_t pass = 0;
      for (std::int32_t n = 0; n < target.height; ++n) {
        std::uint8_t* line = target.pixels + row * width;
        for (std::int64_t x = 0; x < width; ++x) {
          const std::int32_t pixel = NextPixel();
          // A negative pixel (codes ran out or end code met) stops the image, and unwritten pixels
          // keep their earlier values.
          if (pixel < 0) return;
          line[x] = static_cast<std::uint8_t>(pixel);
        }
        row += step;
        while (row >= target.height && n + 1 < target.height) {
          if (pass > 0) step /= 2;
          ++pass;
          row = step / 2;
        }
      }
    } else {
      const std::int64_t count = width * target.height;
      for (std::int64_t i = 0; i < count; ++i) {
        const std::int32_t pixel = NextPixel();
        if (pixel < 0) return;
        target.pixels[i] = static_cast<std::uint8_t>(pixel);
      }
    }
  }
};

}  // namespace

void ReferenceDecodeImageData(platform::TStream& stream, const DecodeTarget& target,
                              const DecoderWarningSink& warn) {
  std::uint8_t minCodeSize = 0;
  if (stream.Read(&minCodeSize, 1) != 1) return;
  // ClearCode 2^12 or more would leave no room for the 4096-entry table.
  if (minCodeSize > 11) {
    warn(messages::kMinCodeSizeTooLarge);
    SkipRestOfData(stream);
    return;
  }
  auto state = std::make_unique<Reference>(stream, warn);
  state->MinCodeSize = minCodeSize;
  state->ClearCode = 1 << minCodeSize;
  state->EndCode = state->ClearCode + 1;
  state->CodeWidth = minCodeSize + 1;
  state->WidthLimit = 2 * state->ClearCode;
  state->NextFree = state->ClearCode + 2;
  try {
    state->ReadPixels(target);
  } catch (const GIFException&) {
    // If this call throws a GIFException of its own, that exception leaves instead of the rethrown
    // one.
    state->NextPixel();  // its own error, if any, replaces this one
    throw;
  }
  // If the stack is empty, this decodes the next code, so an end code right after the last pixel
  // is met and the sub-blocks after it are skipped.
  state->NextPixel();
  // Leaves the stream after the terminator when decoding stopped without meeting one.
  if (!state->EndCodeMet && !state->TerminatorSeen) SkipRestOfData(stream);
}

}  // namespace gif::decode_testing

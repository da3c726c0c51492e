// Small stream and arithmetic helpers that the whole component shares.
#pragma once

#include <cstdint>

#include "platform/stream.h"
#include "platform/string_list.h"
#include "platform/system_error.h"

namespace gif {

// Bytes of a row of width pixels at bits per pixel, padded to a multiple of
// alignment bits (a power of two); 32-bit arithmetic.
std::int32_t AlignedRowBytes(std::int32_t width, std::int32_t bitsPerPixel,
                             std::int32_t alignment);

// The bits an index into a table of count entries needs: 0 for 0, else the
// smallest b of at least 1 with 2^b >= count.
std::int32_t BitsForColorCount(std::int32_t count);

// One byte with the stream's plain Write; the result is not looked at.
void PutByte(platform::TStream& stream, std::uint8_t value);
// One byte with the stream's plain Read; an exhausted stream gives 0.
std::uint8_t GetByte(platform::TStream& stream);
// Exactly count bytes, else GIFException "Premature end of data".
void ReadExact(platform::TStream& stream, void* buffer, std::int64_t count);

// Moves count bytes forward, but never beyond the end of the stream: a block
// that announces more bytes than the stream holds ends where the stream does.
void SkipBytes(platform::TStream& stream, std::int64_t count);

// The lines as data sub-blocks of at most 255 bytes each (an empty line
// writes nothing), then the terminator 0.
void WriteTextBlocks(platform::TStream& stream, const platform::TStringList& lines);
// Each sub-block becomes one line, cut at its first zero byte; the chain ends
// at a zero length byte or at the end of the stream.
void ReadTextBlocks(platform::TStream& stream, platform::TStringList& lines);

// Raises EOutOfResources with the text of the system's last error, or
// "Plus de ressources système" when there is none.
[[noreturn]] void RaiseLastSystemError();

// The value itself when it is not 0 (or null); otherwise the last system
// error is raised.
template <class T>
T CheckHandle(T value) {
  if (!value) RaiseLastSystemError();
  return value;
}

}  // namespace gif

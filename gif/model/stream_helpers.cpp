/*
 * Implements the shared helpers: single-byte reads and writes, exact reads that raise a GIF error,
 * skips bounded by the stream's end, text lines written and read as GIF data sub-block chains, and
 * the raising of the last system error as EOutOfResources.
 */
#include "gif/model/stream_helpers.h"

#include <algorithm>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "platform/messages.h"

namespace gif {

std::int32_t AlignedRowBytes(std::int32_t width, std::int32_t bitsPerPixel,
                             std::int32_t alignment) {
  const auto bits = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel);
  const auto align = static_cast<std::uint32_t>(alignment);
  // Rounds up by adding alignment minus 1 and masking: 10 pixels at 4 bits with 32-bit alignment
  // are 40 bits, rounded to 64, giving 8 bytes.
  return static_cast<std::int32_t>(((bits + align - 1) & ~(align - 1)) / 8);
}

std::int32_t BitsForColorCount(std::int32_t count) {
  if (count <= 0) return 0;
  std::int32_t bits = 1;
  while ((std::int64_t{1} << bits) < count) ++bits;
  return bits;
}

void PutByte(platform::TStream& stream, std::uint8_t value) { stream.Write(&value, 1); }

std::uint8_t GetByte(platform::TStream& stream) {
  std::uint8_t value = 0;
  stream.Read(&value, 1);
  return value;
}

void ReadExact(platform::TStream& stream, void* buffer, std::int64_t count) {
  if (stream.Read(buffer, count) < count) RaiseGifError(messages::kPrematureEnd);
}

void SkipBytes(platform::TStream& stream, std::int64_t count) {
  const std::int64_t position = stream.Position();
  // A position past the end counts as 0 bytes left, and a negative count is clamped to 0, so the
  // seek never goes backwards.
  const std::int64_t left = std::max<std::int64_t>(stream.Size() - position, 0);
  stream.Seek(std::clamp<std::int64_t>(count, 0, left), platform::soCurrent);
}

void WriteTextBlocks(platform::TStream& stream, const platform::TStringList& lines) {
  for (const std::string& line : lines) {
    std::size_t offset = 0;
    while (offset < line.size()) {
      // A 600-byte line becomes blocks of 255, 255 and 90 bytes.
      const auto chunk = static_cast<std::uint8_t>(std::min<std::size_t>(line.size() - offset, 255));
      PutByte(stream, chunk);
      stream.Write(line.data() + offset, chunk);
      offset += chunk;
    }
  }
  PutByte(stream, 0);
}

void ReadTextBlocks(platform::TStream& stream, platform::TStringList& lines) {
  lines.Clear();
  std::uint8_t length = 0;
  // An empty stream leaves an empty list without error.
  if (stream.Read(&length, 1) != 1) return;
  char block[255];
  while (length != 0) {
    ReadExact(stream, block, length);
    // Bytes after the first zero in a block are dropped.
    const char* end = std::find(block, block + length, '\0');
    lines.Add(std::string(static_cast<const char*>(block), end));
    // A chain cut off after a whole block ends quietly; only a block shorter than its length byte
    // raises.
    if (stream.Read(&length, 1) != 1) return;
  }
}

// Kept out of line so that the return address taken below lies in the caller, which becomes the
// reported place of the exception.
[[gnu::noinline]] void RaiseLastSystemError() {
  const std::uint32_t code = platform::GetLastError();
  // A code of 0, or a code without text, falls back to the platform's out-of-resources message.
  std::string text = code != 0 ? platform::SysErrorMessage(code) : std::string();
  if (text.empty()) text = platform::messages::kOutOfResources;
  platform::RaiseAt<platform::EOutOfResources>(__builtin_return_address(0), text);
}

}  // namespace gif

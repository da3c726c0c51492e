/*
 * Size saves the position, seeks to the end to learn the size and seeks back. ReadBuffer and
 * WriteBuffer turn a short transfer into an exception. CopyFrom moves data in 64 KiB chunks
 * through those two calls, so a short source raises instead of copying less.
 */
#include "platform/stream.h"

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"

namespace platform {

void TStream::SetSize(std::int64_t) {}

std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) RaiseReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) RaiseWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 rewinds the source and copies all of it; an empty source then allocates nothing
  // and answers 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(count, kChunk)));
  const std::int64_t total = count;
  while (count > 0) {
    const std::int64_t n = std::min(count, kChunk);
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    count -= n;
  }
  return total;
}

}  // namespace platform

/*
 * Keeps a growable in-memory stream in one malloc block, tracked by a size, a capacity and a
 * position. Writes grow the block through Reserve and fill any gap left by seeking past the end
 * with zeros. Reads stop at the size, and Seek accepts any position, even one past the end or
 * below zero. Loading and saving copy the whole contents to or from another stream or a file.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/safe_save.h"
#include "platform/stream.h"

namespace platform {

TMemoryStream::~TMemoryStream() { std::free(memory_); }

void TMemoryStream::Reserve(std::int64_t capacity) {
  if (capacity <= capacity_) return;
  // Grow by half again at least, so that many small writes stay linear.
  const std::int64_t grown = std::max(capacity, capacity_ + capacity_ / 2);
  void* memory = std::realloc(memory_, static_cast<std::size_t>(grown));
  if (memory == nullptr) {
    // If the larger realloc fails, the old block is still valid, so the exact amount is tried
    // before raising.
    memory = std::realloc(memory_, static_cast<std::size_t>(capacity));
    if (memory == nullptr) RaiseOutOfMemory();
    capacity_ = capacity;
  } else {
    capacity_ = grown;
  }
  memory_ = static_cast<std::uint8_t*>(memory);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // A position at or past the end reads nothing and returns 0.
  if (count <= 0 || position_ >= size_) return 0;
  const std::int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, memory_ + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  // A negative position, which Seek allows, writes nothing and returns 0.
  if (count <= 0 || position_ < 0) return 0;
  const std::int64_t end = position_ + count;
  if (end > size_) {
    Reserve(end);
    // Bytes between the old end and a position set beyond it read as zero.
    if (position_ > size_)
      std::memset(memory_ + size_, 0, static_cast<std::size_t>(position_ - size_));
    size_ = end;
  }
  std::memcpy(memory_ + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    // No bounds are checked here; Read and Write deal with out-of-range positions.
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = size_ + offset; break;
  }
  return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0) newSize = 0;
  Reserve(newSize);
  size_ = newSize;
  // After shrinking, the position is pulled back to the new end.
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  std::free(memory_);
  memory_ = nullptr;
  size_ = capacity_ = position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // Always loads the source's whole contents from its start, whatever its position was; afterwards
  // this stream's position is 0.
  source.SetPosition(0);
  const std::int64_t count = source.Size();
  SetSize(count);
  if (count != 0) source.ReadBuffer(memory_, count);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target) {
  if (size_ != 0) target.WriteBuffer(memory_, size_);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  SaveFileSafely(fileName, [this](TStream& file) { SaveToStream(file); });
}

}  // namespace platform

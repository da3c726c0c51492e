// Write-only streams that cut their data into GIF data sub-blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/little_endian.h"
#include "platform/stream.h"

namespace gif {

// The shared state of a sub-block stream: the target and one block being
// filled. Byte 0 of the block receives the length when the block is flushed;
// bytes 1 to 255 hold data. Reading, seeking (and so asking for the position
// or size) and this base's Write raise "Invalid stream operation".
class TGIFStream : public platform::TStream {
 public:
  explicit TGIFStream(platform::TStream& targetStream) : targetStream_(targetStream) {}
  TGIFStream(const TGIFStream&) = delete;
  TGIFStream& operator=(const TGIFStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, platform::TSeekOrigin origin) override;

  std::int32_t BlockFill() const { return blockFill_; }

 protected:
  static constexpr std::int32_t kBlockSize = 256;

  platform::TStream& targetStream_;            // not owned
  std::uint8_t blockBuffer_[kBlockSize] = {};  // [0] length, [1..255] data
  std::int32_t blockFill_ = 1;                 // next free byte; 1 = empty, 256 = full
};

// Cuts whatever is written into sub-blocks of 255 data bytes, each passed on
// to the target in one write as soon as it is full; the last, partial
// sub-block goes out on FlushBlock or when the writer is destroyed. The block
// terminator is not the writer's business.
class TGIFWriter : public TGIFStream {
 public:
  explicit TGIFWriter(platform::TStream& targetStream);
  // Flushes the pending sub-block, if anything was written since the last
  // flush. A destructor cannot report a write error: an owner that must
  // know flushes with FlushBlock while HasPending before letting the writer
  // go, and leaves the destructor the flush on the way out of a failure.
  ~TGIFWriter() override;

  std::int64_t Write(const void* buffer, std::int64_t count) override;

  // Write of one byte.
  void PutByte(std::uint8_t value) {
    hasPending_ = true;
    blockBuffer_[blockFill_++] = value;
    if (blockFill_ == kBlockSize) FlushBlock();
  }

  // Write of the four bytes of value, low byte first.
  void PutWord(std::uint32_t value) {
    if (blockFill_ > kBlockSize - 4) {
      std::uint8_t bytes[4];
      platform::Put32(bytes, value);
      Write(bytes, 4);
      return;
    }
    hasPending_ = true;
    std::memcpy(blockBuffer_ + blockFill_, &value, 4);  // little-endian machine
    blockFill_ += 4;
    if (blockFill_ == kBlockSize) FlushBlock();
  }

  // Sends what is buffered as one sub-block (a lone 0x00 when nothing is):
  // one write that must complete in full, else EWriteError.
  void FlushBlock();

  bool HasPending() const { return hasPending_; }

 private:
  bool hasPending_ = false;  // written to since the last flush
};

}  // namespace gif

#include "gif/encode/gif_writer.h"

#include <algorithm>

#include "gif/model/gif_messages.h"
#include "platform/exceptions.h"

namespace gif {
namespace {

// The platform's general exception, not the GIF one: misuse of a stream.
[[noreturn, gnu::noinline]] void RaiseInvalidStreamOperation() {
  platform::RaiseAt<platform::Exception>(__builtin_return_address(0),
                                         messages::kInvalidStreamOperation);
}

}  // namespace

std::int64_t TGIFStream::Read(void*, std::int64_t) { RaiseInvalidStreamOperation(); }

std::int64_t TGIFStream::Write(const void*, std::int64_t) { RaiseInvalidStreamOperation(); }

std::int64_t TGIFStream::Seek(std::int64_t, platform::TSeekOrigin) {
  RaiseInvalidStreamOperation();
}

TGIFWriter::TGIFWriter(platform::TStream& targetStream) : TGIFStream(targetStream) {}

TGIFWriter::~TGIFWriter() {
  if (!hasPending_) return;
  // Reached with something pending only on the way out of a failure (or by
  // an owner that does not need to know): the error already travelling is
  // the one reported.
  try {
    FlushBlock();
  } catch (...) {
  }
}

// Even a write of nothing leaves something pending (a lone 0x00 on
// destruction). A full block is flushed at once, which clears the pending
// state; bytes copied after such a flush make it pending again, so that
// they are not lost when the writer goes.
std::int64_t TGIFWriter::Write(const void* buffer, std::int64_t count) {
  hasPending_ = true;
  const auto* source = static_cast<const std::uint8_t*>(buffer);
  std::int64_t remaining = count;
  while (remaining > 0) {
    const auto chunk = std::min<std::int64_t>(kBlockSize - blockFill_, remaining);
    std::memcpy(blockBuffer_ + blockFill_, source, static_cast<std::size_t>(chunk));
    blockFill_ += static_cast<std::int32_t>(chunk);
    hasPending_ = true;
    source += chunk;
    remaining -= chunk;
    if (blockFill_ == kBlockSize) FlushBlock();
  }
  return count;
}

void TGIFWriter::FlushBlock() {
  if (blockFill_ <= 0) return;
  blockBuffer_[0] = static_cast<std::uint8_t>(blockFill_ - 1);
  targetStream_.WriteBuffer(blockBuffer_, blockFill_);
  blockFill_ = 1;
  hasPending_ = false;
}

}  // namespace gif

/*
 * Frames one frame's code stream and packs codes into bytes for the encoders built on TGIFEncoder.
 * EncodeImage sets the code constants, writes the minimum code size byte, and lets CompressPixels
 * emit codes through EmitCode and EmitClear into a TGIFWriter that cuts bytes into sub-blocks. It
 * then writes the end code, the last partial sub-block and the terminator, while StartNextRow
 * drives the interlaced walk.
 */
#include "gif/encode/gif_encoder.h"

#include <algorithm>

#include "gif/encode/gif_format.h"
#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"

namespace gif {
void TGIFEncoder::EncodeImage(platform::TStream& target, std::int32_t bitsPerPixel,
                              std::int32_t width, std::int32_t height, bool interlaced,
                              const std::uint8_t* pixels, std::int32_t colorLimit) {
  colorLimit_ = colorLimit;
  // One-bit images still use a minimum code size of 2: bitsPerPixel 1 gives clear code 4, end code
  // 5, first free code 6, a starting width of 3 bits and maxCode 7.
  minCodeSize_ = static_cast<std::uint8_t>(std::max(bitsPerPixel, 2));
  width_ = width;
  interlaced_ = interlaced;
  pixels_ = pixels;
  initialCodeSize_ = minCodeSize_ + 1;
  PutByte(target, minCodeSize_);

  codeSize_ = initialCodeSize_;
  maxCode_ = static_cast<std::int16_t>(MaxCodeForBits(codeSize_));
  clearCode_ = static_cast<std::int16_t>(1 << (initialCodeSize_ - 1));
  endCode_ = static_cast<std::int16_t>(clearCode_ + 1);
  firstFreeCode_ = static_cast<std::int16_t>(clearCode_ + 2);
  bitBuffer_ = 0;
  bitCount_ = 0;
  runLeft_ = interlaced ? std::int64_t{width} : std::int64_t{width} * height;
  rows_ = InterlacedRows(height);
  rows_.Next();  // row 0 comes first
  {
    // The last partial sub-block goes out before the terminator; when
    // compression fails, destroying the writer flushes it instead.
    TGIFWriter writer(target);
    writer_ = &writer;
    if (pixels != nullptr && width > 0 && height > 0) CompressPixels();
    EmitCode(endCode_);
    // Flushing here rather than in the destructor lets a write error on the last sub-block reach
    // the caller.
    if (writer.HasPending()) writer.FlushBlock();
    writer_ = nullptr;
  }
  PutByte(target, kBlockTerminator);
}

void TGIFEncoder::EmitCode(std::int32_t code) {
  PackCode(static_cast<std::uint32_t>(code));
  if (code != endCode_) return;
  FlushWholeBytes();
  // Nothing follows the end code, so its last partial byte goes out with zero bits above the code.
  if (bitCount_ > 0) {
    writer_->PutByte(static_cast<std::uint8_t>(bitBuffer_));
    bitBuffer_ = 0;
    bitCount_ = 0;
  }
}

void TGIFEncoder::EmitClear() {
  resetPending_ = true;
  EmitCode(clearCode_);
}

bool TGIFEncoder::StartNextRow() {
  if (!interlaced_) return false;
  const std::int32_t row = rows_.Next();
  if (row < 0) return false;
  runLeft_ = width_;
  cursor_ = pixels_ + static_cast<std::ptrdiff_t>(row) * width_;
  return true;
}

void TGIFEncoder::FlushWholeBytes() {
  while (bitCount_ >= 8) {
    writer_->PutByte(static_cast<std::uint8_t>(bitBuffer_));
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
  }
}

void TGIFEncoder::FailColorNotInTable() {
  FlushWholeBytes();
  RaiseGifError(messages::kColorNotInTable);
}

}  // namespace gif

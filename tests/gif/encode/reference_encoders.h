// Straightforward encoders for comparison: one pixel at a time through
// StepToNextPixel, the table's FindCode and StoreCode, and a plain 32-bit
// bit packer that hands each byte on as soon as it is complete. The encoders
// under test must write exactly the same bytes.
#pragma once

#include <cstdint>

#include "gif/encode/lzw_encoder.h"
#include "gif/encode/rle_encoder.h"
#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"

namespace gif::encode_testing {

// The plain packer and the plain pixel read, on top of an encoder.
template <class Encoder>
class TPlainWalk : public Encoder {
 protected:
  void PackPlainly(std::int32_t code) {
    const auto value = static_cast<std::uint32_t>(code);
    buffer_ = count_ > 0 ? (value << count_) | (buffer_ & ((1u << count_) - 1)) : value;
    count_ += this->codeSize_;
    while (count_ >= 8) PutLowByte();
    if (code == this->endCode_)
      while (count_ > 0) PutLowByte();
  }

  std::uint8_t ReadPixel() {
    const std::uint8_t pixel = *this->cursor_++;
    if (pixel >= this->colorLimit_) RaiseGifError(messages::kColorNotInTable);
    return pixel;
  }

 private:
  void PutLowByte() {
    this->writer_->PutByte(static_cast<std::uint8_t>(buffer_));
    buffer_ >>= 8;
    count_ -= 8;
  }

  std::uint32_t buffer_ = 0;
  std::int32_t count_ = 0;
};

class TReferenceLZWEncoder : public TPlainWalk<TLZWEncoder> {
 protected:
  void EmitCode(std::int32_t code) override {
    PackPlainly(code);
    AdjustCodeSize();
  }

  void CompressPixels() override {
    THashTable table;
    table_ = &table;
    EmitClear();
    cursor_ = pixels_;
    prefix_ = ReadPixel();
    while (StepToNextPixel()) {
      const std::uint8_t pixel = ReadPixel();
      const std::uint32_t key = (static_cast<std::uint32_t>(prefix_) << 8) | pixel;
      const std::int32_t code = table.FindCode(key);
      if (code >= 0) {
        prefix_ = static_cast<std::int16_t>(code);
        continue;
      }
      EmitCode(prefix_);
      prefix_ = pixel;
      if (nextCode_ < 4095) {
        table.StoreCode(key, static_cast<std::uint32_t>(nextCode_));
        ++nextCode_;
      } else {
        EmitClear();
      }
    }
    EmitCode(prefix_);
    table_ = nullptr;
  }
};

class TReferenceRLEEncoder : public TPlainWalk<TRLEEncoder> {
 protected:
  void EmitCode(std::int32_t code) override { PackPlainly(code); }

  void CompressPixels() override {
    PrepareLimits();
    EmitClear();
    std::int64_t count = 0;
    cursor_ = pixels_;
    runValue_ = -1;
    do {
      const std::int32_t pixel = ReadPixel();
      if (count > 0 && pixel != runValue_) {
        FlushRun(count);
        count = 0;
      }
      if (pixel == runValue_) {
        ++count;
      } else {
        runValue_ = pixel;
        count = 1;
      }
    } while (StepToNextPixel());
    FlushRun(count);
  }
};

}  // namespace gif::encode_testing

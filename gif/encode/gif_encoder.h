// The shared base of the image-data encoders: parameters and code constants,
// the bit packer, the pixel walk in progressive or interlaced row order, and
// the framing of the output (minimum code size, sub-blocks, terminator).
#pragma once

#include <cstdint>

#include "gif/encode/gif_writer.h"
#include "gif/encode/interlaced_rows.h"
#include "platform/object.h"
#include "platform/stream.h"

namespace gif {

class TGIFEncoder : public platform::TObject {
 public:
  // Writes the whole image data of one frame to target: the minimum code
  // size byte, the code stream in sub-blocks, the block terminator. Every
  // pixel must be below colorLimit, else "Color not in color table": what was
  // produced until then is flushed, and no end code or terminator follows.
  void EncodeImage(platform::TStream& target, std::int32_t bitsPerPixel, std::int32_t width,
                   std::int32_t height, bool interlaced, const std::uint8_t* pixels,
                   std::int32_t colorLimit);

  static constexpr std::int32_t MaxCodeForBits(std::int32_t bits) { return (1 << bits) - 1; }

 protected:
  // Packs the code at the current width, least significant bit first; after
  // the end code the last partial byte goes out too.
  virtual void EmitCode(std::int32_t code);
  // Sets ResetPending and emits the clear code at the current width.
  virtual void EmitClear();
  virtual void CompressPixels() = 0;

  // Called after each pixel read: answers whether another pixel follows and,
  // at a row change of the interlaced walk, moves cursor_.
  bool StepToNextPixel() {
    if (--runLeft_ > 0) return true;
    return StartNextRow();
  }
  // The end of the current run of pixels was reached: for the interlaced
  // walk, goes to the next row to visit (passes 0,8,16..; 4,12..; 2,6..;
  // 1,3,.., skipping passes without rows), sets cursor_ to it and runLeft_
  // to the width; answers false when the image is complete.
  bool StartNextRow();

  // The packer's primitives, for encoders that drive it directly.
  void PackCode(std::uint32_t code) {
    bitBuffer_ |= static_cast<std::uint64_t>(code) << bitCount_;
    bitCount_ += codeSize_;
    if (bitCount_ >= 32) {
      writer_->PutWord(static_cast<std::uint32_t>(bitBuffer_));
      bitBuffer_ >>= 32;
      bitCount_ -= 32;
    }
  }
  // Hands every complete byte of the bit buffer to the writer; a partial
  // byte stays.
  void FlushWholeBytes();
  // The pixel is not below the colour limit: every complete byte produced so
  // far goes to the writer, and "Color not in color table" is raised.
  [[noreturn]] void FailColorNotInTable();

  std::int32_t colorLimit_ = 0;
  std::uint8_t minCodeSize_ = 0;
  std::int32_t width_ = 0;
  bool interlaced_ = false;
  const std::uint8_t* pixels_ = nullptr;  // not owned
  TGIFWriter* writer_ = nullptr;          // lives for the duration of EncodeImage
  // Bits not yet written, least significant first. Codes go to the writer in
  // groups of four bytes; only whole bytes are ever handed on before the end.
  std::uint64_t bitBuffer_ = 0;
  std::int32_t bitCount_ = 0;
  bool resetPending_ = false;
  std::int32_t codeSize_ = 0;
  std::int32_t initialCodeSize_ = 0;
  std::int16_t maxCode_ = 0;
  std::int16_t clearCode_ = 0;
  std::int16_t endCode_ = 0;
  std::int16_t firstFreeCode_ = 0;
  const std::uint8_t* cursor_ = nullptr;
  // Pixels still to read in the current row (interlaced) or in the whole
  // image (progressive); 64 bits, as a frame may hold more than 2^31 pixels.
  std::int64_t runLeft_ = 0;
  InterlacedRows rows_;  // interlaced: the rows after the current one
};

}  // namespace gif

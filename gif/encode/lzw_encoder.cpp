#include "gif/encode/lzw_encoder.h"

namespace gif {
namespace {

// Codes 0..4094 are assigned; reaching this one means a clear code instead.
constexpr std::int32_t kCodeLimit = 4095;

}  // namespace

void TLZWEncoder::EmitCode(std::int32_t code) {
  TGIFEncoder::EmitCode(code);
  AdjustCodeSize();
}

void TLZWEncoder::EmitClear() {
  TGIFEncoder::EmitClear();
  table_->EmptyAll();
  nextCode_ = static_cast<std::int16_t>(clearCode_ + 2);
}

void TLZWEncoder::CompressPixels() {
  THashTable table;
  struct TRelease {
    THashTable*& table;
    ~TRelease() { table = nullptr; }
  } release{table_};
  table_ = &table;

  EmitClear();
  cursor_ = pixels_;
  const std::uint8_t first = *cursor_++;
  if (first >= colorLimit_) FailColorNotInTable();
  prefix_ = first;
  CompressRemaining();
  EmitCode(prefix_);
}

void TLZWEncoder::CompressRemaining() {
  // The walk of StepToNextPixel, a run of pixels at a time: the first pixel
  // of the current run has been read.
  std::int64_t left = runLeft_ - 1;
  for (;;) {
    CompressSpan(cursor_ + left);
    if (!StartNextRow()) return;
    left = runLeft_;
  }
}

// The hot loop. The encoder's state lives in locals here and goes back to
// the fields before anything else may look at it (a clear code, an error,
// the end of the span). Codes are packed in place, without the virtual
// EmitCode; the hash probe is the table's own sequence, done once for both
// the lookup and the store.
void TLZWEncoder::CompressSpan(const std::uint8_t* end) {
  const std::uint8_t* p = cursor_;
  std::uint32_t prefix = static_cast<std::uint16_t>(prefix_);
  std::int32_t nextCode = nextCode_;
  std::int32_t codeSize = codeSize_;
  std::int32_t maxCode = maxCode_;
  std::uint64_t bits = bitBuffer_;
  std::int32_t bitCount = bitCount_;
  const std::uint32_t colorLimit = static_cast<std::uint32_t>(colorLimit_);
  TGIFWriter& writer = *writer_;
  std::uint32_t* const slots = table_->MutableSlots();

  const auto save = [&] {
    cursor_ = p;
    prefix_ = static_cast<std::int16_t>(prefix);
    nextCode_ = static_cast<std::int16_t>(nextCode);
    codeSize_ = codeSize;
    maxCode_ = static_cast<std::int16_t>(maxCode);
    bitBuffer_ = bits;
    bitCount_ = bitCount;
  };

  while (p != end) {
    const std::uint32_t pixel = *p++;
    if (pixel >= colorLimit) {
      save();
      FailColorNotInTable();
    }
    const std::uint32_t key = (prefix << 8) | pixel;
    const std::uint32_t tag = key << 12;
    THashProbe probe(key);
    std::uint32_t word;
    for (;;) {
      word = slots[probe.Slot()];
      if ((word & THashTable::kKeyMask) == tag) break;
      if (THashTable::IsEmpty(word)) break;
      probe.Advance();
    }
    if (!THashTable::IsEmpty(word)) {
      prefix = word & THashTable::kCodeMask;
      continue;
    }

    bits |= static_cast<std::uint64_t>(prefix) << bitCount;
    bitCount += codeSize;
    if (bitCount >= 32) {
      writer.PutWord(static_cast<std::uint32_t>(bits));
      bits >>= 32;
      bitCount -= 32;
    }
    if (nextCode > maxCode) {
      ++codeSize;
      maxCode = codeSize == 12 ? 4096 : MaxCodeForBits(codeSize);
    }
    prefix = pixel;
    if (nextCode < kCodeLimit) {
      slots[probe.Slot()] = tag | static_cast<std::uint32_t>(nextCode);
      ++nextCode;
    } else {
      save();
      EmitClear();
      nextCode = nextCode_;
      codeSize = codeSize_;
      maxCode = maxCode_;
      bits = bitBuffer_;
      bitCount = bitCount_;
    }
  }
  save();
}

}  // namespace gif

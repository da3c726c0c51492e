#include "gif/encode/lzw_encoder.h"

#include <cstring>
#include <memory>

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
  nextCode_ = firstFreeCode_;
}

void TLZWEncoder::CompressPixels() {
  THashTable table;
  const auto memo = std::make_unique<std::uint32_t[]>(kMemoEntries);  // all empty
  struct TRelease {
    TLZWEncoder& encoder;
    ~TRelease() {
      encoder.table_ = nullptr;
      encoder.memo_ = nullptr;
    }
  } release{*this};
  table_ = &table;
  memo_ = memo.get();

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
  const bool checkLimit = colorLimit_ < 256;
  for (;;) {
    if (checkLimit)
      CompressSpan<true>(cursor_ + left);
    else
      CompressSpan<false>(cursor_ + left);
    if (!StartNextRow()) return;
    left = runLeft_;
  }
}

// The hot loop. The encoder's state lives in locals here and goes back to
// the fields before anything else may look at it (a clear code, an error,
// the end of the span). Codes are packed in place, without the virtual
// EmitCode. A lookup asks the memo first; only when it does not know the
// pair does the hash probe run, the table's own sequence, done once for both
// the lookup and the store. The prefix travels as its memo row index
// (prefix << 3), which keeps a memo hit to one load and one shift.
template <bool kCheckLimit>
void TLZWEncoder::CompressSpan(const std::uint8_t* end) {
  constexpr std::uint32_t kRowMask = (1u << kMemoRowBits) - 1;
  const std::uint8_t* p = cursor_;
  std::uint32_t prefixRow = static_cast<std::uint32_t>(static_cast<std::uint16_t>(prefix_)) << kMemoRowBits;
  std::int32_t nextCode = nextCode_;
  std::int32_t codeSize = codeSize_;
  std::int32_t maxCode = maxCode_;
  std::uint64_t bits = bitBuffer_;
  std::int32_t bitCount = bitCount_;
  const std::uint32_t colorLimit = static_cast<std::uint32_t>(colorLimit_);
  TGIFWriter& writer = *writer_;
  std::uint32_t* const slots = table_->MutableSlots();
  std::uint32_t* const memo = memo_;

  const auto save = [&] {
    cursor_ = p;
    prefix_ = static_cast<std::int16_t>(prefixRow >> kMemoRowBits);
    nextCode_ = static_cast<std::int16_t>(nextCode);
    codeSize_ = codeSize;
    maxCode_ = static_cast<std::int16_t>(maxCode);
    bitBuffer_ = bits;
    bitCount_ = bitCount;
  };

  while (p != end) {
    const std::uint32_t pixel = *p++;
    if (kCheckLimit && pixel >= colorLimit) {
      save();
      FailColorNotInTable();
    }
    const std::uint32_t memoPair = 0x100 | pixel;
    // The column pointer is computed apart from the row index (the empty asm
    // stops the compiler from merging the two additions), so that the only
    // work between one memo hit and the next load is a shift.
    std::uint32_t* column = memo + (pixel & kRowMask);
    asm("" : "+r"(column));
    std::uint32_t& remembered = column[prefixRow];
    if ((remembered & 0x1FF) == memoPair) {
      prefixRow = remembered >> 9;
      continue;
    }

    const std::uint32_t prefix = prefixRow >> kMemoRowBits;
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
      remembered = ((word & THashTable::kCodeMask) << 12) | memoPair;
      prefixRow = remembered >> 9;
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
    prefixRow = pixel << kMemoRowBits;
    if (nextCode < kCodeLimit) {
      slots[probe.Slot()] = tag | static_cast<std::uint32_t>(nextCode);
      remembered = (static_cast<std::uint32_t>(nextCode) << 12) | memoPair;
      ++nextCode;
    } else {
      save();
      EmitClear();
      std::memset(memo, 0, kMemoEntries * sizeof(std::uint32_t));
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

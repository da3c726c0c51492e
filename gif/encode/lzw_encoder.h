// The GIF LZW compressor.
#pragma once

#include <cstdint>

#include "gif/encode/gif_encoder.h"
#include "gif/encode/hash_table.h"

namespace gif {

class TLZWEncoder : public TGIFEncoder {
 protected:
  // Packs the code; then the width grows by one when NextCode has passed
  // MaxCode (MaxCode 4096 once at 12 bits), or goes back to the initial
  // width right after a clear code.
  void EmitCode(std::int32_t code) override;
  // The clear code, an empty table, NextCode = ClearCode + 2.
  void EmitClear() override;
  // Clear code, then the greedy longest-match walk over the pixels; the last
  // prefix closes the stream. After 4094 has been assigned, the next
  // unmatched string emits its prefix and a clear code instead of a new
  // entry.
  void CompressPixels() override;

  void AdjustCodeSize() {
    if (resetPending_) {
      codeSize_ = initialCodeSize_;
      maxCode_ = static_cast<std::int16_t>(MaxCodeForBits(codeSize_));
      resetPending_ = false;
    } else if (nextCode_ > maxCode_) {
      ++codeSize_;
      maxCode_ = static_cast<std::int16_t>(codeSize_ == 12 ? 4096 : MaxCodeForBits(codeSize_));
    }
  }

  std::int16_t prefix_ = 0;    // code of the string matched so far
  std::int16_t nextCode_ = 0;  // next code to assign
  THashTable* table_ = nullptr;  // owned by CompressPixels while it runs

 private:
  // The pixels after the first, in walk order, one row (interlaced) or the
  // whole image (progressive) at a time.
  void CompressRemaining();
  // kCheckLimit: false when no byte can reach the colour limit (256 or more).
  template <bool kCheckLimit>
  void CompressSpan(const std::uint8_t* end);

  // A memo in front of the table: for every code, a row of 8 entries, one
  // per value of a pixel's lowest 3 bits, each holding the last pixel of
  // that kind that the table answered or received for the code, and the
  // resulting code. It only repeats what the table holds, so the codes
  // written never depend on it; a hit saves the hash and the probe. An entry
  // is (code << 12) | 0x100 | pixel, 0 when empty, so that entry >> 9 is
  // directly the row index (code << 3) of the next lookup. Emptied with the
  // table.
  static constexpr std::uint32_t kMemoRowBits = 3;
  static constexpr std::size_t kMemoEntries = std::size_t{4096} << kMemoRowBits;
  std::uint32_t* memo_ = nullptr;  // owned by CompressPixels while it runs
};

}  // namespace gif

// The run-length image-data encoder: a code stream that every GIF LZW
// decoder reads, built from runs of equal pixels only. It keeps no string
// table: it counts what the decoder's table holds. Right after a clear code,
// the pixel code p followed by the codes the decoder is about to define
// makes the decoder build entries for runs of 2, 3, 4, ... copies of p, and
// those entries serve later runs of p until the next clear.
#pragma once

#include <cstdint>

#include "gif/encode/gif_encoder.h"

namespace gif {

class TRLEEncoder : public TGIFEncoder {
 public:
  // The floor of the square root of x (x >= 0), by Newton's iteration from
  // a power of two above it.
  static std::int64_t IntSqrt(std::int64_t x);
  // How many codes a run of count pixels needs when it is built up from a
  // cleared table with runs of at most n pixels per code.
  static std::int64_t CodesForRun(std::int64_t count, std::int64_t n);

 protected:
  // Resets the counters, emits the clear code at the current width, and
  // starts again at the initial width.
  void EmitClear() override;
  // Gathers runs in the base's walk order (a run goes on across rows) and
  // emits each one.
  void CompressPixels() override;
  // FirstGrowAfter, PlainClearAfter and CodeBudget for the code size.
  void PrepareLimits();

  // One code at the current width; then the width grows and a clear code is
  // emitted where the counters say so.
  void PutPlainCode(std::int32_t code);
  void WidenClearLimit() { clearAfter_ = codeBudget_; }
  void RestoreClearLimit();
  // The code of a run of length copies of RunValue: the pixel itself for
  // one, else the table's run code of that length.
  std::int32_t RunCode(std::int64_t length) const {
    return length == 1 ? runValue_ : static_cast<std::int32_t>(firstFreeCode_ + length - 2);
  }
  // Emits the gathered run of count copies of RunValue.
  void FlushRun(std::int64_t count);
  // Builds run codes for RunValue from a table without any.
  void RunAfterClear(std::int64_t count);
  // Uses the table's longest run code of RunValue, or rebuilds.
  void RunFromTable(std::int64_t count);
  // A rebuild after a clear code, or plain pixel codes: whichever is shorter.
  void RunByClearOrRepeat(std::int64_t count);

  std::int32_t codeBudget_ = 0;       // most codes that may follow a clear code
  std::int32_t firstGrowAfter_ = 0;   // ClearCode - 1
  std::int32_t plainClearAfter_ = 0;  // 9 up to 3 bits per pixel, else ClearCode - 2
  std::int32_t runValue_ = -1;        // pixel of the run being gathered
  std::int32_t longestTableRun_ = 0;  // longest run of TableValue with a code
  std::int32_t tableValue_ = 0;       // the pixel whose runs the table holds
  std::int32_t codesSinceClear_ = 0;  // codes since the last clear code
  std::int32_t clearAfter_ = 0;       // a clear code when CodesSinceClear reaches it
  std::int32_t growAfter_ = 0;        // one bit more when CodesSinceClear reaches it
};


}  // namespace gif

/*
 * Allocates the three row-below buffers in one zeroed block and, at each row's end, writes the
 * last column's pending deposit before turning round.
 */
#include "reduce/error_diffusion_floyd.h"

#include <cstddef>

namespace gif {

TFloydSteinbergDitherer::TFloydSteinbergDitherer(std::int32_t rowWidth, TColorLookup& lookup)
    : TDitherEngine(rowWidth, lookup) {
  const std::size_t cells = static_cast<std::size_t>(rowWidth) + 2 * kGuard;
  block_ = platform::AllocateZeroed<std::int32_t>(3 * cells);
  for (std::size_t c = 0; c < 3; ++c) belowRow_[c] = block_.get() + c * cells;
}

void TFloydSteinbergDitherer::EndRow() {
  const std::int32_t lastColumn = Step() > 0 ? RowWidth() - 1 : 0;
  for (std::size_t c = 0; c < 3; ++c) {
    // No pixel follows to add its 3 × error, so the last column's cell takes the pending share as
    // it stands.
    belowRow_[c][lastColumn + kGuard] = pendingDeposit_[c];
    prevError_[c] = pendingDeposit_[c] = 0;
  }
  TDitherEngine::EndRow();
  belowPos_ = ScanColumn() + kGuard;
}

}  // namespace gif

/*
 * Ends each serpentine row by reversing the scan direction.
 */
#include "reduce/dither_engine.h"

namespace gif {

void TDitherEngine::EndRow() {
  step_ = -step_;
  scanColumn_ = step_ == 1 ? 0 : rowWidth_ - 1;
}

}  // namespace gif

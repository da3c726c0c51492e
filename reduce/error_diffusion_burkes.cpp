/*
 * Ends a Burkes row: rotates the error rows, turns round, and resets the doubled step and the
 * current cell.
 */
#include "reduce/error_diffusion_burkes.h"

namespace gif {

void TBurkesDitherer::EndRow() {
  rowBuffer_.Rotate();
  TDitherEngine::EndRow();
  doubleStep_ = 2 * Step();
  rowPos_ = Rows::CellOf(ScanColumn());
}

}  // namespace gif

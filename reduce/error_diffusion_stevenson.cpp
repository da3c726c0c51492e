/*
 * Ends a Stevenson-Arce row: rotates the error rows, turns round, and resets the stepped offsets
 * and the current cell.
 */
#include "reduce/error_diffusion_stevenson.h"

namespace gif {

void TSteveArcheDitherer::EndRow() {
  rowBuffer_.Rotate();
  TDitherEngine::EndRow();
  doubleStep_ = 2 * Step();
  tripleStep_ = 3 * Step();
  rowPos_ = Rows::CellOf(ScanColumn());
}

}  // namespace gif

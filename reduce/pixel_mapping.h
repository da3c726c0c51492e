// The row walk of a reduction: every pixel of a 24-bit source, in the
// engine's serpentine order, mapped to a palette index in an 8-bit writer.
// The two walks give the same indices; the fast one resolves the engine's
// and the lookup's classes once per picture and calls their mapping
// directly instead of through MapPixel and MatchColor.
#pragma once

#include "reduce/dib.h"
#include "reduce/dither_engine.h"

namespace gif {

// For each row y while y < the source's height (read again for every row):
// from ScanColumn in the direction of Step, the engine's MapPixel of each
// pixel; then EndRow.
void MapPixelsGeneric(TDIBReader& source, TDIBWriter& target, TDitherEngine& engine);
// The same, through the engine's and lookup's exact classes where both are
// known (any other pair takes the generic walk).
void MapPixelsFast(TDIBReader& source, TDIBWriter& target, TDitherEngine& engine);

}  // namespace gif

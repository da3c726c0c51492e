// The fixed palettes of colour reduction. Each call answers a new palette
// handle owned by the caller.
#pragma once

#include "platform/gdi.h"

namespace gif {

// 216 entries: entry 36·r + 6·g + b is (51·r, 51·g, 51·b) for r, g, b in 0..5.
platform::HPALETTE MakeCubePalette();
// 256 greys, entry i = (i, i, i).
platform::HPALETTE MakeGrayRampPalette();
// Black, white.
platform::HPALETTE MakeBlackWhitePalette();
// Greys 0, 128, 192, 255.
platform::HPALETTE MakeFourGrayPalette();
// The system's halftone palette for the screen.
platform::HPALETTE MakeHalftonePalette();

}  // namespace gif

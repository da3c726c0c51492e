// Drawing a picture through a monochrome mask.
#pragma once

#include "platform/gdi.h"

namespace gif {

// Draws the source rectangle into the destination rectangle (scaled), keeping
// the destination wherever the mask's bit is set. The mask device context
// holds a monochrome bitmap of at least the source's size. Answers true.
bool TransparentBlit(platform::HDC destination, int x, int y, int width, int height,
                     platform::HDC source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, platform::HDC mask, int maskX, int maskY);

}  // namespace gif

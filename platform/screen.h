// The X display behind the screen's device context. Used by the drawing
// layer; other code goes through GetDC, GetSystemMetrics and BitBlt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

// The display name the framework uses ($DISPLAY); empty when it is not set.
std::string DisplayName();

// Opens the display on first use (once per process; the connection is
// closed at exit). False, with the last error ERROR_DISPLAY_UNAVAILABLE,
// when it cannot be opened.
bool ScreenAvailable();

// The bits per pixel of the display's default visual as the drawing layer
// reports them: 8 on a palette (PseudoColor) display, 16 for a 16-bit
// display, 32 for a 24-bit display. 0 without a display.
int ScreenBitsPerPixel();

// The primary monitor's rectangle in root-window coordinates (XRandR's
// primary output, else its first active output, else the whole screen).
// Empty without a display.
TRect PrimaryMonitorRect();

// Reads the width × height rectangle whose top-left corner is at (x, y)
// relative to the primary monitor's top-left corner, as 32-bit pixels blue,
// green, red, 0, rows from the top, each row stride bytes after the previous
// one. Parts of the rectangle outside the screen read as black. Uses MIT-SHM
// where the server offers it. False, with the last error set, without a
// display.
bool ReadScreenPixels(int x, int y, int width, int height, std::uint8_t* bgrx,
                      std::ptrdiff_t stride);

}  // namespace platform

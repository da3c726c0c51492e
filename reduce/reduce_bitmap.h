// The reduction driver: any platform bitmap to a new 8-bit palette bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "reduce/reduction_methods.h"

namespace gif {

// Chooses or builds the palette of the method, maps every pixel of the
// source (rows in serpentine order) with the method's lookup and the dither
// method's engine, and answers a new 8-bit bitmap whose colour table is the
// palette followed by black entries up to 256.
//
// KeepColors answers a 24-bit copy and leaves the source alone; every other
// method converts the source to 24 bits in place, for good. A method above
// CallerPalette, a dither method above Burkes or a palette without entries
// (CallerPalette with a null palette) answer an empty bitmap. bits (0 to 8)
// serves OptimizedBits only and is checked before anything else happens;
// callerPalette serves CallerPalette only and is copied, never owned.
std::unique_ptr<platform::TBitmap> ReduceBitmap(platform::TBitmap& source, ReductionMethod method,
                                                DitherMethod dither, std::int32_t bits,
                                                platform::HPALETTE callerPalette);

}  // namespace gif

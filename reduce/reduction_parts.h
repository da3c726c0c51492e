// The parts a reduction is made of, chosen by method: the palette, its
// lookup and the dither engine.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "reduce/color_lookup.h"
#include "reduce/dib.h"
#include "reduce/dither_engine.h"
#include "reduce/reduction_methods.h"

namespace gif {

// The palette of a method from SystemPalette20 to CallerPalette, owned by
// the caller (for SystemPalette20 the stock palette, which DeleteObject
// leaves alone). reader is the source's open 24-bit reader; bits serves
// OptimizedBits (2^bits colours), callerPalette CallerPalette (copied).
platform::HPALETTE MethodPalette(ReductionMethod method, TDIBReader& reader, std::int32_t bits,
                                 platform::HPALETTE callerPalette);
// The lookup a method maps with, made from its palette.
std::unique_ptr<TColorLookup> MethodLookup(ReductionMethod method, platform::HPALETTE palette);
// The engine of a dither method; null for a value above Burkes.
std::unique_ptr<TDitherEngine> CreateDitherEngine(DitherMethod method, std::int32_t rowWidth,
                                                  TColorLookup& lookup);

}  // namespace gif

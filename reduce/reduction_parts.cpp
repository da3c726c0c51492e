/*
 * Turns the reduction settings into the three parts a reduction needs: a palette handle for each
 * method, the lookup class built from that palette, and a dither engine for each dither method,
 * each chosen by a plain switch, with the caller owning what is returned.
 */
#include "reduce/reduction_parts.h"

#include "reduce/error_diffusion.h"
#include "reduce/fixed_palettes.h"
#include "reduce/octree_quantizer.h"

namespace gif {

platform::HPALETTE MethodPalette(ReductionMethod method, TDIBReader& reader, std::int32_t bits,
                                 platform::HPALETTE callerPalette) {
  switch (method) {
    case SystemPalette20: return platform::GetStockObject(platform::DEFAULT_PALETTE);
    case Halftone256: return MakeHalftonePalette();
    case SystemGray4: return MakeFourGrayPalette();
    case BlackWhite: return MakeBlackWhitePalette();
    case Gray256: return MakeGrayRampPalette();
    case WebCube216: return MakeCubePalette();
    // 1 << bits gives 1 to 256 colours for bits 0..8 (bits 4 gives 16), which the driver has
    // already checked; leaves sit at depth 8 and no system colours are added.
    case OptimizedBits: return OctreePaletteFromReader(reader, 1 << bits, 8, false);
    // Always 256 entries, 20 of them the stock colours, which leaves room for 236 picture colours.
    case OptimizedWithSystem: return OctreePaletteFromReader(reader, 256, 8, true);
    // A null caller palette gives 0, and the driver then stops with an empty result when the
    // lookup reports no colours.
    case CallerPalette: return callerPalette != 0 ? platform::CopyPalette(callerPalette) : 0;
    case KeepColors: break;
  }
  return 0;
}

std::unique_ptr<TColorLookup> MethodLookup(ReductionMethod method, platform::HPALETTE palette) {
  switch (method) {
    case BlackWhite: return std::make_unique<TMonochromeLookup>(palette);
    case Gray256: return std::make_unique<TGrayScaleLookup>(palette);
    case WebCube216: return std::make_unique<TNetscapeColorLookup>(palette);
    // Every other method, the stock, halftone, four-gray and both optimized palettes among them,
    // maps through the general lookup.
    default: return std::make_unique<TFastColorLookup>(palette);
  }
}

std::unique_ptr<TDitherEngine> CreateDitherEngine(DitherMethod method, std::int32_t rowWidth,
                                                  TColorLookup& lookup) {
  switch (method) {
    case Nearest: return std::make_unique<TDitherEngine>(rowWidth, lookup);
    case FloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(rowWidth, lookup);
    case Stucki: return std::make_unique<TStuckiDitherer>(rowWidth, lookup);
    case Sierra: return std::make_unique<TSierraDitherer>(rowWidth, lookup);
    case JarvisJudiceNinke: return std::make_unique<TJaJuNiDitherer>(rowWidth, lookup);
    case StevensonArce: return std::make_unique<TSteveArcheDitherer>(rowWidth, lookup);
    case Burkes: return std::make_unique<TBurkesDitherer>(rowWidth, lookup);
  }
  // Only a value outside the enumeration gets here, and the driver treats the null engine as an
  // early way out.
  return nullptr;
}

}  // namespace gif

// The colour-reduction settings: how a palette is chosen and how pixels are
// mapped onto it.
#pragma once

#include <cstdint>

namespace gif {

enum ReductionMethod : std::uint8_t {
  KeepColors = 0,
  SystemPalette20 = 1,
  Halftone256 = 2,
  SystemGray4 = 3,
  BlackWhite = 4,
  Gray256 = 5,
  WebCube216 = 6,
  OptimizedBits = 7,
  OptimizedWithSystem = 8,
  CallerPalette = 9,
};

enum DitherMethod : std::uint8_t {
  Nearest = 0,
  FloydSteinberg = 1,
  Stucki = 2,
  Sierra = 3,
  JarvisJudiceNinke = 4,
  StevensonArce = 5,
  Burkes = 6,
};

}  // namespace gif

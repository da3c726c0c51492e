/*
 * Every 5-by-3 engine's virtual MapPixel runs through Diffuse with its divisor and the base's
 * lookup.
 */
#include "reduce/error_diffusion_5by3.h"

namespace gif {

std::uint8_t T5by3Ditherer::MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t& outRed, std::uint8_t& outGreen,
                                     std::uint8_t& outBlue) {
  return Diffuse(
      denominator_, *Matcher(),
      [this](std::int32_t* const* at, std::int32_t error) {
        // The three pointers are one channel's cells in the current row and the two rows below;
        // the concrete kernel spreads through SpreadError.
        SpreadError(at[0], at[1], at[2], error);
      },
      red, green, blue, outRed, outGreen, outBlue);
}

}  // namespace gif

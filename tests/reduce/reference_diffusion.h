// A plain model of error diffusion for checking the engines: one error
// array the size of the whole picture per channel, the kernels written out
// as (rows below, columns ahead, weight) with their divisors, rows walked in
// serpentine order, shares outside the picture dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "reduce/color_lookup.h"
#include "reduce/reduce_pictures.h"
#include "reduce/reduction_methods.h"

namespace gif::testing_reduce {

// The indices the dither method gives for the picture (rows from the top),
// asking the lookup in the same order as the engines do.
std::vector<std::uint8_t> ReferenceDiffusion(DitherMethod method, const std::vector<Rgb>& pixels,
                                             int width, int height, TColorLookup& lookup);

}  // namespace gif::testing_reduce

// Burkes error diffusion: a kernel of five columns by two rows, divisor 32.
#pragma once

#include <array>

#include "reduce/error_diffusion_kernel.h"
#include "reduce/error_diffusion_rows.h"

namespace gif {

namespace kernels {

inline constexpr std::array<KernelTap, 7> kBurkes = {{
    {0, 1, 8}, {0, 2, 4},
    {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
}};

}  // namespace kernels

class TBurkesDitherer final : public TKernelDitherer<2, 2, 32, kernels::kBurkes> {
 public:
  using TKernelDitherer::TKernelDitherer;
};

}  // namespace gif

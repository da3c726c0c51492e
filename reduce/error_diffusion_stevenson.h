// Stevenson-Arce error diffusion: a kernel of seven columns by four rows,
// divisor 200.
#pragma once

#include <array>

#include "reduce/error_diffusion_kernel.h"
#include "reduce/error_diffusion_rows.h"

namespace gif {

namespace kernels {

inline constexpr std::array<KernelTap, 12> kStevensonArce = {{
    {0, 2, 32},
    {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},
    {2, -2, 12}, {2, 0, 26}, {2, 2, 12},
    {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5},
}};

}  // namespace kernels

class TSteveArcheDitherer final : public TKernelDitherer<4, 3, 200, kernels::kStevensonArce> {
 public:
  using TKernelDitherer::TKernelDitherer;

  // Three columns ahead in the scan direction.
  std::int32_t TripleStep() const { return 3 * Step(); }
};

}  // namespace gif

// The error-diffusion engines with a kernel of five columns by three rows:
// the shared T5by3Ditherer and its Stucki, Sierra and Jarvis-Judice-Ninke
// kernels.
#pragma once

#include <array>
#include <cstdint>

#include "reduce/error_diffusion_kernel.h"
#include "reduce/error_diffusion_rows.h"

namespace gif {

class T5by3Ditherer : public TRowsDitherer<3, 2> {
 public:
  using TRowsDitherer::TRowsDitherer;

  std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t& outRed, std::uint8_t& outGreen,
                        std::uint8_t& outBlue) override;
  // Adds error × the kernel's weights around the current cells of one
  // channel: row0, row1 and row2 point at the current column's cell in the
  // buffers of the current row and of the two rows below.
  virtual void SpreadError(std::int32_t* row0, std::int32_t* row1, std::int32_t* row2,
                           std::int32_t error) = 0;

  std::int32_t Denominator() const { return denominator_; }

 protected:
  void SetDenominator(std::int32_t value) { denominator_ = value; }

 private:
  std::int32_t denominator_ = 1;
};

namespace kernels {

inline constexpr std::array<KernelTap, 12> kStucki = {{
    {0, 1, 8}, {0, 2, 4},
    {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
    {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1},
}};
inline constexpr std::array<KernelTap, 10> kSierra = {{
    {0, 1, 5}, {0, 2, 3},
    {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
    {2, -1, 2}, {2, 0, 3}, {2, 1, 2},
}};
inline constexpr std::array<KernelTap, 12> kJarvisJudiceNinke = {{
    {0, 1, 7}, {0, 2, 5},
    {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
    {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1},
}};

}  // namespace kernels

// One 5-by-3 engine: its divisor and its kernel. MapPixelWith spreads with
// the kernel directly; the virtual road goes through SpreadError.
template <std::int32_t D, const auto& Taps>
class T5by3Kernel : public T5by3Ditherer {
 public:
  static constexpr std::int32_t kDivisor = D;

  T5by3Kernel(std::int32_t rowWidth, TColorLookup& lookup) : T5by3Ditherer(rowWidth, lookup) {
    SetDenominator(D);
  }

  void SpreadError(std::int32_t* row0, std::int32_t* row1, std::int32_t* row2,
                   std::int32_t error) override {
    std::int32_t* const at[3] = {row0, row1, row2};
    SpreadKernel<Taps>(at, error, Step());
  }

  template <class Lookup>
  std::uint8_t MapPixelWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    return DiffuseWith<D, Taps>(lookup, red, green, blue, outRed, outGreen, outBlue);
  }

  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    DiffuseRestOfRow<D, Taps>(lookup, source, target);
  }
};

class TStuckiDitherer final : public T5by3Kernel<42, kernels::kStucki> {
 public:
  using T5by3Kernel::T5by3Kernel;
};

class TSierraDitherer final : public T5by3Kernel<32, kernels::kSierra> {
 public:
  using T5by3Kernel::T5by3Kernel;
};

class TJaJuNiDitherer final : public T5by3Kernel<48, kernels::kJarvisJudiceNinke> {
 public:
  using T5by3Kernel::T5by3Kernel;
};

}  // namespace gif

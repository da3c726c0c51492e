// Burkes error diffusion: a kernel of five columns by two rows, divisor 32.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "reduce/dither_engine.h"
#include "reduce/error_diffusion_kernel.h"

namespace gif {

namespace kernels {

inline constexpr std::array<KernelTap, 7> kBurkes = {{
    {0, 1, 8}, {0, 2, 4},
    {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
}};

}  // namespace kernels

class TBurkesDitherer final : public TDitherEngine {
 public:
  using Rows = TErrorRows<2, 2>;
  static constexpr std::int32_t kDivisor = 32;

  TBurkesDitherer(std::int32_t rowWidth, TColorLookup& lookup)
      : TDitherEngine(rowWidth, lookup), rowBuffer_(rowWidth) {}

  std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t& outRed, std::uint8_t& outGreen,
                        std::uint8_t& outBlue) override {
    return MapPixelWith(*Matcher(), red, green, blue, outRed, outGreen, outBlue);
  }
  // Clears the finished row, moves the row below up and turns round.
  void EndRow() override;

  template <class Lookup>
  std::uint8_t MapPixelWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    const std::int32_t step = Step();
    const std::uint8_t index = DiffusePixel(
        *this, rowBuffer_, rowPos_, std::integral_constant<std::int32_t, kDivisor>{}, lookup,
        [step](std::int32_t* const* at, std::int32_t error) { Spread(at, error, step); }, red,
        green, blue, outRed, outGreen, outBlue);
    rowPos_ += step;
    return index;
  }

  // The rest of the row through DiffuseRow.
  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    const auto [column, cell] = DiffuseRow<kDivisor, kernels::kBurkes>(rowBuffer_, lookup, ScanColumn(), rowPos_,
                                                    Step(), RowWidth(), source, target);
    SetScanColumn(column);
    rowPos_ = cell;
  }

  const Rows& RowBuffer() const { return rowBuffer_; }
  // The current pixel's cell in every buffer (all positions move together).
  std::int32_t RowPos() const { return rowPos_; }
  std::int32_t DoubleStep() const { return doubleStep_; }

 private:
  static void Spread(std::int32_t* const* at, std::int32_t error, std::int32_t step) {
    SpreadKernel<kernels::kBurkes>(at, error, step);
  }

  Rows rowBuffer_;
  std::int32_t rowPos_ = Rows::CellOf(0);
  std::int32_t doubleStep_ = 2;
};

}  // namespace gif

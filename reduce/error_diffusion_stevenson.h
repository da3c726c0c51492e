// Stevenson-Arce error diffusion: a kernel of seven columns by four rows,
// divisor 200.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "reduce/dither_engine.h"
#include "reduce/error_diffusion_kernel.h"

namespace gif {

namespace kernels {

inline constexpr std::array<KernelTap, 12> kStevensonArce = {{
    {0, 2, 32},
    {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},
    {2, -2, 12}, {2, 0, 26}, {2, 2, 12},
    {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5},
}};

}  // namespace kernels

class TSteveArcheDitherer final : public TDitherEngine {
 public:
  using Rows = TErrorRows<4, 3>;
  static constexpr std::int32_t kDivisor = 200;

  TSteveArcheDitherer(std::int32_t rowWidth, TColorLookup& lookup)
      : TDitherEngine(rowWidth, lookup), rowBuffer_(rowWidth) {}

  std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t& outRed, std::uint8_t& outGreen,
                        std::uint8_t& outBlue) override {
    return MapPixelWith(*Matcher(), red, green, blue, outRed, outGreen, outBlue);
  }
  // Clears the finished row, moves the rows below up one and turns round.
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
    const auto [column, cell] = DiffuseRow<kDivisor, kernels::kStevensonArce>(rowBuffer_, lookup, ScanColumn(), rowPos_,
                                                    Step(), RowWidth(), source, target);
    SetScanColumn(column);
    rowPos_ = cell;
  }

  const Rows& RowBuffer() const { return rowBuffer_; }
  // The current pixel's cell in every buffer (all positions move together).
  std::int32_t RowPos() const { return rowPos_; }
  std::int32_t DoubleStep() const { return doubleStep_; }
  std::int32_t TripleStep() const { return tripleStep_; }

 private:
  static void Spread(std::int32_t* const* at, std::int32_t error, std::int32_t step) {
    SpreadKernel<kernels::kStevensonArce>(at, error, step);
  }

  Rows rowBuffer_;
  std::int32_t rowPos_ = Rows::CellOf(0);
  std::int32_t doubleStep_ = 2;
  std::int32_t tripleStep_ = 3;
};

}  // namespace gif

// The engines whose errors live in a TErrorRows (the 5-by-3 family,
// Stevenson-Arce, Burkes): the buffers, the current pixel's cell, the turn
// at a row's end, and the mapping of a pixel or of the rest of a row.
#pragma once

#include <cstdint>
#include <type_traits>

#include "reduce/dither_engine.h"
#include "reduce/error_diffusion_kernel.h"

namespace gif {

template <int RowCount, int Guard>
class TRowsDitherer : public TDitherEngine {
 public:
  using Rows = TErrorRows<RowCount, Guard>;

  TRowsDitherer(std::int32_t rowWidth, TColorLookup& lookup)
      : TDitherEngine(rowWidth, lookup), rowBuffer_(rowWidth) {}

  // Clears the finished row, moves the rows below up one and turns round.
  void EndRow() override {
    rowBuffer_.Rotate();
    TDitherEngine::EndRow();
    rowPos_ = Rows::CellOf(ScanColumn());
  }

  const Rows& RowBuffer() const { return rowBuffer_; }
  // The current pixel's cell in every buffer (all positions move together).
  std::int32_t RowPos() const { return rowPos_; }
  // Two columns ahead in the scan direction.
  std::int32_t DoubleStep() const { return 2 * Step(); }

 protected:
  // One pixel: spread(at, error) receives the rows' current cells.
  template <class Divisor, class Lookup, class Spread>
  std::uint8_t Diffuse(Divisor divisor, Lookup& lookup, Spread&& spread, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue, std::uint8_t& outRed,
                       std::uint8_t& outGreen, std::uint8_t& outBlue) {
    const std::uint8_t index = DiffusePixel(*this, rowBuffer_, rowPos_, divisor, lookup, spread,
                                            red, green, blue, outRed, outGreen, outBlue);
    rowPos_ += Step();
    return index;
  }

  // One pixel with a kernel and divisor known at compile time.
  template <std::int32_t D, const auto& Taps, class Lookup>
  std::uint8_t DiffuseWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                           std::uint8_t& outBlue) {
    const std::int32_t step = Step();
    return Diffuse(
        std::integral_constant<std::int32_t, D>{}, lookup,
        [step](std::int32_t* const* at, std::int32_t error) {
          SpreadKernel<Taps>(at, error, step);
        },
        red, green, blue, outRed, outGreen, outBlue);
  }

  // The rest of the row through DiffuseRow.
  template <std::int32_t D, const auto& Taps, class Lookup>
  void DiffuseRestOfRow(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    const auto [column, cell] = DiffuseRow<D, Taps>(rowBuffer_, lookup, ScanColumn(), rowPos_,
                                                    Step(), RowWidth(), source, target);
    SetScanColumn(column);
    rowPos_ = cell;
  }

 private:
  Rows rowBuffer_;
  std::int32_t rowPos_ = Rows::CellOf(0);
};

// An engine whose kernel and divisor are fixed: every road, the virtual
// MapPixel included, spreads with the kernel directly.
template <int RowCount, int Guard, std::int32_t D, const auto& Taps>
class TKernelDitherer : public TRowsDitherer<RowCount, Guard> {
 public:
  static constexpr std::int32_t kDivisor = D;

  using TRowsDitherer<RowCount, Guard>::TRowsDitherer;

  std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t& outRed, std::uint8_t& outGreen,
                        std::uint8_t& outBlue) override {
    return MapPixelWith(*this->Matcher(), red, green, blue, outRed, outGreen, outBlue);
  }

  template <class Lookup>
  std::uint8_t MapPixelWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    return this->template DiffuseWith<D, Taps>(lookup, red, green, blue, outRed, outGreen,
                                               outBlue);
  }

  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    this->template DiffuseRestOfRow<D, Taps>(lookup, source, target);
  }
};

}  // namespace gif

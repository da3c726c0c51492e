// Floyd-Steinberg error diffusion (7 ahead; 3, 5, 1 on the row below;
// divisor 16) with compact buffering: one buffer per channel for the row
// below, and the current row's shares carried in running values.
//
// The cell of a column holds what the row above deposited for it until its
// pixel is read; one pixel later it is overwritten with the deposit for the
// row below: 1 × the error of the pixel two behind, 5 × that of the pixel one
// behind and 3 × that of the current pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/heap.h"
#include "reduce/dither_engine.h"
#include "reduce/error_diffusion_kernel.h"

namespace gif {

class TFloydSteinbergDitherer final : public TDitherEngine {
 public:
  static constexpr std::int32_t kGuard = 1;

  TFloydSteinbergDitherer(std::int32_t rowWidth, TColorLookup& lookup);

  std::uint8_t MapPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t& outRed, std::uint8_t& outGreen,
                        std::uint8_t& outBlue) override {
    return MapPixelWith(*Matcher(), red, green, blue, outRed, outGreen, outBlue);
  }
  // Deposits the pending share for the row's last column, clears the
  // running values and turns round.
  void EndRow() override;

  template <class Lookup>
  std::uint8_t MapPixelWith(Lookup& lookup, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    const std::int32_t cell = belowPos_;
    const std::int32_t step = Step();
    const std::uint8_t input[3] = {red, green, blue};
    std::uint8_t value[3];
    for (int c = 0; c < 3; ++c)
      value[c] = ClampLevel(input[c] + (belowRow_[c][cell] + carryNext_[c] + 8) / 16);
    std::uint8_t chosen[3];
    const std::uint8_t index = TDitherEngine::MapPixelWith(lookup, value[0], value[1], value[2],
                                                           chosen[0], chosen[1], chosen[2]);
    for (int c = 0; c < 3; ++c) {
      const std::int32_t error = value[c] - chosen[c];
      belowRow_[c][cell - step] = pendingDeposit_[c] + 3 * error;
      pendingDeposit_[c] = prevError_[c] + 5 * error;
      prevError_[c] = error;
      carryNext_[c] = 7 * error;
    }
    belowPos_ = cell + step;
    outRed = chosen[0];
    outGreen = chosen[1];
    outBlue = chosen[2];
    return index;
  }

  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    WalkRow(*this, lookup, source, target);
  }

  // The buffer of a channel (0 red, 1 green, 2 blue): RowWidth + 2 cells,
  // cell = column + 1.
  const std::int32_t* BelowRow(int channel) const { return belowRow_[channel]; }
  // The current pixel's cell in the three buffers.
  std::int32_t BelowPos() const { return belowPos_; }
  const std::array<std::int32_t, 3>& CarryNext() const { return carryNext_; }
  const std::array<std::int32_t, 3>& PrevError() const { return prevError_; }
  const std::array<std::int32_t, 3>& PendingDeposit() const { return pendingDeposit_; }

 private:
  platform::HeapArray<std::int32_t> block_;
  std::array<std::int32_t*, 3> belowRow_{};
  std::int32_t belowPos_ = kGuard;
  std::array<std::int32_t, 3> carryNext_{};
  std::array<std::int32_t, 3> prevError_{};
  std::array<std::int32_t, 3> pendingDeposit_{};
};

}  // namespace gif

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
#include <cstddef>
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
    Running run = Load();
    const std::uint8_t index =
        Pixel(lookup, Buffers(), Step(), run, red, green, blue, outRed, outGreen, outBlue);
    AdvanceColumn();
    Store(run);
    return index;
  }

  // The rest of the row with the running values in registers.
  template <class Lookup>
  void MapRowWith(Lookup& lookup, const std::uint8_t* source, std::uint8_t* target) {
    Running run = Load();
    const Below below = Buffers();
    const std::int32_t step = Step();
    const std::int32_t width = RowWidth();
    std::int32_t x = ScanColumn();
    for (; 0 <= x && x < width; x += step) {
      const std::uint8_t* pixel = source + 3 * static_cast<std::ptrdiff_t>(x);
      std::uint8_t r, g, b;
      target[x] = Pixel(lookup, below, step, run, pixel[2], pixel[1], pixel[0], r, g, b);
    }
    SetScanColumn(x);
    Store(run);
  }

 private:
  // One channel's running values: the previous pixel's error (7 times it
  // goes to the current pixel) and the deposit pending for the previous
  // column of the row below.
  struct Channel {
    std::int32_t prevError;
    std::int32_t pendingDeposit;
  };
  struct Running {
    Channel red, green, blue;
    std::int32_t pos;
  };
  struct Below {
    std::int32_t* red;
    std::int32_t* green;
    std::int32_t* blue;
  };

  Running Load() const {
    return {{prevError_[0], pendingDeposit_[0]},
            {prevError_[1], pendingDeposit_[1]},
            {prevError_[2], pendingDeposit_[2]},
            belowPos_};
  }
  void Store(const Running& run) {
    const Channel* channels[3] = {&run.red, &run.green, &run.blue};
    for (std::size_t c = 0; c < 3; ++c) {
      prevError_[c] = channels[c]->prevError;
      pendingDeposit_[c] = channels[c]->pendingDeposit;
    }
    belowPos_ = run.pos;
  }
  Below Buffers() const { return {belowRow_[0], belowRow_[1], belowRow_[2]}; }

  // The value to look up: the input shifted by what the row above left in
  // the cell and what the previous pixel carries (7 × its error), rounded
  // and clamped. Arranged for a short path from the
  // previous pixel's error: (cell + 8 − e) + 8e, and a clamp that is a
  // branch, since values rarely leave 0..255.
  static std::uint8_t Shifted(std::uint8_t input, std::int32_t cell, const Channel& channel) {
    const std::int32_t error = channel.prevError;
    const std::int32_t value = input + ((cell + 8 - error) + 8 * error) / 16;
    if (static_cast<std::uint32_t>(value) > 255u) [[unlikely]]
      return OutOfRange(value);
    return static_cast<std::uint8_t>(value);
  }
  // Kept out of line so that the clamp stays a branch, off the path from one
  // pixel to the next, instead of becoming conditional moves on it.
  [[gnu::noinline, gnu::cold]] static std::uint8_t OutOfRange(std::int32_t value) {
    return value < 0 ? 0 : 255;
  }
  // The current pixel's error: completes the deposit for the previous
  // column (written over its cell, which has been read) and starts the
  // next ones.
  static void Deposit(std::int32_t* buffer, std::int32_t pos, std::int32_t step,
                      Channel& channel, std::int32_t error) {
    buffer[pos - step] = channel.pendingDeposit + 3 * error;
    channel.pendingDeposit = channel.prevError + 5 * error;
    channel.prevError = error;
  }

  template <class Lookup>
  static std::uint8_t Pixel(Lookup& lookup, const Below& below, std::int32_t step, Running& run,
                            std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t& outRed, std::uint8_t& outGreen,
                            std::uint8_t& outBlue) {
    const std::int32_t pos = run.pos;
    const std::uint8_t r = Shifted(red, below.red[pos], run.red);
    const std::uint8_t g = Shifted(green, below.green[pos], run.green);
    const std::uint8_t b = Shifted(blue, below.blue[pos], run.blue);
    const std::uint8_t index = lookup.MatchColor(r, g, b, outRed, outGreen, outBlue);
    Deposit(below.red, pos, step, run.red, r - outRed);
    Deposit(below.green, pos, step, run.green, g - outGreen);
    Deposit(below.blue, pos, step, run.blue, b - outBlue);
    run.pos = pos + step;
    return index;
  }

  platform::HeapArray<std::int32_t> block_;
  std::array<std::int32_t*, 3> belowRow_{};
  std::int32_t belowPos_ = kGuard;
  std::array<std::int32_t, 3> prevError_{};
  std::array<std::int32_t, 3> pendingDeposit_{};
};

}  // namespace gif

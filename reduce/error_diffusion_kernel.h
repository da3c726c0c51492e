// What the kernel engines (the 5-by-3 family, Stevenson-Arce, Burkes) share:
// their error buffers, their kernels as tables of taps, and the mapping of
// one pixel with its error spread.
//
// Errors are per channel, in units of 1/D of a colour level (D the engine's
// divisor). Each channel has one buffer per kernel row (row 0 the current
// row, row 1 the one below, ...), each with a guard of Guard cells on both
// sides, so that shares falling beyond the row ends need no test and are
// never read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/heap.h"
#include "reduce/dither_engine.h"

namespace gif {

template <int Rows, int Guard>
class TErrorRows {
 public:
  // Rows × 3 zeroed buffers of width + 2 × Guard cells.
  explicit TErrorRows(std::int32_t width)
      : cells_(static_cast<std::size_t>(width) + 2 * Guard),
        block_(platform::AllocateZeroed<std::int32_t>(cells_ * Rows * 3)) {
    for (std::size_t i = 0; i < buffers_.size(); ++i) buffers_[i] = block_.get() + i * cells_;
  }

  // The buffer of a kernel row (0: the current row) and channel (0 red,
  // 1 green, 2 blue).
  std::int32_t* Buffer(int row, int channel) const {
    return buffers_[static_cast<std::size_t>(row * 3 + channel)];
  }
  static constexpr std::int32_t CellOf(std::int32_t column) { return column + Guard; }

  // Zeroes the current row's buffers and moves every row up one: row 1
  // becomes row 0, ..., and the zeroed buffers become the last row. The
  // buffers are exchanged, not copied.
  void Rotate() {
    for (int channel = 0; channel < 3; ++channel) {
      std::int32_t* finished = Buffer(0, channel);
      for (std::size_t i = 0; i < cells_; ++i) finished[i] = 0;
      for (int row = 0; row + 1 < Rows; ++row) Slot(row, channel) = Buffer(row + 1, channel);
      Slot(Rows - 1, channel) = finished;
    }
  }

 private:
  std::int32_t*& Slot(int row, int channel) {
    return buffers_[static_cast<std::size_t>(row * 3 + channel)];
  }

  std::size_t cells_;
  platform::HeapArray<std::int32_t> block_;
  std::array<std::int32_t*, static_cast<std::size_t>(Rows) * 3> buffers_{};
};

// One share of a kernel: dy rows below, dx columns ahead in the scan
// direction (negated on right-to-left rows), weight × error.
struct KernelTap {
  int dy;
  int dx;
  int weight;
};

template <const auto& Taps, std::size_t... I>
inline void SpreadTaps(std::int32_t* const* at, std::int32_t error, std::int32_t step,
                       std::index_sequence<I...>) {
  ((at[Taps[I].dy][Taps[I].dx * step] += Taps[I].weight * error), ...);
}

// Adds the error's shares around the current cells: at[dy] points at the
// current column's cell in the buffer of kernel row dy.
template <const auto& Taps>
inline void SpreadKernel(std::int32_t* const* at, std::int32_t error, std::int32_t step) {
  SpreadTaps<Taps>(at, error, step, std::make_index_sequence<Taps.size()>{});
}

inline std::uint8_t ClampLevel(std::int32_t value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One pixel of a kernel engine at cell `cell`: each channel is shifted by its
// accumulated error (rounded, truncated toward zero) and clamped, the three
// values are mapped by the base engine (which advances ScanColumn), and each
// channel's non-zero error, taken from the clamped value, is handed to
// spread(at, error) with at[dy] pointing at the cell in row dy's buffer.
// Divisor may be a std::integral_constant, which lets the compiler divide by
// a constant.
template <int Rows, int Guard, class Divisor, class Lookup, class Spread>
inline std::uint8_t DiffusePixel(TDitherEngine& engine, const TErrorRows<Rows, Guard>& rows,
                                 std::int32_t cell, Divisor divisor, Lookup& lookup,
                                 Spread&& spread, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue, std::uint8_t& outRed,
                                 std::uint8_t& outGreen, std::uint8_t& outBlue) {
  const std::int32_t d = divisor;
  const std::int32_t rounding = d / 2;
  const std::uint8_t input[3] = {red, green, blue};
  std::uint8_t value[3];
  for (int c = 0; c < 3; ++c)
    value[c] = ClampLevel(input[c] + (rows.Buffer(0, c)[cell] + rounding) / d);
  std::uint8_t chosen[3];
  const std::uint8_t index = engine.TDitherEngine::MapPixelWith(
      lookup, value[0], value[1], value[2], chosen[0], chosen[1], chosen[2]);
  for (int c = 0; c < 3; ++c) {
    const std::int32_t error = value[c] - chosen[c];
    if (error == 0) continue;
    std::int32_t* at[Rows];
    for (int row = 0; row < Rows; ++row) at[row] = rows.Buffer(row, c) + cell;
    spread(static_cast<std::int32_t* const*>(at), error);
  }
  outRed = chosen[0];
  outGreen = chosen[1];
  outBlue = chosen[2];
  return index;
}

// The total weight of the current row's taps dx columns ahead.
template <const auto& Taps>
constexpr int AheadWeight(int dx) {
  int weight = 0;
  for (const KernelTap& tap : Taps)
    if (tap.dy == 0 && tap.dx == dx) weight += tap.weight;
  return weight;
}

// The rest of a row for a kernel with divisor D, from `column` (the engine's
// ScanColumn) and `cell` (its position in the buffers) in the direction of
// step; answers where both end. The same arithmetic as DiffusePixel once per
// pixel, arranged for speed: the current row's shares for the next two
// columns are carried in registers (so a pixel does not wait for the
// previous pixel's stores), and zero errors are spread like any other,
// adding nothing. The buffers end as DiffusePixel leaves them.
template <std::int32_t D, const auto& Taps, int Rows, int Guard, class Lookup>
std::pair<std::int32_t, std::int32_t> DiffuseRow(const TErrorRows<Rows, Guard>& rows,
                                                 Lookup& lookup, std::int32_t column,
                                                 std::int32_t cell, std::int32_t step,
                                                 std::int32_t width, const std::uint8_t* source,
                                                 std::uint8_t* target) {
  static_assert(Guard >= 2, "the shares two columns ahead are read");
  static_assert(AheadWeight<Taps>(1) + AheadWeight<Taps>(2) ==
                    [] {
                      int sum = 0;
                      for (const KernelTap& tap : Taps) sum += tap.dy == 0 ? tap.weight : 0;
                      return sum;
                    }(),
                "the current row's taps lie one and two columns ahead");
  constexpr std::int32_t w1 = AheadWeight<Taps>(1);
  constexpr std::int32_t w2 = AheadWeight<Taps>(2);
  if (column < 0 || column >= width) return {column, cell};
  std::int32_t* buffer[3][Rows];
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < Rows; ++row) buffer[c][row] = rows.Buffer(row, c);
  // The current row's totals for this column and the next.
  struct Ahead {
    std::int32_t here;
    std::int32_t next;
  };
  Ahead ahead[3];
  for (int c = 0; c < 3; ++c) ahead[c] = {buffer[c][0][cell], buffer[c][0][cell + step]};
  auto finish = [&](int c, std::int32_t error) {
    std::int32_t* at[Rows];
    for (int row = 0; row < Rows; ++row) at[row] = buffer[c][row] + cell;
    const std::int32_t twoAhead = at[0][2 * step];
    SpreadKernel<Taps>(at, error, step);
    ahead[c] = {ahead[c].next + w1 * error, twoAhead + w2 * error};
  };
  for (; 0 <= column && column < width; column += step, cell += step) {
    const std::uint8_t* pixel = source + 3 * static_cast<std::ptrdiff_t>(column);
    const std::uint8_t red = ClampLevel(pixel[2] + (ahead[0].here + D / 2) / D);
    const std::uint8_t green = ClampLevel(pixel[1] + (ahead[1].here + D / 2) / D);
    const std::uint8_t blue = ClampLevel(pixel[0] + (ahead[2].here + D / 2) / D);
    std::uint8_t r, g, b;
    target[column] = lookup.MatchColor(red, green, blue, r, g, b);
    finish(0, red - r);
    finish(1, green - g);
    finish(2, blue - b);
  }
  return {column, cell};
}

}  // namespace gif

/*
 * Serves as the reference against which the dither engines' indices are compared. KernelOf turns
 * each method into taps and a divisor. ReferenceDiffusion adds each pixel's rounded share of the
 * error, clamps it, and asks the lookup for a colour. It then spreads the difference between that
 * value and the returned colour over the taps. Nearest gets no taps, so every pixel is matched as
 * it is.
 */
#include "reduce/reference_diffusion.h"

#include <algorithm>

namespace gif::testing_reduce {

namespace {

// dy counts rows below and dx counts columns ahead in the scan direction; dx is mirrored on
// right-to-left rows.
struct Tap {
  int dy;
  int dx;
  int weight;
};

// In every kernel here the weights add up to the divisor. For example Floyd–Steinberg gives
// 7+3+5+1 = 16, so a pixel hands on all of its error when every tap lands inside the picture.
struct Kernel {
  int divisor;
  std::vector<Tap> taps;
};

Kernel KernelOf(DitherMethod method) {
  switch (method) {
    case FloydSteinberg: return {16, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}};
    case Stucki:
      return {42, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                   {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}};
    case Sierra:
      return {32, {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                   {2, -1, 2}, {2, 0, 3}, {2, 1, 2}}};
    case JarvisJudiceNinke:
      return {48, {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                   {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}};
    case StevensonArce:
      return {200, {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12},
                    {2, 0, 26}, {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}}};
    case Burkes:
      return {32, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}};
    case Nearest: break;
  }
  // Nearest, or any value not listed, gets divisor 1 with no taps: no error is spread.
  return {1, {}};
}

}  // namespace

std::vector<std::uint8_t> ReferenceDiffusion(DitherMethod method, const std::vector<Rgb>& pixels,
                                             int width, int height, TColorLookup& lookup) {
  const Kernel kernel = KernelOf(method);
  const auto size = static_cast<std::size_t>(width * height);
  std::vector<long long> error[3] = {std::vector<long long>(size), std::vector<long long>(size),
                                     std::vector<long long>(size)};
  std::vector<std::uint8_t> indices(size);
  for (int y = 0; y < height; ++y) {
    // Even rows run left to right and odd rows right to left.
    const int direction = y % 2 == 0 ? 1 : -1;
    for (int i = 0; i < width; ++i) {
      const int x = direction > 0 ? i : width - 1 - i;
      const std::size_t at = static_cast<std::size_t>(y * width + x);
      const int input[3] = {pixels[at].r, pixels[at].g, pixels[at].b};
      int value[3];
      for (int c = 0; c < 3; ++c) {
        // C++ division truncates toward zero, as the engines do.
        const long long shift = (error[c][at] + kernel.divisor / 2) / kernel.divisor;
        value[c] = static_cast<int>(std::clamp<long long>(input[c] + shift, 0, 255));
      }
      std::uint8_t out[3];
      indices[at] = lookup.MatchColor(static_cast<std::uint8_t>(value[0]),
                                      static_cast<std::uint8_t>(value[1]),
                                      static_cast<std::uint8_t>(value[2]), out[0], out[1], out[2]);
      for (const Tap& tap : kernel.taps) {
        // Flipping dx with the direction sends a tap's share ahead of the scan on reversed rows
        // too.
        const int tx = x + tap.dx * direction;
        const int ty = y + tap.dy;
        // dy is never negative, so only the right edge, the left edge and the bottom need
        // checking.
        if (tx < 0 || tx >= width || ty >= height) continue;
        for (int c = 0; c < 3; ++c)
          error[c][static_cast<std::size_t>(ty * width + tx)] += tap.weight * (value[c] - out[c]);
      }
    }
  }
  return indices;
}

}  // namespace gif::testing_reduce

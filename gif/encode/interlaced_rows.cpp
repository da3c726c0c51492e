#include "gif/encode/interlaced_rows.h"

namespace gif {

namespace {

struct Pass {
  std::int32_t first;
  std::int32_t step;
};
constexpr Pass kPasses[4] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

}  // namespace

std::int32_t InterlacedRows::Next() {
  if (given_ >= height_) return -1;
  // The four passes together hold every row once, so a row is found before
  // the passes run out.
  while (row_ >= height_) {
    ++pass_;
    row_ = kPasses[pass_].first;
    step_ = kPasses[pass_].step;
  }
  const std::int32_t row = row_;
  row_ += step_;
  ++given_;
  return row;
}

}  // namespace gif

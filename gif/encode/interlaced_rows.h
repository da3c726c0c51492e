// The order in which an interlaced image's rows are stored.
#pragma once

#include <cstdint>

namespace gif {

// The rows of an interlaced image in data order: rows 0, 8, 16, ...; then 4,
// 12, ...; then 2, 6, ...; then 1, 3, 5, ... A pass without a row inside the
// image is skipped; exactly height rows are given.
class InterlacedRows {
 public:
  explicit InterlacedRows(std::int32_t height = 0) : height_(height) {}
  // The next row, or -1 when all height rows have been given.
  std::int32_t Next();

 private:
  std::int32_t height_;
  std::int32_t given_ = 0;
  std::int32_t pass_ = 0;
  std::int32_t row_ = 0;
  std::int32_t step_ = 8;
};

}  // namespace gif

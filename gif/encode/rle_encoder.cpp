#include "gif/encode/rle_encoder.h"

#include <array>
#include <cstring>

namespace gif {
namespace {

// The first byte in [p, end) that differs from value, or end; eight bytes
// at a time.
const std::uint8_t* EndOfRun(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t value) {
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  while (end - p >= 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    const std::uint64_t differ = chunk ^ pattern;
    if (differ != 0) return p + (__builtin_ctzll(differ) >> 3);  // little-endian
    p += 8;
  }
  while (p != end && *p == value) ++p;
  return p;
}

}  // namespace

std::int64_t TRLEEncoder::IntSqrt(std::int64_t x) {
  if (x < 2) return x;
  std::int64_t r = 1;
  for (std::int64_t rest = x; rest > 0; rest /= 4) r *= 2;
  for (;;) {
    const std::int64_t next = (x / r + r) / 2;
    if (next == r || next == r + 1) return r;
    r = next;
  }
}

// For a count below one whole build (1 + 2 + ... + n pixels), the answer is
// the smallest r with r(r + 1) / 2 >= count; short runs, the common ones,
// read it from this table instead of taking a square root.
constexpr std::int64_t kShortRuns = 1024;
constexpr auto kShortRunCodes = [] {
  std::array<std::uint8_t, kShortRuns> codes{};
  for (std::int64_t count = 1, r = 1; count < kShortRuns; ++count) {
    while (r * (r + 1) / 2 < count) ++r;
    codes[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(r);
  }
  return codes;
}();

std::int64_t TRLEEncoder::CodesForRun(std::int64_t count, std::int64_t n) {
  const std::int64_t fullBuild = n * (n + 1) / 2;
  if (count >= 0 && count < kShortRuns && count < fullBuild)
    return kShortRunCodes[static_cast<std::size_t>(count)];
  std::int64_t result = 0;
  while (fullBuild <= count) {
    count -= fullBuild;
    result += n;
  }
  if (count > 0) {
    std::int64_t r = IntSqrt(count);
    while (r * (r + 1) >= 2 * count) --r;
    while (r * (r + 1) < 2 * count) ++r;
    result += r;
  }
  return result;
}

void TRLEEncoder::EmitClear() {
  growAfter_ = firstGrowAfter_;
  clearAfter_ = plainClearAfter_;
  codesSinceClear_ = 0;
  longestTableRun_ = 0;
  TGIFEncoder::EmitClear();
  codeSize_ = initialCodeSize_;
}

void TRLEEncoder::PutPlainCode(std::int32_t code) {
  resetPending_ = false;
  EmitCode(code);
  ++codesSinceClear_;
  if (codesSinceClear_ >= growAfter_) {
    ++codeSize_;
    growAfter_ += 1 << (codeSize_ - 1);
  }
  if (codesSinceClear_ >= clearAfter_) EmitClear();
}

void TRLEEncoder::RestoreClearLimit() {
  clearAfter_ = plainClearAfter_;
  if (codesSinceClear_ >= clearAfter_) EmitClear();
}

void TRLEEncoder::RunAfterClear(std::int64_t count) {
  WidenClearLimit();
  tableValue_ = runValue_;
  std::int64_t n = 1;
  while (count > 0) {
    if (n <= count) {
      longestTableRun_ = static_cast<std::int32_t>(n);
      PutPlainCode(RunCode(n));
      count -= n;
    } else {
      ++longestTableRun_;
      PutPlainCode(RunCode(count));
      break;
    }
    n = codesSinceClear_ == 0 ? 1 : n + 1;  // a forced clear starts the building over
  }
  RestoreClearLimit();
}

void TRLEEncoder::RunByClearOrRepeat(std::int64_t count) {
  if (CodesForRun(count, codeBudget_) + 1 < count) {
    EmitClear();
    RunAfterClear(count);
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) PutPlainCode(runValue_);
}

void TRLEEncoder::RunFromTable(std::int64_t count) {
  std::int64_t q = count / longestTableRun_;
  std::int64_t r = count % longestTableRun_;
  std::int64_t extra = r > 0 ? 1 : 0;
  if (codesSinceClear_ + q + extra > codeBudget_) {
    q = codeBudget_ - codesSinceClear_;
    r = count - q * longestTableRun_;
    extra = CodesForRun(r, codeBudget_) + 1;
  }
  if (CodesForRun(count, codeBudget_) + 1 < q + extra) {
    EmitClear();
    RunAfterClear(count);
    return;
  }
  WidenClearLimit();
  const auto longestCode = static_cast<std::int32_t>(firstFreeCode_ + longestTableRun_ - 2);
  for (std::int64_t i = 0; i < q; ++i) PutPlainCode(longestCode);
  if (r > 0) {
    if (resetPending_) {
      RunAfterClear(r);  // the repeats used up the budget and a clear followed
    } else {
      PutPlainCode(RunCode(r));
    }
  }
  RestoreClearLimit();
}

void TRLEEncoder::FlushRun(std::int64_t count) {
  if (count == 1) {
    PutPlainCode(runValue_);
  } else if (resetPending_) {
    RunAfterClear(count);
  } else if (longestTableRun_ >= 2 && tableValue_ == runValue_) {
    RunFromTable(count);
  } else {
    RunByClearOrRepeat(count);
  }
}

void TRLEEncoder::PrepareLimits() {
  firstGrowAfter_ = clearCode_ - 1;
  plainClearAfter_ = minCodeSize_ <= 3 ? 9 : clearCode_ - 2;
  codeBudget_ = MaxCodeForBits(12) - firstFreeCode_;
}

// Runs are found a row (interlaced) or the whole image (progressive) at a
// time, with the walk of StepToNextPixel; a run that reaches the end of a
// row goes on in the next one. Every pixel of a run equals its first, so
// checking the first against the colour limit checks them all.
void TRLEEncoder::CompressPixels() {
  PrepareLimits();
  EmitClear();
  std::int64_t count = 0;
  cursor_ = pixels_;
  runValue_ = -1;
  std::int64_t left = runLeft_;
  for (;;) {
    const std::uint8_t* const end = cursor_ + left;
    while (cursor_ != end) {
      const std::uint8_t value = *cursor_;
      if (value >= colorLimit_) FailColorNotInTable();
      const std::uint8_t* const runEnd = EndOfRun(cursor_ + 1, end, value);
      if (value != runValue_) {
        if (count > 0) FlushRun(count);
        runValue_ = value;
        count = 0;
      }
      count += runEnd - cursor_;
      cursor_ = runEnd;
    }
    if (!StartNextRow()) break;
    left = runLeft_;
  }
  FlushRun(count);
}

}  // namespace gif

// Colour reduction of a 1920×1080 photo-like true-colour picture, in
// megapixels per second: the fixed cube, an optimised 256-colour palette and
// the grey ramp, each with nearest-colour mapping and two error-diffusion
// dithers. Ends with one "SUMMARY:" line per combination (the best of the
// repetitions).
//
// Every reduction takes three blocks of about 2 MB (the DIB's pixels, the
// BMP memory stream, the result's bitmap). With glibc's default thresholds
// those are mapped fresh and handed back to the system on every call, and
// touching a fresh page costs more than reducing it. The program therefore
// keeps freed memory in the process (as a long-running process would) and
// measures the reduction itself; one extra run of the capture's default
// (cube, nearest) hands all free memory back before every call, which is
// what a one-shot capture sees.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "reduce/reduce_bitmap.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Smooth gradients in all three channels, a few soft shapes, and noise of
// a few levels: hundreds of thousands of distinct colours, as in a photo.
std::unique_ptr<platform::TBitmap> MakePhotoLike() {
  auto bitmap = std::make_unique<platform::TBitmap>();
  bitmap->SetPixelFormat(platform::pf24bit);
  bitmap->SetSize(kWidth, kHeight);
  std::uint32_t state = 12345;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 29) - 4;  // -4..3
  };
  auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  for (int y = 0; y < kHeight; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - 1300, dy = y - 400;
      const int glow = std::max(0, 160 - (dx * dx + dy * dy) / 2000);
      const int red = x * 200 / kWidth + glow / 2 + noise();
      const int green = y * 180 / kHeight + (x * y) % 40 + noise();
      const int blue = 220 - (x + y) * 160 / (kWidth + kHeight) + glow + noise();
      row[3 * x] = clamp(blue);
      row[3 * x + 1] = clamp(green);
      row[3 * x + 2] = clamp(red);
    }
  }
  return bitmap;
}

platform::TBitmap& Picture() {
  static const std::unique_ptr<platform::TBitmap> picture = MakePhotoLike();
  return *picture;
}

struct Combination {
  const char* name;
  gif::ReductionMethod method;
  gif::DitherMethod dither;
};

const Combination kCombinations[] = {
    {"WebCube216+Nearest", gif::WebCube216, gif::Nearest},
    {"WebCube216+FloydSteinberg", gif::WebCube216, gif::FloydSteinberg},
    {"WebCube216+Stucki", gif::WebCube216, gif::Stucki},
    {"OptimizedBits+Nearest", gif::OptimizedBits, gif::Nearest},
    {"OptimizedBits+FloydSteinberg", gif::OptimizedBits, gif::FloydSteinberg},
    {"OptimizedBits+Stucki", gif::OptimizedBits, gif::Stucki},
    {"Gray256+Nearest", gif::Gray256, gif::Nearest},
    {"Gray256+FloydSteinberg", gif::Gray256, gif::FloydSteinberg},
    {"Gray256+Stucki", gif::Gray256, gif::Stucki},
};

void Reduce(benchmark::State& state, Combination combination, bool freshMemory) {
  platform::TBitmap& picture = Picture();
  for (auto _ : state) {
    if (freshMemory) {
      state.PauseTiming();
      malloc_trim(0);
      state.ResumeTiming();
    }
    auto result = gif::ReduceBitmap(picture, combination.method, combination.dither, 8, 0);
    benchmark::DoNotOptimize(result.get());
  }
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

const char kFreshMemory[] = " (fresh memory every call)";

// Reports as the console does and keeps the best rate of every benchmark.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto counter = run.counters.find("MP/s");
      if (counter == run.counters.end()) continue;
      double& best = best_[run.run_name.function_name];
      best = std::max(best, counter->second.value);
    }
  }
  void PrintSummary() const {
    for (const Combination& c : kCombinations)
      for (const std::string suffix : {"", kFreshMemory}) {
        const auto found = best_.find("reduce/" + std::string(c.name) + suffix);
        if (found == best_.end()) continue;
        std::printf("SUMMARY: reduce %s%s: gifgrab %.1f MP/s\n", c.name, suffix.c_str(),
                    found->second);
      }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

void Register(const Combination& c, bool freshMemory) {
  const std::string name = "reduce/" + std::string(c.name) + (freshMemory ? kFreshMemory : "");
  benchmark::RegisterBenchmark(name.c_str(), Reduce, c, freshMemory)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Repetitions(5);
}

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  for (const Combination& c : kCombinations) Register(c, false);
  Register(kCombinations[0], true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Picture();
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}

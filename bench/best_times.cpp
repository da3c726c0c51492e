/*
 * A Google Benchmark console reporter that prints each batch of runs as usual and also records
 * results. For each benchmark name it keeps the lowest CPU time per iteration and the counters of
 * the last accepted run. Lookups by name return 0 for names never recorded. The file also starts
 * the library with random interleaving placed ahead of the user's arguments, and prints summary
 * lines that are flushed at once.
 */
#include "best_times.h"

#include <cstdio>

namespace bench {

void TBestTimes::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Only plain iteration runs count. Aggregate rows, errored runs and runs with zero iterations
    // (which would divide by zero below) are skipped.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    const std::string name = run.run_name.function_name;
    // Time per iteration: for example, 0.6 s accumulated over 30 iterations gives 0.02 s.
    const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    const auto found = seconds_.find(name);
    if (found == seconds_.end() || seconds < found->second) seconds_[name] = seconds;
    counters_[name] = run.counters;
  }
}

double TBestTimes::Seconds(const std::string& name) const {
  const auto found = seconds_.find(name);
  return found == seconds_.end() ? 0 : found->second;
}

double TBestTimes::MegapixelsPerSecond(const std::string& name, double pixels) const {
  const double seconds = Seconds(name);
  return seconds > 0 ? pixels / seconds / 1e6 : 0;
}

double TBestTimes::Counter(const std::string& name, const std::string& counter) const {
  const auto found = counters_.find(name);
  if (found == counters_.end()) return 0;
  const auto value = found->second.find(counter);
  return value == found->second.end() ? 0 : value->second.value;
}

void InitializeInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Position 1 keeps argv[0] first, where Initialize expects the program name.
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

void PrintSummary(const std::string& text) {
  std::printf("SUMMARY: %s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace bench

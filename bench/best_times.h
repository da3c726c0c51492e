// Collects, while Google Benchmark reports as usual, the best time per
// iteration and the last counters of every benchmark, so that a program can
// end with its summary lines ("SUMMARY: ..."), which bench/run.sh gathers.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

class TBestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // CPU seconds per iteration of the fastest repetition of the benchmark.
  double Seconds(const std::string& name) const;
  // A counter of the benchmark's last repetition (0 when absent).
  double Counter(const std::string& name, const std::string& counter) const;

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

// Prints "SUMMARY: " and the text on a line of its own.
void PrintSummary(const std::string& text);

}  // namespace bench

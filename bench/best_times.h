// Collects, while Google Benchmark reports as usual, the best time per
// iteration and the last counters of every benchmark, so that a program can
// end with its summary lines ("SUMMARY: ..."), which bench/run.sh gathers.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TBestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // CPU seconds per iteration of the fastest repetition of the benchmark.
  double Seconds(const std::string& name) const;
  // Pixels processed per second by the fastest repetition, in millions (0 for
  // a benchmark that did not run).
  double MegapixelsPerSecond(const std::string& name, double pixels) const;
  // A counter of the benchmark's last repetition (0 when absent).
  double Counter(const std::string& name, const std::string& counter) const;

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

// Google Benchmark's Initialize, with the repetitions of all benchmarks
// interleaved in random order, so that the load of a shared machine weighs on
// both sides of a comparison alike. Arguments given on the command line come
// later and win.
void InitializeInterleaved(int argc, char** argv);

// Prints "SUMMARY: " and the text on a line of its own.
void PrintSummary(const std::string& text);

}  // namespace bench

#pragma once
// The side-by-side comparisons of the benchmarks: the usual console output, plus each run's real
// time per iteration, so that main() can end with "compare NAME: ours/peer = RATIO".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

class CompareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      // Both "BM_SpawnLevel/1000" and, for runs without arguments, the bare function name.
      _seconds[run.benchmark_name()] = seconds;
      _seconds.try_emplace(run.run_name.function_name, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// Real seconds per iteration of the run named `name`; empty when it did not run.
  std::optional<double> Seconds(const std::string& name) const {
    const auto it = _seconds.find(name);
    if (it == _seconds.end()) return std::nullopt;
    return it->second;
  }

  /// Prints "compare LABEL: ours/peer = RATIO" when both runs are known; returns whether it did.
  bool PrintCompare(const std::string& label, const std::string& ours, const std::string& peer) const {
    const auto a = Seconds(ours), b = Seconds(peer);
    if (!a || !b || *b <= 0) return false;
    std::printf("compare %s: ours/peer = %.3f\n", label.c_str(), *a / *b);
    return true;
  }

 private:
  std::map<std::string, double> _seconds;
};

}  // namespace Bench

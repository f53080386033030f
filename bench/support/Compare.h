#pragma once
// Side-by-side comparisons for the benchmarks. A comparison runs ours and the peer alternately in
// short rounds (who goes first alternates too), so that drift of the machine lands on both sides
// of each round's ratio instead of in the ratio; the shared main then prints
//
//   compare WHAT: ours/peer = R (min a, max b, N rounds)
//
// where R is the median of the rounds' ratios. Register comparisons at namespace scope:
//
//   const bool kCompared = Bench::Compare("physics frame vs bare Bullet", {"ours", BM_Ours}, {"peer", BM_Peer});

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace Bench {

using Run = std::function<void(benchmark::State&)>;

/// One side of a comparison: a benchmark function and the units of work in one iteration (the
/// ratio compares seconds per unit, so 1,000 chunks can be set against 10).
struct Side {
  std::string name;
  Run run;
  double units = 1.0;
};

struct CompareOptions {
  int rounds = 15;
  /// The least time each side runs in a round.
  double roundSeconds = 0.1;
  /// Exactly this many iterations per round instead of a time (for whole runs of seconds).
  int iterations = 0;
  /// Compare CPU time instead of wall time.
  bool cpuTime = false;
  benchmark::TimeUnit unit = benchmark::kMicrosecond;
};

/// Registers a comparison of two benchmark functions; returns true (for use in an initialiser).
bool Compare(const std::string& what, Side ours, Side peer, CompareOptions options = {});

/// Registers a comparison measured inside one run: `run` sets the counters "ours" and "peer", and
/// each round's ratio is ours/peer (e.g. game seconds against wall seconds of the same run); the
/// names label the two counters in the output.
bool CompareWithin(const std::string& what, Run run, CompareOptions options = {}, const std::string& oursName = "ours",
                   const std::string& peerName = "peer");

/// A check made before any benchmark runs (e.g. that the writers compared produce the same
/// bytes); a false answer ends the program with status 1.
bool BeforeRuns(std::function<bool(int argc, char** argv)> check);

}  // namespace Bench

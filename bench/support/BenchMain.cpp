// The one main() of every benchmark program: the usual console output for plain benchmarks, and
// for each registered comparison its interleaved rounds folded into one "compare" line.
//
// Extra flags (before Google Benchmark's own): --compare_rounds=N, --compare_round_seconds=S.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/Compare.h"

namespace Bench {
namespace {

// Registrations made while a program's globals are initialised collect in the registry; main()
// then turns each one into separately named benchmarks, a round at a time, and tells the reporter
// which round and side each name stands for. The reporter files every result under its slot and
// prints a comparison's summary once all its rounds are in. The list must not grow after the
// reporter is built, since the reporter sizes its results from it and reads it by reference.
struct Comparison {
  std::string what;
  Side ours, peer;  // for CompareWithin, `ours.run` is the one run and `peer` is unused
  bool within = false;
  CompareOptions options;
};

struct Registry {
  std::vector<Comparison> comparisons;
  std::vector<std::function<bool(int, char**)>> checks;
};

// A function-local static is built on first use, so initialisers in other source files can
// register whatever order the files are initialised in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// What one round's run of one side measured.
struct Measure {
  double seconds = 0;         // per unit of work
  double ours = 0, peer = 0;  // the counters of a CompareWithin run
};

// `comparison` indexes both the registry's list and the reporter's results.
struct RoundSlot {
  std::size_t comparison;
  int round;
  bool ours;
};

// Needs at least one value, which Print ensures by returning early when there are no ratios. Takes
// a copy, so sorting leaves the caller's round order alone. An even count averages the middle two:
// 1, 3, 4, 10 gives 3.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string Duration(double seconds) {
  char text[64];
  if (seconds >= 1.0)
    std::snprintf(text, sizeof text, "%.3g s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  else if (seconds >= 1e-6)
    std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
  else
    std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
  return text;
}

class CompareReporter : public benchmark::ConsoleReporter {
 public:
  explicit CompareReporter(const std::vector<Comparison>& comparisons) : _comparisons(comparisons) {
    _results.resize(comparisons.size());
  }

  // The first slot given for a name stays, so comparisons need distinct texts for their rounds to
  // be told apart.
  void Expect(const std::string& name, RoundSlot slot) { _slots.emplace(name, slot); }

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> plain;
    for (const Run& run : runs) {
      // The lookup uses the function name alone, because the library's full name also carries
      // settings such as the iteration count.
      const auto slot = _slots.find(run.run_name.function_name);
      if (slot == _slots.end()) {
        plain.push_back(run);
        continue;
      }
      // Aggregates, such as the mean over repetitions, are not rounds of their own.
      if (run.run_type != Run::RT_Iteration) continue;
      // A failed round leaves its slot empty, so the comparison never reaches its full count and
      // prints no summary.
      if (run.error_occurred || run.iterations <= 0) {
        GetOutputStream() << "compare " << _comparisons[slot->second.comparison].what
                          << ": a round failed: " << run.error_message << "\n";
        continue;
      }
      Record(slot->second, run);
    }
    if (!plain.empty()) ConsoleReporter::ReportRuns(plain);
  }

 private:
  struct Results {
    std::map<int, Measure> ours, peer;
    bool printed = false;
  };

  void Record(const RoundSlot& slot, const Run& run) {
    const Comparison& c = _comparisons[slot.comparison];
    const double total = c.options.cpuTime ? run.cpu_accumulated_time : run.real_accumulated_time;
    Measure m;
    // A side that does several units per iteration is divided down to one: a 2.4 s iteration of
    // 240 frames counts as 0.01 s.
    m.seconds = total / static_cast<double>(run.iterations) / (slot.ours ? c.ours.units : c.peer.units);
    if (c.within) {
      const auto ours = run.counters.find("ours");
      const auto peer = run.counters.find("peer");
      if (ours == run.counters.end() || peer == run.counters.end()) {
        GetOutputStream() << "compare " << c.what << ": the run set no \"ours\" and \"peer\" counters\n";
        return;
      }
      m.ours = ours->second.value;
      m.peer = peer->second.value;
    }
    Results& r = _results[slot.comparison];
    (slot.ours ? r.ours : r.peer)[slot.round] = m;
    // The side that runs last changes with the round, so a two-sided comparison is complete only
    // when the smaller of the two maps is full.
    const bool done = c.within ? static_cast<int>(r.ours.size()) == c.options.rounds
                               : static_cast<int>(std::min(r.ours.size(), r.peer.size())) == c.options.rounds;
    if (done && !r.printed) {
      r.printed = true;
      Print(c, r);
    }
  }

  void Print(const Comparison& c, const Results& r) {
    std::vector<double> ratios, ours, peer;
    // Ratios are taken within a round and only then reduced to a median, so a slowdown that hits
    // both sides of a round largely cancels. With ours 10, 20, 30 and peer 10, 10, 30 the ratios
    // are 1, 2, 1 and the median is 1, though the medians below it are 20 and 10.
    for (const auto& [round, mine] : r.ours) {
      if (c.within) {
        if (mine.peer <= 0) continue;
        ratios.push_back(mine.ours / mine.peer);
        ours.push_back(mine.ours);
        peer.push_back(mine.peer);
        continue;
      }
      const auto other = r.peer.find(round);
      // A round without a positive peer time has no ratio; the printed round count leaves it out.
      if (other == r.peer.end() || other->second.seconds <= 0) continue;
      ratios.push_back(mine.seconds / other->second.seconds);
      ours.push_back(mine.seconds);
      peer.push_back(other->second.seconds);
    }
    if (ratios.empty()) return;
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    char line[512];
    std::snprintf(line, sizeof line, "compare %s: ours/peer = %.3f (min %.3f, max %.3f, %zu rounds)\n", c.what.c_str(),
                  Median(ratios), *low, *high, ratios.size());
    std::ostream& out = GetOutputStream();
    out << line;
    if (c.within) {
      std::snprintf(line, sizeof line, "  %s %.4g, %s %.4g (medians)\n", c.ours.name.c_str(), Median(ours),
                    c.peer.name.c_str(), Median(peer));
    } else {
      std::snprintf(line, sizeof line, "  %s %s, %s %s per %s (medians)\n", c.ours.name.c_str(),
                    Duration(Median(ours)).c_str(), c.peer.name.c_str(), Duration(Median(peer)).c_str(),
                    c.ours.units == 1.0 && c.peer.units == 1.0 ? "iteration" : "unit");
    }
    out << line << std::flush;
  }

  const std::vector<Comparison>& _comparisons;
  std::map<std::string, RoundSlot> _slots;
  std::vector<Results> _results;
};

// Takes "--NAME=VALUE" out of argv; returns VALUE when it was there.
std::optional<std::string> TakeFlag(int& argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  std::optional<std::string> value;
  // Kept arguments slide down over the taken ones, in order, with the program name staying at 0.
  // If the flag is repeated, the last value wins.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
      value = argv[i] + prefix.size();
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return value;
}

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b, const CompareOptions& o) {
  b->Unit(o.unit);
  // A fixed iteration count takes precedence, so roundSeconds and its flag have no effect on such
  // a comparison.
  if (o.iterations > 0)
    b->Iterations(o.iterations);
  else
    b->MinTime(o.roundSeconds);
  return b;
}

}  // namespace

bool Compare(const std::string& what, Side ours, Side peer, CompareOptions options) {
  TheRegistry().comparisons.push_back({what, std::move(ours), std::move(peer), false, options});
  // The result is there so that a global's initialiser can make the call; being true, it also lets
  // registrations be chained with &&.
  return true;
}

bool CompareWithin(const std::string& what, Run run, CompareOptions options, const std::string& oursName,
                   const std::string& peerName) {
  // The peer gets a name for the summary but an empty run, which main() must never register.
  TheRegistry().comparisons.push_back({what, {oursName, std::move(run)}, {peerName, {}}, true, options});
  return true;
}

bool BeforeRuns(std::function<bool(int argc, char** argv)> check) {
  TheRegistry().checks.push_back(std::move(check));
  return true;
}

}  // namespace Bench

int main(int argc, char** argv) {
  Bench::Registry& registry = Bench::TheRegistry();
  // Checks see the untouched command line and run in registration order; the first to return false
  // ends the program with exit code 1.
  for (const auto& check : registry.checks)
    if (!check(argc, argv)) return 1;

  // These flags must be gone before the library parses the rest, or it would report them as
  // unrecognised and the program would stop.
  const auto rounds = Bench::TakeFlag(argc, argv, "compare_rounds");
  const auto roundSeconds = Bench::TakeFlag(argc, argv, "compare_round_seconds");
  for (Bench::Comparison& c : registry.comparisons) {
    // Text that is no number reads as 0 and is raised to 1 round.
    if (rounds) c.options.rounds = std::max(1, std::atoi(rounds->c_str()));
    if (roundSeconds) c.options.roundSeconds = std::max(0.001, std::atof(roundSeconds->c_str()));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Bench::CompareReporter reporter(registry.comparisons);
  for (std::size_t i = 0; i < registry.comparisons.size(); ++i) {
    const Bench::Comparison& c = registry.comparisons[i];
    for (int round = 0; round < c.options.rounds; ++round) {
      // Who goes first alternates, so a side never always runs on a machine its rival warmed up.
      const bool oursFirst = round % 2 == 0;
      for (int k = 0; k < (c.within ? 1 : 2); ++k) {
        // Round 0 runs ours then peer, round 1 peer then ours; a CompareWithin has the single run,
        // always ours.
        const bool ours = c.within || (k == 0) == oursFirst;
        const Bench::Side& side = ours ? c.ours : c.peer;
        const std::string name = c.what + "/" + side.name + "/round:" + std::to_string(round);
        Bench::Configure(benchmark::RegisterBenchmark(name.c_str(), side.run), c.options);
        reporter.Expect(name, {i, round, ours});
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

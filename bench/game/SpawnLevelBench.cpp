// Building a level's track of 10, 100 and 1,000 random chunks: the time per chunk should not grow
// with the track.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/scene/GameScene.h"

namespace {

void BM_SpawnLevel(benchmark::State& state) {
  const int chunks = static_cast<int>(state.range(0));
  Engine::Testing::Simulation sim;
  Engine::Random::InitState(3);
  GameAssets assets = GameAssets::Load(GameAssets::DefaultFolder());
  GameSceneParts parts = BuildGameScene(sim.scene(), assets);
  Level level;
  level.numberOfSpawnedChunk = chunks - 2;  // plus the start and end chunks
  level.RandomPoolDifficulties = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  for (auto _ : state) {
    parts.assembler->SpawnLevel(level);
    sim.Step();  // the previous track is destroyed at the end of the frame
  }
  state.counters["s_per_chunk"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * chunks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnLevel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Remembers the real time per iteration of each run, to compare them at the end.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto small = recorder.perIteration.find("BM_SpawnLevel/10");
  auto large = recorder.perIteration.find("BM_SpawnLevel/1000");
  if (small != recorder.perIteration.end() && large != recorder.perIteration.end()) {
    const double ratio = (large->second / 1000.0) / (small->second / 10.0);
    std::printf("compare SpawnLevel per chunk 1000 vs 10: ours/peer = %.2f\n", ratio);
  }
  benchmark::Shutdown();
  return 0;
}

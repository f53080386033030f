// Building a level's track of 10, 100 and 1,000 random chunks: the time per chunk should not grow
// with the track.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "bench/support/CompareReporter.h"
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bench::CompareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto small = reporter.Seconds("BM_SpawnLevel/10");
  const auto large = reporter.Seconds("BM_SpawnLevel/1000");
  if (small && large && *small > 0) {
    const double ratio = (*large / 1000.0) / (*small / 10.0);
    std::printf("compare SpawnLevel per chunk 1000 vs 10: ours/peer = %.2f\n", ratio);
  }
  benchmark::Shutdown();
  return 0;
}

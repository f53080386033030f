// Destroying a long track at the end of a frame: 1,000 chunk roots, each with 20 objects below it
// in two levels, every object holding a component that updates and one that hears OnDestroy.

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"

namespace {

class Ticking : public Engine::Component {
 public:
  void Update() override { _ticks += 1; }

 private:
  int _ticks = 0;
};

class Farewell : public Engine::Component {
 public:
  void OnDestroy() override { ++*count; }
  int* count = nullptr;
};

Engine::GameObject& Chunk(Engine::Scene& scene, int* farewells) {
  Engine::GameObject& root = scene.CreateGameObject("chunk");
  for (int i = 0; i < 4; ++i) {
    Engine::GameObject& part = scene.CreateGameObject("part", &root.transform());
    for (int j = 0; j < 4; ++j) {
      Engine::GameObject& leaf = scene.CreateGameObject("leaf", &part.transform());
      leaf.AddComponent<Ticking>();
      leaf.AddComponent<Farewell>().count = farewells;
    }
    part.AddComponent<Ticking>();
  }
  return root;
}

void BM_DestroyTrack(benchmark::State& state) {
  Engine::Testing::Simulation sim;
  const int chunks = static_cast<int>(state.range(0));
  // Objects that stay: the destroyed ones leave the scene's list behind them.
  int farewells = 0;
  for (int i = 0; i < 200; ++i) Chunk(sim.scene(), &farewells);
  std::vector<Engine::GameObject*> track;
  for (auto _ : state) {
    state.PauseTiming();
    track.clear();
    for (int i = 0; i < chunks; ++i) track.push_back(&Chunk(sim.scene(), &farewells));
    sim.Step();  // Start runs; the track's components join the update lists
    for (Engine::GameObject* root : track) Engine::Destroy(root);
    state.ResumeTiming();
    sim.scene().FlushDestroyed();
  }
  benchmark::DoNotOptimize(farewells);
  state.SetItemsProcessed(state.iterations() * chunks * 21);
}
BENCHMARK(BM_DestroyTrack)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of a scene of 1,000 components that each update every frame.

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"

namespace {

class Spinner : public Engine::Component {
 public:
  void Update() override {
    // Scaling by the frame time keeps the turn at 90 per second of game time whatever the step: a
    // 0.02 s frame adds 1.8.
    transform().Rotate({0, 90 * Engine::Time::deltaTime(), 0});
    _turns += Engine::Time::deltaTime();
  }

 private:
  float _turns = 0;
};

void BM_FrameOf1000UpdatingComponents(benchmark::State& state) {
  Engine::Testing::Simulation sim;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Engine::GameObject& go = sim.scene().CreateGameObject("spinner");
    go.AddComponent<Spinner>();
  }
  sim.Step();  // Start runs once
  for (auto _ : state) sim.Step();
  // Items are component updates, not frames: 10 iterations with 1000 spinners count as 10,000, so
  // the reported rate is updates per second.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOf1000UpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

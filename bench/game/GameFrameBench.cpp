// One whole headless game frame, in the middle of a fight at the end of a 40-chunk track, the
// player's monster grown to 8 limbs and the bot tapping, against the 60 Hz frame budget.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/CompareReporter.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/fight/FightManager.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/scene/GameScene.h"
#include "game/track/TrackAssets.h"

namespace {

constexpr double kBudget = 1.0 / 60.0;
constexpr int kFramesPerRound = 30;
constexpr int kRounds = 15;

// The shipped data with one level: 38 random chunks of every difficulty between start and end.
GameAssets FortyChunkAssets() {
  GameAssets assets = GameAssets::Load(GameAssets::DefaultFolder());
  assets.catalogue = std::make_shared<LevelCollection>(ParseLevelCollection(
      R"({"ChunkList": ["Meadow", "CoinLane", "FirstDoor", "Zigzag", "GoldRush", "TwinDoors", "Rocks", "CoinWalls",
          "DoorGauntlet", "Canyon", "CoinRiver", "HardDoors", "Maze", "Treasure", "LastDoors"],
          "Levels": [{"LevelName": "Long", "RandomTargetLimbs": false, "targetLimbsTypes": "Spider", "MaxArms": 4,
          "MaxLegs": 4, "numberOfSpawnedChunk": 38, "RandomPoolDifficulties": [{"Difficulty": 1}, {"Difficulty": 2},
          {"Difficulty": 3}, {"Difficulty": 4}, {"Difficulty": 5}]}]})",
      "levels.json", assets.chunks));
  return assets;
}

// A fight that never ends: both sides trade blows of 0 while the bot taps.
struct FightInProgress {
  Engine::Testing::Simulation sim;
  GameSceneParts parts;

  FightInProgress() {
    Engine::Random::InitState(8);
    GameSceneOptions options;
    options.bot = true;
    parts = BuildGameScene(sim.scene(), FortyChunkAssets(), options);
    sim.RunFrames(5);
    for (const auto& leg : parts.monster.monster->LegAppearenceBehaviours) leg->SetActive(true, true);
    for (const auto& arm : parts.monster.monster->ArmsAppearenceBehaviours) arm->SetActive(true, true);
    FightManager& fight = *ReferenceManager::fightManager();
    fight.MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(0, 1, 0);
    fight.IaAttackDamage = 0;
    fight.IaAttackCooldown = 0.5f;
    parts.manager->StartPlaying();
    parts.manager->ReachEndGame();
    sim.RunFrames(120);  // swings, pushes and numbers under way
  }
};

void BM_GameFrameInFight(benchmark::State& state) {
  static FightInProgress* game = new FightInProgress();  // one scene for every round
  for (auto _ : state) game->sim.Step();
  if (game->parts.manager->state() != MyGameManager::GameState::EndGame) state.SkipWithError("the fight ended");
  // What the frame carried, to read beside the time.
  const MonsterApearenceBehaviour& monster = *game->parts.monster.monster;
  state.counters["chunks"] = static_cast<double>(game->parts.assembler->createdChunks().size());
  state.counters["limbs"] = static_cast<double>(monster.fullyGrowedLegs.size() + monster.fullyGrowedArms.size());
  state.counters["numbers"] = static_cast<double>(game->sim.scene().FindObjectsOfType<FloatingTextBehaviour>().size());
}
BENCHMARK(BM_GameFrameInFight)->Iterations(kFramesPerRound)->Repetitions(kRounds)->Unit(benchmark::kMillisecond);

// Keeps every round's seconds per frame as well as what the shared reporter keeps.
class RoundsReporter : public Bench::CompareReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        rounds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    Bench::CompareReporter::ReportRuns(runs);
  }
  std::vector<double> rounds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RoundsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!reporter.rounds.empty()) {
    std::vector<double> ratios;
    for (double seconds : reporter.rounds) ratios.push_back(seconds / kBudget);
    std::sort(ratios.begin(), ratios.end());
    std::printf("compare game frame vs 60 Hz budget: ours/peer = %.4f (median of %zu rounds of %d frames)\n",
                ratios[ratios.size() / 2], ratios.size(), kFramesPerRound);
  }
  benchmark::Shutdown();
  return 0;
}

// One whole headless game frame, in the middle of a fight at the end of a 40-chunk track, the
// player's monster grown to 8 limbs and the bot tapping, against the 60 Hz frame budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/support/Compare.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/fight/FightManager.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "game/track/TrackAssets.h"

namespace {

constexpr double kBudget = 1.0 / 60.0;
constexpr int kFramesPerRound = 30;

// The shipped data with one level: 38 random chunks of every difficulty between start and end.
GameAssets FortyChunkAssets() {
  GameAssets assets = LoadSceneAssets(GameAssets::DefaultFolder());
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

// One round: kFramesPerRound frames, their mean time against the budget. Each round sets the fight
// up anew (untimed) and plays the same stretch of it; one scene for every round would settle (the
// numbers fade, the swings repeat) and later rounds would time less than the first.
void GameFrameInFightRound(benchmark::State& state) {
  auto game = std::make_unique<FightInProgress>();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) game->sim.Step();
    state.counters["ours"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFramesPerRound;
    state.counters["peer"] = kBudget;
  }
  if (game->parts.manager->state() != MyGameManager::GameState::EndGame) state.SkipWithError("the fight ended");
  // What the frame carried, to read beside the time.
  const MonsterApearenceBehaviour& monster = *game->parts.monster.monster;
  state.counters["chunks"] = static_cast<double>(game->parts.assembler->createdChunks().size());
  state.counters["limbs"] = static_cast<double>(monster.fullyGrowedLegs.size() + monster.fullyGrowedArms.size());
  state.counters["numbers"] = static_cast<double>(game->sim.scene().FindObjectsOfType<FloatingTextBehaviour>().size());
}

[[maybe_unused]] const bool kCompared =
    Bench::CompareWithin("game frame vs 60 Hz budget", GameFrameInFightRound,
                         {.rounds = 15, .iterations = 1, .unit = benchmark::kMillisecond}, "s per frame", "budget s");

}  // namespace

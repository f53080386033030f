/*
 * Builds the real game scene from a fixed random seed and small designer data, then lets a test
 * move it on to the fight and watch the result. SetUp leaves the level prepared but not running;
 * EnterFight takes it from there. A counter takes the place of one side's fighter, so that side's
 * real swings no longer happen once it is installed.
 */
#include "FightFixture.h"

#include "engine/core/Scene.h"

namespace GameTests {

void FightFixture::SetUp() {
  // Seeded before the scene is built, so random choices made while building it repeat from run to
  // run.
  Engine::Random::InitState(5);
  GameSceneOptions options;
  options.addEndScreen = [this](Engine::GameObject& go) -> EndScreenBehaviour& {
    endScreen = &go.AddComponent<RecordingEndScreen>();
    endScreen->journal = &journal;
    return *endScreen;
  };
  parts = BuildGameScene(sim.scene(), SmallAssets(), options);
  fight = ReferenceManager::fightManager();
  ASSERT_NE(fight, nullptr);
  sim.RunFrames(5);
  ASSERT_EQ(state(), MyGameManager::GameState::PreGame);
}

void FightFixture::EnterFight() {
  parts.manager->StartPlaying();
  parts.manager->ReachEndGame();
  ASSERT_EQ(state(), MyGameManager::GameState::EndGame);
}

void FightFixture::GrowPlayerArms(int count) {
  auto& arms = parts.monster.monster->ArmsAppearenceBehaviours;
  for (int i = 0; i < count; ++i) arms.at(static_cast<size_t>(i))->SetActive(true, true);
  ASSERT_EQ(parts.monster.monster->fullyGrowedArms.size(), static_cast<size_t>(count));
}

std::vector<std::string> FightFixture::FloatingTexts() {
  std::vector<std::string> texts;
  for (const FloatingTextBehaviour* t : sim.scene().FindObjectsOfType<FloatingTextBehaviour>())
    if (!t->gameObject().IsDestroying()) texts.push_back(t->Text->text);
  return texts;
}

CountingFighter& FightFixture::CountEnemyAttacks() {
  auto& counter = parts.enemy->gameObject().AddComponent<CountingFighter>();
  // Adding the component is not enough: the fight reaches the counter through this pointer.
  parts.enemy->MonsterFightBehaviour = &counter;
  return counter;
}

CountingFighter& FightFixture::CountPlayerAttacks() {
  auto& counter = parts.player->gameObject().AddComponent<CountingFighter>();
  parts.player->MonsterFightBehaviour = &counter;
  return counter;
}

}  // namespace GameTests

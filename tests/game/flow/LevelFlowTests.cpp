#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/epsilon.hpp>
#include <set>

#include "../support/GameFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "game/flow/FollowTarget.h"
#include "game/scene/SceneAssets.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

// The registry as the lower modules find it (their own lookup and cache) and as the game's flow
// finds it must agree.
void ExpectRegistry(ReferenceManager* expected) {
  EXPECT_EQ(ReferenceManager::instance(), expected);
  EXPECT_EQ(IGameRegistry::instance(), static_cast<IGameRegistry*>(expected));
}

class LevelFlowTest : public GameFixture {};

TEST_F(LevelFlowTest, DragRunsTheWholeTrackAndTheEndTriggerFiresOnce) {
  BuildAndPrepare();
  std::vector<State> states;
  // Subscribed after the level is prepared, so the list holds just the changes made by the run.
  // The connection ends with its scope, before the vector it writes to is gone.
  Engine::ScopedConnection watch = parts.manager->OnStateChanged.Subscribe([&](State s) { states.push_back(s); });
  Engine::SplineFollower& follower = *parts.player->SplineFollower;
  // The follower has to start where the projector places the player on the spline.
  EXPECT_NEAR(follower.percent(), parts.player->SplineProjector->percent(), 1e-9);
  ASSERT_TRUE(RunToFinish());
  EXPECT_EQ(states, (std::vector<State>{State::Game, State::EndGame}));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "fight.StartFight"), 1);
  // Parked at the end chunk's player position, follower off.
  EXPECT_FALSE(follower.enabled());
  const glm::vec3 park = parts.assembler->EndChunk->PlayerEndPosition->transform().position();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(parts.player->transform().position(), park, 1e-3f)));
  sim.RunFrames(120);  // staying in the trigger changes nothing
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "fight.StartFight"), 1);
}

TEST_F(LevelFlowTest, ResetAfterALostFightPutsThePlayerBackAtTheStart) {
  BuildAndPrepare();
  ASSERT_TRUE(RunToFinish());
  parts.player->Collider->SetIsTrigger(false);  // a lost fight makes the player solid
  parts.manager->Fail();
  sim.Step();
  parts.manager->Reset();
  // Reset must undo the solid collider, or the player could not pass through the next track as a
  // trigger.
  EXPECT_TRUE(parts.player->Collider->isTrigger());
  EXPECT_EQ(parts.manager->CurrentLevel.LevelName, "B");
  EXPECT_NEAR(parts.player->SplineFollower->percent(), 0.0, 0.05);
  EXPECT_FALSE(parts.player->SplineFollower->enabled());
  EXPECT_EQ(parts.player->Controller->previousMousePos, 0.0f);
}

TEST_F(LevelFlowTest, RegistryIsFoundAgainAfterItsSceneIsReplaced) {
  BuildAndPrepare();
  ExpectRegistry(parts.registry);
  Engine::Destroy(&parts.registry->gameObject());
  sim.Step();
  Engine::GameObject& next = sim.scene().CreateGameObject("NewRegistry");
  auto& fresh = next.AddComponent<ReferenceManager>();
  ExpectRegistry(&fresh);
}

TEST(ReferenceManagerTest, EachRuntimeCachesItsOwnRegistry) {
  Engine::Testing::Simulation first;
  auto& registry = first.scene().CreateGameObject("Registry").AddComponent<ReferenceManager>();
  ExpectRegistry(&registry);
  {
    // A second simulation while the first one lives (it is current until it ends, newest first).
    Engine::Testing::Simulation second;
    ExpectRegistry(nullptr);  // not the first simulation's
    auto& own = second.scene().CreateGameObject("Registry").AddComponent<ReferenceManager>();
    ExpectRegistry(&own);
  }
  ExpectRegistry(&registry);
}

TEST(FollowTargetTest, CopiesInTheModesItIsAskedFor) {
  for (bool playing : {true, false}) {
    Engine::Testing::SimulationOptions options;
    options.playing = playing;
    Engine::Testing::Simulation sim(options);
    Engine::GameObject& target = sim.scene().CreateGameObject("target");
    target.transform().SetPosition({3, 4, 5});
    auto make = [&](FollowTarget::EditModeBehaviour mode, bool freezeY) -> FollowTarget& {
      Engine::GameObject& go = sim.scene().CreateGameObject("follower");
      go.transform().SetPosition({0, 1, 0});
      auto& f = go.AddComponent<FollowTarget>();
      f.WhenIsItActive = mode;
      f.TargetToFollow = &target;
      f.freezeY = freezeY;
      return f;
    };
    // With y frozen the follower keeps its own height of 1 and takes just x and z from the target:
    // (3, 4, 5) becomes (3, 1, 5).
    FollowTarget& both = make(FollowTarget::EditModeBehaviour::Both, true);
    FollowTarget& playOnly = make(FollowTarget::EditModeBehaviour::OnlyInPlayMode, false);
    FollowTarget& editOnly = make(FollowTarget::EditModeBehaviour::OnlyInEditMode, false);
    sim.Step();
    EXPECT_EQ(both.transform().position(), glm::vec3(3, 1, 5)) << playing;
    EXPECT_EQ(playOnly.transform().position(), playing ? glm::vec3(3, 4, 5) : glm::vec3(0, 1, 0));
    EXPECT_EQ(editOnly.transform().position(), playing ? glm::vec3(0, 1, 0) : glm::vec3(3, 4, 5));
  }
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

TEST_F(LevelFlowTest, CamerasSwitchWithTheLevelState) {
  BuildAndPrepare();
  auto* brain = Engine::FindObjectOfType<Engine::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  auto live = [&] {
    // Steps one frame before reading, so the brain can react to the cameras that the state change
    // switched.
    sim.Step();
    return brain->ActiveVirtualCamera() ? brain->ActiveVirtualCamera()->gameObject().name() : std::string("none");
  };
  EXPECT_EQ(live(), "CameraGame");
  ASSERT_TRUE(RunToFinish());
  EXPECT_EQ(live(), "CameraFight");
  parts.manager->Success();
  EXPECT_EQ(live(), "CameraWin");
  parts.manager->Reset();
  EXPECT_EQ(live(), "CameraGame");
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

// One seeded level on the shipped designer data, played by the bot: the same seed gives the same
// track and the same run, frame for frame, so an accidental change of simulation order shows here.
std::uint64_t PlaySeededLevel(std::uint64_t seed) {
  Engine::Testing::Simulation sim;
  Engine::Random::InitState(seed);
  GameSceneOptions options;
  options.bot = true;
  GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()), options);
  const bool finished =
      sim.RunUntil([&] { return parts.manager->state() == MyGameManager::GameState::EndGame; }, 60 * 120);
  EXPECT_TRUE(finished);
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  };
  mix(static_cast<double>(Engine::Time::frameCount()));
  for (const auto& point : parts.assembler->splinePoints()) {
    mix(point.position.x);
    mix(point.position.z);
  }
  const glm::vec3 p = parts.player->transform().position();
  mix(p.x);
  mix(p.y);
  mix(p.z);
  mix(parts.player->SplineFollower->motion.offset.x);
  return hash;
}

TEST(DeterminismTest, ASeededLevelPlaysTheSameTwice) {
  const std::uint64_t first = PlaySeededLevel(2024);
  EXPECT_EQ(PlaySeededLevel(2024), first);
  // Other seeds draw other runs; a few may happen to make the same handful of choices.
  std::set<std::uint64_t> others;
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 9}) others.insert(PlaySeededLevel(seed));
  // Fails just when all nine seeds give the same hash as the first run, which would mean that the
  // seed has no effect. One or two seeds that match it are accepted.
  EXPECT_TRUE(others.size() > 1 || !others.count(first));
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

TEST_F(LevelFlowTest, SteeringBeforeTheFirstLevelIsPreparedDoesNotStartARun) {
  Build();
  // A drag across the start-up frames, before the level exists.
  const float w = static_cast<float>(Engine::Screen::width());
  // The drag takes the first frames, before the manager prepares its level in the fifth, and the
  // six frames after it carry the scene past that point.
  sim.Drag({w * 0.5f, 300}, {w * 0.6f, 300}, 3);
  sim.RunFrames(6);
  ASSERT_EQ(frameworkStarts, 1);
  EXPECT_EQ(parts.manager->state(), State::PreGame);
  EXPECT_FALSE(parts.player->SplineFollower->enabled());
  // The level prepared afterwards plays as usual.
  ASSERT_TRUE(RunToFinish());
  EXPECT_EQ(parts.manager->state(), State::EndGame);
}

}  // namespace
}  // namespace GameTests

// Coins, block walls and the finish area's multiplier walls on the game scene, on real physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

#include "../support/GameFixture.h"
#include "engine/breakable/BreakableManager.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/CoinBehaviour.h"
#include "game/scene/FinishBuilder.h"
#include "game/track/BreakableWallBehaviour.h"
#include "game/track/SplineChunkBehaviour.h"
#include "game/track/WallBlocksBehavious.h"
#include "game/track/WinAreaBehaviour.h"

namespace GameTests {
namespace {

// An end chunk whose finish area holds five walls numbered by their places; a straight with two
// coins and a block wall.
const char* kFiveWallEnd = R"({"name": "E", "points": [[0,0,0],[0,0,30]], "PlayerEndPosition": {"position": [0,0,6]},
    "EnemyPosition": {"position": [0,0,9], "rotation": [0,180,0]}, "triggerCenter": [0,1,2],
    "items": [{"type": "wall", "position": [0,0,13]}, {"type": "wall", "position": [0,0,16]},
              {"type": "wall", "position": [0,0,19]}, {"type": "wall", "position": [0,0,22]},
              {"type": "wall", "position": [0,0,25]}]})";
const char* kStraights = R"([{"name": "Plain", "points": [[0,0,0],[0,0,10]],
      "items": [{"type": "coin", "position": [0,0.5,3]}, {"type": "blockwall", "position": [0,0,7]}]},
    {"name": "Other", "tag": "Door", "points": [[0,0,0],[0,0,10]]}])";
const char* kLevels = R"({"ChunkList": ["Plain", "Other"], "Levels": [
    {"LevelName": "A", "RandomTargetLimbs": false, "targetLimbsTypes": "Plant", "fixedChunks": ["Plain"]}]})";

class FinishTest : public GameFixture {
 protected:
  // The five frames run here take the game manager through its own start, so each test begins with
  // the track already laid.
  void SetUp() override { BuildAndPrepare(SmallAssets(kLevels, kFiveWallEnd, kStraights)); }

  // Walls come in the order of the finish area's own list, so index i is expected to carry
  // multiplier i + 1. The pointers don't own the walls and hold only while this track exists.
  std::vector<BreakableWallBehaviour*> Walls() {
    WinAreaBehaviour* area = parts.assembler->EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
    std::vector<BreakableWallBehaviour*> walls;
    for (const auto& w : area->walls) walls.push_back(w.Get());
    return walls;
  }
  /// A body that stands for something passing through (a trigger sphere moved by its transform).
  Engine::GameObject& Runner(const char* tag) {
    // It is parked far from the track so that creating it touches nothing. Being kinematic, it
    // moves only when a test sets its position, and as a trigger it reports contacts without
    // pushing anything.
    Engine::GameObject& go = sim.scene().CreateGameObject("Runner");
    go.SetTag(tag);
    go.transform().SetPosition({0, 50, -50});
    auto& sphere = go.AddComponent<Engine::SphereCollider>();
    sphere.SetRadius(0.4f);
    sphere.SetIsTrigger(true);
    go.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    return go;
  }
  // Counts physics steps rather than frames, because a frame need not contain exactly one step. If
  // a frame runs several, the count can end slightly past the target.
  void RunSteps(int steps) {
    auto& world = Engine::PhysicsWorld::Of(sim.runtime());
    const auto target = world.stepCount() + steps;
    while (world.stepCount() < target) sim.Step();
  }
  // Fills in only the object and its transform, enough to call a wall's collision handler directly
  // without a physics contact.
  static Engine::Collision HitBy(Engine::GameObject& body) {
    Engine::Collision c;
    c.gameObject = &body;
    c.transform = &body.transform();
    return c;
  }
};

TEST_F(FinishTest, TheFinishAreaNumbersItsWallsInOrderAndWeighsThemAlongTheCurve) {
  std::vector<BreakableWallBehaviour*> walls = Walls();
  ASSERT_EQ(walls.size(), 5u);
  const Engine::AnimationCurve shipped = Engine::AnimationCurve::Linear(0, 2, 1, 14);  // the masses by default
  for (size_t i = 0; i < walls.size(); ++i) {
    EXPECT_EQ(walls[i]->Multiplier, static_cast<int>(i) + 1);
    EXPECT_EQ(walls[i]->multiplierText->text, "x" + std::to_string(i + 1));
    EXPECT_FLOAT_EQ(walls[i]->BreakableBody->mass, shipped.Evaluate(static_cast<float>(i) / 4));
  }
  // Walls further along the track come later in the row.
  for (size_t i = 1; i < walls.size(); ++i)
    EXPECT_GT(walls[i]->transform().localPosition().z, walls[i - 1]->transform().localPosition().z);

  // Weighed again along another curve: its values at 0, 0.25, 0.5, 0.75 and 1.
  WinAreaBehaviour& area = *parts.assembler->EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
  area.MassByIndex =
      Engine::AnimationCurve({Engine::Keyframe{0, 1}, Engine::Keyframe{0.25f, 7}, Engine::Keyframe{1, 3}});
  for (BreakableWallBehaviour* w : walls) w->Multiplier = 9;
  area.ApplyMass();
  for (size_t i = 0; i < walls.size(); ++i) {
    EXPECT_EQ(walls[i]->Multiplier, static_cast<int>(i) + 1);
    EXPECT_EQ(walls[i]->multiplierText->text, "x" + std::to_string(i + 1));
    EXPECT_FLOAT_EQ(walls[i]->BreakableBody->mass, area.MassByIndex.Evaluate(0.25f * static_cast<float>(i))) << i;
  }
  EXPECT_FLOAT_EQ(walls[1]->BreakableBody->mass, 7.0f);
}

// The designer's values name the walls' multipliers (a wall without one is worth its place), their
// height and masses come from the end chunk too.
TEST(FinishDesignerValues, WallsPayTheirValuesOrTheirPlacesAndStandAsTallAndHeavyAsTold) {
  Engine::Testing::Simulation sim;
  GameSceneOptions options;
  GameSceneParts parts = BuildGameScene(sim.scene(),
                                        SmallAssets(kLevels, R"({"name": "E", "points": [[0,0,0],[0,0,30]],
      "PlayerEndPosition": {"position": [0,0,6]}, "EnemyPosition": {"position": [0,0,9], "rotation": [0,180,0]},
      "wallHeight": 5.5, "wallMass": [3, 9],
      "items": [{"type": "wall", "position": [0,0,13]}, {"type": "coin", "position": [0,0.5,14]},
                {"type": "wall", "position": [0,0,16], "value": 3}, {"type": "wall", "position": [0,0,19], "value": 5}]})",
                                                    kStraights),
                                        options);
  sim.RunFrames(5);
  WinAreaBehaviour* area = parts.assembler->EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->walls.size(), 3u);
  const std::vector<std::pair<int, float>> expected = {{1, 3.0f}, {3, 6.0f}, {5, 9.0f}};
  for (size_t i = 0; i < expected.size(); ++i) {
    BreakableWallBehaviour& wall = *area->walls[i];
    EXPECT_EQ(wall.Multiplier, expected[i].first) << i;
    EXPECT_EQ(wall.multiplierText->text, "x" + std::to_string(expected[i].first)) << i;
    EXPECT_FLOAT_EQ(wall.BreakableBody->mass, expected[i].second) << i;
    EXPECT_FLOAT_EQ(wall.gameObject().GetComponent<Engine::BoxCollider>()->size().y, 5.5f) << i;
  }
}

struct HitOrderCase {
  const char* name;
  const char* tag;
  std::vector<int> walls;  // multipliers hit, in order
  int multiplier;
};
// The test library finds this by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const HitOrderCase& c, std::ostream* os) { *os << c.name; }

class WallHits : public FinishTest, public ::testing::WithParamInterface<HitOrderCase> {};

TEST_P(WallHits, TheMultiplierIsTheHighestWallTheEnemyStruck) {
  const HitOrderCase& c = GetParam();
  std::vector<BreakableWallBehaviour*> walls = Walls();
  Engine::GameObject& body = Runner(c.tag);
  // Haptics played before this point would otherwise be counted below.
  Engine::Haptics::Current().ClearPlayed();
  // Case values are multipliers starting at 1, hence the minus one. Hits of 3 then 2 must leave 3:
  // a later, lower wall doesn't bring the result down.
  for (int m : c.walls) walls[static_cast<size_t>(m - 1)]->OnCollisionEnter(HitBy(body));
  EXPECT_EQ(parts.manager->CoinsMultiplier, c.multiplier);
  const auto& played = Engine::Haptics::Current().played();
  // Each enemy hit gives one heavy impact, even when it doesn't raise the multiplier: ThreeThenTwo
  // expects two. Bodies with other tags give none.
  EXPECT_EQ(std::count_if(played.begin(), played.end(),
                          [](const Engine::PlayedHaptic& h) { return h.preset == Engine::HapticPreset::HeavyImpact; }),
            c.tag == std::string("Enemy") ? static_cast<long>(c.walls.size()) : 0L);
  parts.manager->Reset();
  EXPECT_EQ(parts.manager->CoinsMultiplier, 1);
}

// TwoThreeOne ends on the lowest wall, which tells "highest" apart from "last". The two cases with
// other tags strike high walls and still expect the starting value of 1.
INSTANTIATE_TEST_SUITE_P(Orders, WallHits,
                         ::testing::Values(HitOrderCase{"OneTwoThree", "Enemy", {1, 2, 3}, 3},
                                           HitOrderCase{"ThreeThenTwo", "Enemy", {3, 2}, 3},
                                           HitOrderCase{"TwoThreeOne", "Enemy", {2, 3, 1}, 3},
                                           HitOrderCase{"FirstOnly", "Enemy", {1}, 1},
                                           HitOrderCase{"PlayerBodyChangesNothing", "Player", {3, 5}, 1},
                                           HitOrderCase{"UntaggedChangesNothing", "Untagged", {4}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishTest, AStruckWallCallsOutItsMultiplierWhereItStoodAndTheWallsNotReachedGoDark) {
  std::vector<BreakableWallBehaviour*> walls = Walls();
  Engine::GameObject& enemy = Runner("Enemy");
  Engine::GameObject& player = Runner("Player");
  walls[0]->OnCollisionEnter(HitBy(player));  // only the enemy's flight counts
  EXPECT_EQ(walls[0]->multiplierText->text, "x1");
  walls[1]->OnCollisionEnter(HitBy(enemy));
  Engine::WorldText& called = *walls[1]->multiplierText;
  EXPECT_EQ(called.text, "x2!");
  EXPECT_EQ(called.transform().parent(), walls[1]->transform().parent()) << "left where the wall stood";
  walls[1]->BreakableBody->Break();
  sim.Step();
  EXPECT_FALSE(walls[1]->gameObject().activeSelf());
  EXPECT_TRUE(called.gameObject().activeInHierarchy()) << "still called out once the wall has shattered";
  walls[1]->OnCollisionEnter(HitBy(enemy));  // struck again: called out once
  EXPECT_EQ(called.text, "x2!");

  // The run is over: only the multiplier won stays on show.
  WinAreaBehaviour& area = *parts.assembler->EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
  area.EndRun();
  for (size_t i = 0; i < walls.size(); ++i)
    EXPECT_EQ(walls[i]->multiplierText->gameObject().activeInHierarchy(), i == 1) << i;
  // A wall the enemy still reaches afterwards calls out its multiplier after all.
  walls[3]->OnCollisionEnter(HitBy(enemy));
  EXPECT_TRUE(walls[3]->multiplierText->gameObject().activeInHierarchy());
  EXPECT_EQ(walls[3]->multiplierText->text, "x4!");
  EXPECT_EQ(parts.manager->CoinsMultiplier, 4);
}

TEST_F(FinishTest, TheFlungEnemyBreaksWallsUpTheRowAndTheirFragmentsLandOnTheFloor) {
  Engine::Rigidbody& enemy = *parts.enemy->Rigidbody;
  RunSteps(30);  // standing on the finish floor
  EXPECT_GT(enemy.transform().position().y, -0.3f);
  const glm::vec3 along = parts.assembler->EndChunk->transform().forward();
  // Constraints are lifted before the velocity is set, so that no frozen axis holds the body back.
  enemy.SetConstraints(Engine::RigidbodyConstraints::None);
  enemy.SetVelocity(along * 30.0f + glm::vec3(0, 2, 0));
  sim.RunSeconds(3.0);
  std::vector<BreakableWallBehaviour*> walls = Walls();
  // Takes the highest broken wall rather than a count, so a wall left standing lower in the row
  // doesn't matter. Starting at 0 makes the check below fail when nothing broke.
  int highestBroken = 0;
  for (BreakableWallBehaviour* w : walls)
    if (w->BreakableBody->isBroken()) highestBroken = std::max(highestBroken, w->Multiplier);
  EXPECT_GE(highestBroken, 2);
  EXPECT_EQ(parts.manager->CoinsMultiplier, highestBroken);
  // Fragments over the road rest on the finish floor instead of falling through it (those that
  // scattered past its edges fall away).
  Engine::BreakableManager* manager = Engine::BreakableManager::Find(sim.scene());
  // The fragments are read as this manager's children, so the test can't go on without it.
  ASSERT_NE(manager, nullptr);
  const Engine::Transform& end = parts.assembler->EndChunk->transform();
  int onRoad = 0;
  for (Engine::Transform* fragment : manager->transform().children()) {
    const glm::vec3 local = end.InverseTransformPoint(fragment->position());
    // Only fragments well over the floor are judged: within 2.2 units of the middle line and half
    // a unit in from both ends of the 30-unit finish.
    if (std::abs(local.x) > 2.2f || local.z < 0.5f || local.z > 29.5f) continue;
    ++onRoad;
    EXPECT_GT(local.y, -0.3f) << fragment->gameObject().name() << " at " << local.x << ", " << local.z;
  }
  // Without this the loop would pass even if every fragment had been skipped.
  EXPECT_GT(onRoad, 0);
}

TEST_F(FinishTest, APlayerBodyFlungIntoTheWallsLeavesTheMultiplierAlone) {
  Engine::GameObject& body = sim.scene().CreateGameObject("PlayerBody");
  body.SetTag("Player");
  const Engine::Transform& end = parts.assembler->EndChunk->transform();
  // Starts 3 units before the first wall, which stands at 13, and is placed in the end chunk's
  // space so it lines up wherever the track has put that chunk.
  body.transform().SetPosition(end.TransformPoint({0, 1.0f, 10}));
  body.AddComponent<Engine::SphereCollider>().SetRadius(0.45f);
  auto& rigidbody = body.AddComponent<Engine::Rigidbody>();
  rigidbody.SetMass(5);
  rigidbody.SetVelocity(end.forward() * 30.0f);
  sim.RunSeconds(2.0);
  EXPECT_TRUE(Walls()[0]->BreakableBody->isBroken());  // the wall still shatters
  EXPECT_EQ(parts.manager->CoinsMultiplier, 1);
}

TEST_F(FinishTest, ABlockWallBurstsOnceAndItsBlocksLandOnTheFloor) {
  auto walls = sim.scene().FindObjectsOfType<WallBlocksBehavious>();
  ASSERT_EQ(walls.size(), 1u);
  WallBlocksBehavious& wall = *walls[0];
  ASSERT_EQ(wall.blocks.size(), 12u);
  RunSteps(5);
  std::vector<glm::vec3> rest;
  for (const auto& b : wall.blocks) rest.push_back(b->transform().position());
  RunSteps(200);  // held in place until touched (frozen bodies settle by a centimetre or two at most)
  for (size_t i = 0; i < rest.size(); ++i)
    EXPECT_LT(glm::distance(wall.blocks[i]->transform().position(), rest[i]), 0.05f);

  // The player's monster runs into it (the burst starts at its body).
  Engine::Transform& player = parts.player->transform();
  player.SetPositionAndRotation(wall.transform().TransformPoint({0, 0, -3}), wall.transform().rotation());
  sim.RunFrames(10);  // its body catches up
  player.SetPosition(wall.transform().TransformPoint({0, 0, -0.5f}));
  RunSteps(1);
  ASSERT_TRUE(wall.burst());
  EXPECT_FALSE(wall.Collider->enabled());
  for (const auto& b : wall.blocks) {
    EXPECT_EQ(b->constraints(), Engine::RigidbodyConstraints::None);
    EXPECT_GT(glm::length(b->velocity()), 1.0f);
  }
  // A second body entering afterwards does not push the blocks again.
  player.SetPosition({0, 50, -50});
  RunSteps(2);
  std::vector<glm::vec3> before;
  for (const auto& b : wall.blocks) before.push_back(b->velocity());
  Engine::GameObject& second = Runner("Player");
  second.transform().SetPosition(wall.transform().TransformPoint({0, 0.6f, 0}));
  RunSteps(1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_LT(glm::length(wall.blocks[i]->velocity() - before[i]), 0.5f) << i;
  // Blocks that come down over the road land on its floor; those thrown past its edges fall away.
  // The track runs straight on from this chunk into the 30-unit finish.
  sim.RunSeconds(3.0);
  const Engine::Transform& chunk = *wall.transform().parent();
  int onRoad = 0;
  for (const auto& b : wall.blocks) {
    const glm::vec3 local = chunk.InverseTransformPoint(b->transform().position());
    if (std::abs(local.x) > 2.2f || local.z < 0.5f || local.z > 39.5f) continue;
    ++onRoad;
    EXPECT_GT(local.y, -0.3f) << local.x << ", " << local.z;
  }
  EXPECT_GT(onRoad, 0);
}

TEST_F(FinishTest, ACoinCountsEveryTriggerContactSpinsAndPlaysItsCollectClip) {
  auto coins = sim.scene().FindObjectsOfType<CoinBehaviour>();
  ASSERT_EQ(coins.size(), 1u);
  CoinBehaviour& coin = *coins[0];
  // Its mesh spins as drawn, on the shared clock, at the coin's rate about the node's z axis; the
  // coin itself does nothing per frame (it has no Update) and its transform stays put.
  EXPECT_EQ(coin.CoinMesh->spinRate(), coin.rotationSpeed);
  EXPECT_EQ(coin.CoinMesh->spinAxis(), glm::vec3(0, 0, 1));
  EXPECT_EQ(Engine::Component::HooksOf<CoinBehaviour>() & Engine::Component::kUpdate, 0);
  const glm::quat rest = coin.CoinMesh->transform().localRotation();
  const glm::mat4 before = coin.CoinMesh->DrawnMatrix(Engine::Time::time());
  sim.RunSeconds(0.25);
  EXPECT_EQ(coin.CoinMesh->transform().localRotation(), rest);
  const glm::mat4 after = coin.CoinMesh->DrawnMatrix(Engine::Time::time());
  const auto rotation = [](const glm::mat4& m) {  // the matrix's rotation, its scale taken out
    return glm::quat_cast(
        glm::mat3(glm::normalize(glm::vec3(m[0])), glm::normalize(glm::vec3(m[1])), glm::normalize(glm::vec3(m[2]))));
  };
  EXPECT_NEAR(glm::degrees(glm::angle(rotation(after) * glm::inverse(rotation(before)))), 45.0f, 2.0f);

  Engine::Haptics::Current().ClearPlayed();
  Engine::GameObject& runner = Runner("Untagged");
  for (int pass = 1; pass <= 2; ++pass) {
    runner.transform().SetPosition(coin.transform().position());
    RunSteps(1);
    EXPECT_EQ(parts.manager->CoinsThisLevel, pass);
    runner.transform().SetPosition({0, 50, -50});
    RunSteps(1);
  }
  const auto& played = Engine::Haptics::Current().played();
  EXPECT_EQ(std::count_if(played.begin(), played.end(),
                          [](const Engine::PlayedHaptic& h) { return h.preset == Engine::HapticPreset::LightImpact; }),
            2);
  sim.Step();
  EXPECT_EQ(coin.Animator->currentClip(), "Collect");
  sim.RunSeconds(0.3);
  EXPECT_LT(coin.CoinMesh->transform().localScale().x, 0.05f);  // taken out of view
}

struct SweepCase {
  const char* name;
  glm::vec3 from, to;
  float radius;
  bool meets;
};
// Gives failure messages the case's name, as for the wall hits.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class EndTriggerSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EndTriggerSweep, MeetsTheBoxWhenTheThickenedSegmentDoes) {
  const SweepCase& c = GetParam();
  // The box is given by half its size and centred on the origin, so it spans x from -3 to 3 and z
  // from -0.5 to 0.5. The radius widens that reach.
  EXPECT_EQ(SegmentMeetsBox(c.from, c.to, {3, 1, 0.5f}, c.radius), c.meets);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndTriggerSweep,
                         ::testing::Values(SweepCase{"StraightThrough", {0, 0, -3}, {0, 0, 3}, 0, true},
                                           SweepCase{"StopsShort", {0, 0, -6}, {0, 0, -1}, 0.4f, false},
                                           SweepCase{
                                               "StopsShortButTheRadiusReaches", {0, 0, -6}, {0, 0, -0.8f}, 0.4f, true},
                                           SweepCase{"BesideTheBox", {3.5f, 0, -3}, {3.5f, 0, 3}, 0.4f, false},
                                           SweepCase{"GrazingTheSide", {3.3f, 0, -3}, {3.3f, 0, 3}, 0.4f, true},
                                           SweepCase{"RestingInside", {1, 0, 0}, {1, 0, 0}, 0, true},
                                           SweepCase{"AlreadyPast", {0, 0, 2}, {0, 0, 7}, 0.4f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames of a third of a second move the runner several units at once, past the thin trigger
// (1 unit deep) unless a frame happens to end inside it; the speeds give different phases.
class FastRunner : public ::testing::TestWithParam<float> {};

TEST_P(FastRunner, OnLongFramesStillReachesTheEnd) {
  Engine::Testing::SimulationOptions options;
  options.frameStep = 1.0 / 3.0;
  Engine::Testing::Simulation sim(options);
  Engine::Random::InitState(3);
  GameAssets assets = SmallAssets();
  // Both ends of the line have the same value, so the speed stays the same however many legs the
  // monster has.
  assets.settings.SpeedByLegsCount = Engine::AnimationCurve::Linear(0, GetParam(), 10, GetParam());
  GameSceneOptions scene;
  // The recording fight stands in for the real one, so reaching the end only writes to the journal
  // and no fight plays out.
  scene.addFight = [](Engine::GameObject& go) -> FightManager& { return go.AddComponent<RecordingFight>(); };
  Journal journal;
  GameSceneParts parts = BuildGameScene(sim.scene(), assets, scene);
  // The journal must be attached before the run ends, because StartFight writes through this
  // pointer and it starts out null.
  dynamic_cast<RecordingFight&>(*parts.registry->FightManager).journal = &journal;
  // Six frames, one more than the game manager needs to start on its own.
  sim.RunFrames(6);
  ASSERT_EQ(parts.manager->state(), MyGameManager::GameState::PreGame);
  const float w = static_cast<float>(Engine::Screen::width());
  // A short sideways drag of 2% of the screen width sets the run going from PreGame.
  sim.Drag({w * 0.5f, 300}, {w * 0.52f, 300}, 2);
  const bool ended = sim.RunUntil([&] { return parts.manager->state() == MyGameManager::GameState::EndGame; }, 60);
  EXPECT_TRUE(ended) << "follower at " << parts.player->SplineFollower->percent();
  // Long frames must not start the fight twice, so the entry is counted rather than just looked
  // for.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "fight.StartFight"), 1);
}

// At a third of a second per frame, speed 13 moves about 4.33 units and speed 19 about 6.33. The
// differing strides land at different places around the trigger, so some can step right over it.
INSTANTIATE_TEST_SUITE_P(Speeds, FastRunner, ::testing::Values(13.0f, 14.0f, 15.0f, 16.0f, 17.0f, 19.0f),
                         [](const auto& info) { return "Speed" + std::to_string(static_cast<int>(info.param)); });

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

// A track far longer than the window of active chunks (120 m ahead of the player): sixteen 10-unit
// straights and their turns before the finish. The finish must stand from the level's start.
class LongTrackFinishTest : public GameFixture {
 protected:
  void SetUp() override {
    std::string fixed;
    for (int i = 0; i < 16; ++i) fixed += std::string(i ? ", " : "") + "\"Plain\"";
    BuildAndPrepare(SmallAssets(R"({"ChunkList": ["Plain", "Doors", "Coins"], "Levels": [
        {"LevelName": "Long", "RandomTargetLimbs": false, "targetLimbsTypes": "Plant", "fixedChunks": [)" +
                                fixed + "]}]}"));
  }
  // The enemy's place in the end chunk's frame.
  glm::vec3 EnemyInEndChunk() {
    return parts.assembler->EndChunk->transform().InverseTransformPoint(parts.enemy->transform().position());
  }
};

TEST_F(LongTrackFinishTest, TheFinishIsLiveFromTheStartAndTheEnemyStandsOnTheRoadWhenTheFightStarts) {
  SplineChunkAssembler& track = *parts.assembler;
  ASSERT_GT(track.TrackDistanceOf(track.EndChunk->transform().position()), track.activeAhead + 20)
      << "the finish lies beyond the first window";
  // Chunks in between still wait; the finish, its walls and the enemy do not.
  const auto& chunks = track.createdChunks();
  EXPECT_FALSE(chunks[chunks.size() / 2 + 2]->gameObject().activeInHierarchy());
  EXPECT_TRUE(track.EndChunk->gameObject().activeInHierarchy());
  WinAreaBehaviour* area = track.EndChunk->gameObject().GetComponent<WinAreaBehaviour>();
  ASSERT_NE(area, nullptr);
  for (const auto& wall : area->walls) EXPECT_TRUE(wall->gameObject().activeInHierarchy());
  sim.RunSeconds(2.0);  // long enough for an unsupported body to fall far
  EXPECT_GT(EnemyInEndChunk().y, -0.3f) << "the enemy stands on the finish floor while the player is far away";

  ASSERT_TRUE(RunToFinish());
  ASSERT_EQ(parts.manager->state(), MyGameManager::GameState::EndGame);
  const glm::vec3 at = EnemyInEndChunk();
  EXPECT_NEAR(at.y, 0.0f, 0.3f) << "on the road at the fight's start";
  EXPECT_NEAR(at.x, 0.0f, 0.3f);
  EXPECT_NEAR(at.z, 9.0f, 0.5f) << "where the end chunk puts it";
}

TEST_F(LongTrackFinishTest, TheFinishStaysLiveWhenTheWindowMovesOn) {
  SplineChunkAssembler& track = *parts.assembler;
  for (float distance : {0.0f, 60.0f, 0.0f, 200.0f, 0.0f}) {
    track.ActivateAround(distance);
    EXPECT_TRUE(track.EndChunk->gameObject().activeInHierarchy()) << distance;
  }
  // With no window every chunk is live, the finish as well.
  track.activeAhead = 0;
  track.ActivateAround(0.0f);
  for (const auto& chunk : track.createdChunks()) EXPECT_TRUE(chunk->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace GameTests

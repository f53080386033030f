// Bodies: the shown variant, mounting the slots on its anchors, the hit flash, the body's height.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>

#include "../support/MonsterFixture.h"
#include "engine/random/Random.h"
#include "engine/render/MaterialRandomizer.h"
#include "tests/support/CaseName.h"

namespace GameTests {
namespace {

// The tests build a monster, drive its body and placer, and read the outcome back from transforms,
// renderer colours and material names. Time passes through sim.Step and RunFrames, so the flash
// tests can count exact frames. The body tests share one build from SetUp, while the height table
// builds inside its test, because each row resets the monster with its own number of legs.
constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

class BodyTest : public MonsterFixture {
 protected:
  void SetUp() override { Build(); }
  BodyBehaviour& body(LimbType family) { return *player.body->_bodysSorted().at(family); }
  Engine::MeshRenderer& renderer(LimbType family) { return *body(family).Renderer; }
};

TEST_F(BodyTest, SetBodyShowsOneVariantAndMountsEverySlotOnItsAnchors) {
  player.body->SetBody(Crab);
  for (LimbType f : {Spider, Crab, Slug}) EXPECT_EQ(body(f).gameObject().activeSelf(), f == Crab);
  BodyBehaviour& crab = body(Crab);
  for (size_t i = 0; i < 4; ++i) {  // inactive slots are placed too
    EXPECT_TRUE(glm::all(glm::epsilonEqual(monster().ArmsAppearenceBehaviours[i]->transform().position(),
                                           crab.ArmsPositions[i]->transform().position(), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(monster().LegAppearenceBehaviours[i]->transform().position(),
                                           crab.LegsPositions[i]->transform().position(), 1e-5f)));
  }
  // The same family again re-mounts (the slots moved meanwhile).
  leg(0).transform().SetPosition({5, 5, 5});
  player.body->SetBody(Crab);
  EXPECT_TRUE(
      glm::all(glm::epsilonEqual(leg(0).transform().position(), crab.LegsPositions[0]->transform().position(), 1e-5f)));
}

TEST_F(BodyTest, ABodyMissingForTheFamilyIsAnErrorNamingIt) {
  try {
    player.body->SetBody(LimbType::Plant);
    // Reached only when SetBody returns normally; FAIL then records the failure and leaves the
    // test.
    FAIL() << "expected an error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("Plant"), std::string::npos);
  }
}

TEST_F(BodyTest, FlashLastsDamageVisualTimeAndASecondHitRestartsIt) {
  player.body->SetBody(Crab);
  sim.Step();
  const Engine::Color family = renderer(Crab).color();
  // If the family's look were white itself, the last check could not tell a restored look from a
  // plain white one.
  ASSERT_NE(family, Engine::Colors::White);
  body(Crab).DamageVisualTime = 0.2f;
  player.body->TakeDamage();
  EXPECT_EQ(renderer(Crab).color(), Engine::Colors::Red);
  EXPECT_EQ(renderer(Spider).color(), MaterialColour(renderer(Spider)));  // hidden bodies do not flash
  // 0.2 s at 1/60 s per frame: still red after 12 frames, back after the 13th (0.2167 s > 0.2 s).
  sim.RunFrames(6);  // 0.1 s: a second hit
  player.body->TakeDamage();
  // Twelve more frames make 18 since the first hit. Without a restart the first flash would have
  // ended at frame 13, so red here proves that the second hit began a new 0.2 s.
  sim.RunFrames(12);
  EXPECT_EQ(renderer(Crab).color(), Engine::Colors::Red);
  sim.Step();
  // Back to the family's look, not to plain white.
  EXPECT_EQ(renderer(Crab).color(), family);
}

TEST_F(BodyTest, FlashEndsInTheFirstFrameBeyondItsDuration) {
  player.body->SetBody(Spider);
  body(Spider).DamageVisualTime = 0.2f;
  player.body->TakeDamage();
  int frames = 0;
  // The cap of 100 frames turns a flash that never ends into a failed count instead of an endless
  // loop.
  while (renderer(Spider).color() == Engine::Colors::Red && frames < 100) {
    sim.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 13);
}

// Foot heights and the body height they should give with a base of 0.5: feet at -0.2, 0.6, 0.2 and
// 0.2 average 0.2, so 0.7 is expected. With no feet the base alone remains.
struct FeetCase {
  std::vector<float> feet;
  float expected;
};
class BodyHeightTest : public MonsterFixture, public ::testing::WithParamInterface<FeetCase> {};

TEST_P(BodyHeightTest, TargetRidesAtTheMeanFootHeightPlusBase) {
  Build();
  // Set before Reset, which grows the starting legs; the loop below needs one fully grown leg for
  // each foot height.
  monster().startingLegs = static_cast<int>(GetParam().feet.size());
  monster().Reset();
  player.placer->BaseHeight = 0.5f;
  for (size_t i = 0; i < GetParam().feet.size(); ++i)
    monster().fullyGrowedLegs[i]->_legStep->PlantFoot({0.3f * static_cast<float>(i), GetParam().feet[i], 2});
  // Called directly, with no frame between planting and placing, so walking cannot move the feet
  // first.
  player.placer->Replace();
  EXPECT_NEAR(player.placer->followTarget->transform().localPosition().y, GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, BodyHeightTest,
                         ::testing::Values(FeetCase{{0.1f, 0.2f, 0.3f}, 0.7f}, FeetCase{{}, 0.5f},
                                           FeetCase{{0.0f, 0.0f}, 0.5f}, FeetCase{{-0.2f, 0.6f, 0.2f, 0.2f}, 0.7f}),
                         [](const auto& info) {
                           // Heights are written in hundredths, rounded rather than cut off, so
                           // the first row becomes 3_feet_10_20_30 before CaseName gets it.
                           std::string name = std::to_string(info.param.feet.size()) + "_feet";
                           for (float y : info.param.feet)
                             name += "_" + std::to_string(static_cast<int>(std::lround(y * 100)));
                           return TestSupport::CaseName(name);
                         });

TEST_F(BodyTest, WalkingLegsKeepTheBodyAboveTheGround) {
  sim.RunFrames(30);
  EXPECT_NEAR(player.placer->followTarget->transform().localPosition().y, settings->BaseHeight, 0.05f);
}

TEST_F(BodyTest, EveryBodyMarkingWearsOneOfTheDesignersMarkingMaterials) {
  std::set<std::string> allowed;
  for (const LookMaterial& look : settings->bodyMarkings) allowed.insert(look.name);
  ASSERT_FALSE(allowed.empty());
  int markings = 0;
  for (Engine::MaterialRandomizer* randomizer : sim.scene().FindObjectsOfType<Engine::MaterialRandomizer>(true)) {
    ASSERT_TRUE(randomizer->Renderer) << randomizer->gameObject().name();
    EXPECT_TRUE(allowed.count(randomizer->Renderer->sharedMaterial()->name))
        << randomizer->Renderer->sharedMaterial()->name;
    ++markings;
  }
  // Without this the loop would pass even if it found no marking at all.
  EXPECT_GT(markings, 0);
}

}  // namespace
}  // namespace GameTests

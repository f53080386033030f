// A limb slot: material of its own or another family, completion and its loss, skins, size.

#include <gtest/gtest.h>

#include <algorithm>

#include "../support/MonsterFixture.h"
#include "engine/core/Time.h"

namespace GameTests {
namespace {

constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

// One slot, one delivery: where it starts, what arrives, where it ends.
struct SlotCase {
  const char* name;
  bool isLeg;
  float startProgress;  // 1 = complete
  LimbType startFamily;
  LimbType material;
  float amount;
  float endProgress;
  LimbType endFamily;
  float result;  // -1: did not complete
  bool growFxPlayed;
};

class SlotTransitionTest : public MonsterFixture, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTransitionTest, MaterialMovesTheSlotAndItsLists) {
  Build();
  const SlotCase& c = GetParam();
  LimbAppearenceBehaviour& slot = c.isLeg ? static_cast<LimbAppearenceBehaviour&>(leg(2)) : arm(0);
  auto& fx = slot.gameObject().AddComponent<Engine::ParticleEffect>();
  slot._OnLimbGrow = &fx;
  slot.ChangeLimbType(c.startFamily);
  if (c.startProgress == 1.0f) {
    slot.SetActive(true, true);
  } else {
    slot.SetActive(true, false);
    slot.Progress = c.startProgress;
    MonsterApearenceBehaviour::AddTo(monster().currentGrowingLimbs, &slot);
  }
  const float result = slot.AddProgress(c.material, c.amount);
  EXPECT_NEAR(result, c.result, 1e-5f);
  EXPECT_NEAR(slot.Progress, c.endProgress, 1e-5f);
  EXPECT_EQ(slot.currentType, c.endFamily);
  EXPECT_EQ(fx.playCount() > 0, c.growFxPlayed);
  const bool complete = slot.Progress == 1.0f;
  auto inList = [&](const auto& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == &slot; });
  };
  if (c.isLeg) {
    EXPECT_EQ(inList(monster().fullyGrowedLegs), complete);
    EXPECT_EQ(Walking(leg(2)), complete);
  } else {
    EXPECT_EQ(inList(monster().fullyGrowedArms), complete);
  }
  // The composition moves a completed slot out of the growing list itself; a slot that did not
  // complete is (still or again) growing.
  if (!complete) {
    EXPECT_TRUE(inList(monster().currentGrowingLimbs));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlotTransitionTest,
    ::testing::Values(
        SlotCase{"GrowingEatenThenOvershootGrowsTheOther", false, 0.4f, Spider, Crab, 1.0f, 0.6f, Crab, -1, true},
        SlotCase{"CompleteLegHitStaysInItsFamilyAndStopsWalking", true, 1.0f, Spider, Crab, 0.3f, 0.7f, Spider, -1,
                 true},
        SlotCase{"CompleteArmHitLeavesItsList", false, 1.0f, Spider, Crab, 0.3f, 0.7f, Spider, -1, true},
        SlotCase{"CompleteHitByExactlyOneEndsAtZeroInItsOldFamily", true, 1.0f, Spider, Crab, 1.0f, 0.0f, Spider, -1,
                 true},
        SlotCase{"CompleteHitByTwoAndAHalfFlipsAndCompletesAgain", true, 1.0f, Spider, Crab, 2.5f, 1.0f, Crab, 0.5f,
                 false},
        SlotCase{"OwnFamilyCompletesWithTheExcess", false, 0.7f, Slug, Slug, 0.5f, 1.0f, Slug, 0.2f, false},
        SlotCase{"NegativeAmountIsTakenAsOwnFamily", false, 0.5f, Spider, Crab, -0.2f, 0.3f, Crab, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonsterFixture, ChangingToTheCurrentFamilyChangesNothingEvenWithWrongSkinsShown) {
  Build();
  LimbAppearenceBehaviour& slot = arm(0);
  const auto& skins = slot._limbSkinsSorted();
  for (const auto& object : skins.at(Crab)) object->SetActive(true);  // shown wrongly
  slot.ChangeLimbType(slot.currentType);
  EXPECT_TRUE(skins.at(Crab).front()->activeSelf());
  slot.ChangeLimbType(Crab);
  slot.ChangeLimbType(Slug);  // hides Crab's objects, shows Slug's
  EXPECT_FALSE(skins.at(Crab).front()->activeSelf());
  EXPECT_TRUE(skins.at(Slug).front()->activeSelf());
  EXPECT_FALSE(skins.at(Spider).front()->activeSelf());
}

TEST_F(MonsterFixture, RandomFamilyRefreshesTheWholeSkinWithABadFamily) {
  Build(Spider, {Crab});
  LimbAppearenceBehaviour& slot = arm(1);
  for (const auto& [family, objects] : slot._limbSkinsSorted())
    for (const auto& object : objects) object->SetActive(true);
  slot.RandomLimbType();
  EXPECT_EQ(slot.currentType, Crab);
  for (const auto& [family, objects] : slot._limbSkinsSorted())
    for (const auto& object : objects) EXPECT_EQ(object->activeSelf(), family == Crab) << LimbTypeName(family);
}

TEST_F(MonsterFixture, ASkinListWithTwoEntriesOfOneFamilyUsesTheFirst) {
  Build();
  Engine::GameObject& a = sim.scene().CreateGameObject("A");
  Engine::GameObject& b = sim.scene().CreateGameObject("B");
  auto& slot = a.AddComponent<ArmAppearenceBehaviour>();
  slot.LimbSkins = {{Crab, {&a}}, {Crab, {&b}}};
  ASSERT_EQ(slot._limbSkinsSorted().at(Crab).size(), 1u);
  EXPECT_EQ(slot._limbSkinsSorted().at(Crab).front().Get(), &a);
}

TEST_F(MonsterFixture, SizeClosesTheGapByGrowSpeedTimesTheFrame) {
  Build();
  LimbAppearenceBehaviour& slot = arm(0);
  slot.SetActive(true, false);
  EXPECT_EQ(slot.transform().localScale(), glm::vec3(0.0f));
  slot.Progress = 1.0f;
  sim.Step();
  const float factor = slot.GrowSpeed * static_cast<float>(sim.frameStep());
  EXPECT_NEAR(slot.transform().localScale().x, factor, 1e-5f);
  sim.RunFrames(120);
  EXPECT_NEAR(slot.transform().localScale().y, 1.0f, 1e-3f);
  slot.SetActive(false, false);
  EXPECT_EQ(slot.Progress, 0.0f);
  EXPECT_FALSE(slot.activeSelf());
}

// A grown slot whose size has come to rest must still answer every input of the smoothing on the
// next frame: its scale set from outside, its progress, its speed.
TEST_F(MonsterFixture, ASettledSizeFollowsAnyLaterChangeOfItsInputs) {
  struct Disturbance {
    const char* name;
    float scale;  // < 0: leave the scale alone
    float progress;
    float growSpeed;
    bool moves;  // whether the next frame changes the scale
  };
  const Disturbance cases[] = {
      {"scale set from outside", 2.0f, 1.0f, 5.0f, true},
      {"progress written", -1.0f, 0.4f, 5.0f, true},
      {"speed changed with the scale off target", 0.5f, 1.0f, 11.0f, true},
      {"scale set back to where it rested", 1.0f, 1.0f, 5.0f, false},
  };
  Build();
  LimbAppearenceBehaviour& slot = arm(0);
  slot.SetActive(true, true);
  const float dt = static_cast<float>(sim.frameStep());
  for (const Disturbance& c : cases) {
    SCOPED_TRACE(c.name);
    slot.Progress = 1.0f;
    slot.GrowSpeed = 5.0f;
    sim.RunFrames(600);
    const glm::vec3 rest = slot.transform().localScale();
    sim.Step();
    ASSERT_EQ(slot.transform().localScale(), rest);  // at rest
    if (c.scale >= 0.0f) slot.transform().SetLocalScale(glm::vec3(c.scale));
    slot.Progress = c.progress;
    slot.GrowSpeed = c.growSpeed;
    const glm::vec3 before = slot.transform().localScale();
    const float factor = std::clamp(c.growSpeed * dt, 0.0f, 1.0f);
    sim.Step();
    EXPECT_EQ(slot.transform().localScale(), glm::mix(before, glm::vec3(c.progress), factor));
    EXPECT_EQ(slot.transform().localScale() != before, c.moves);
  }
}

TEST_F(MonsterFixture, ACompletedLegJoinsTheStepperWithinTheSameCall) {
  Build();
  Engine::LegStepper& stepper = *monster().LocomotionStepper;
  const auto walkers = [&] { return stepper.walkingLegs().size(); };
  EXPECT_EQ(walkers(), 2u);        // the two starting legs, ticked as they completed
  leg(0).AddProgress(Crab, 2.5f);  // taken off and handed back within the call
  EXPECT_EQ(walkers(), 2u);
  EXPECT_TRUE(Walking(leg(0)));
  leg(1).AddProgress(Crab, 0.3f);
  EXPECT_FALSE(Walking(leg(1)));
  sim.Step();
  EXPECT_EQ(walkers(), 1u);
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

TEST_F(MonsterFixture, ALegGrownByPickupsHasFullLengthBonesWhileItsSizeStillCatchesUp) {
  Build();
  const float fullReach = leg(0)._limbSkeleton->reach();
  monster().CollectPickup(LimbType::Spider, 1.0f);  // A0: the arms come first
  monster().CollectPickup(LimbType::Spider, 1.0f);  // A1
  monster().CollectPickup(LimbType::Spider, 1.0f);  // A2; now legs are fewer than arms
  monster().CollectPickup(LimbType::Spider, 1.0f);  // L2 completes in one go, its size far behind
  ASSERT_TRUE(Walking(leg(2)));
  EXPECT_LT(leg(2).transform().localScale().x, 0.5f);
  sim.Step();
  EXPECT_NEAR(leg(2)._limbSkeleton->reach(), fullReach, 1e-4f);
}

}  // namespace
}  // namespace GameTests

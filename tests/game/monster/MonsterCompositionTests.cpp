// How pickup material becomes limbs: which slot grows, the order of the lists, the good-pickup curve.

#include <gtest/gtest.h>

#include <random>

#include "../support/MonsterFixture.h"
#include "engine/random/Random.h"
#include "tests/support/CaseName.h"

namespace GameTests {
namespace {

using Names_ = std::vector<std::string>;
constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

class CompositionTest : public MonsterFixture {
 protected:
  void SetUp() override { Build(); }
  // Every slot active and complete; the given families, legs then arms.
  void FillEverySlot(const std::vector<LimbType>& legs, const std::vector<LimbType>& arms) {
    for (int i = 0; i < 4; ++i) {
      leg(i).ChangeLimbType(legs[static_cast<size_t>(i)]);
      leg(i).SetActive(true, true);
      arm(i).ChangeLimbType(arms[static_cast<size_t>(i)]);
      arm(i).SetActive(true, true);
    }
  }
};

TEST_F(CompositionTest, WorkedExampleStepByStep) {
  // 1. After Reset: two complete good legs.
  EXPECT_EQ(Names(monster().fullyGrowedLegs), (Names_{"L0", "L1"}));
  EXPECT_EQ(leg(0).currentType, Spider);
  EXPECT_TRUE(monster().fullyGrowedArms.empty());
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
  for (int i = 2; i < 4; ++i) EXPECT_FALSE(leg(i).activeSelf());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(arm(i).activeSelf());
  EXPECT_FLOAT_EQ(Gauge(), 0.25f);

  // 2. A good pickup worth 0.4: the arm list is chosen (2 legs, 0 arms); A0 grows.
  CurveGives(0.4f);
  monster().BaseCollectPickup(Spider, 0.1f, true);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"A0"}));
  EXPECT_EQ(arm(0).currentType, Spider);
  EXPECT_FLOAT_EQ(arm(0).Progress, 0.4f);

  // 3. A bad door of Crab, strength 1: A1 opens and completes as Crab.
  monster().CollectPickup(Crab, 1.0f);
  EXPECT_EQ(Names(monster().fullyGrowedArms), (Names_{"A1"}));
  EXPECT_EQ(arm(1).currentType, Crab);
  EXPECT_FLOAT_EQ(arm(1).Progress, 1.0f);
  EXPECT_NEAR(Gauge(), 0.175f, 1e-6f);

  // 4. A good pickup worth 0.7: A0 completes with 0.1 over; the tie (2 legs, 2 arms) goes to arms: A2.
  CurveGives(0.7f);
  monster().BaseCollectPickup(Spider, 0.1f, true);
  EXPECT_EQ(Names(monster().fullyGrowedArms), (Names_{"A1", "A0"}));
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"A2"}));
  EXPECT_EQ(arm(2).currentType, Spider);
  EXPECT_NEAR(arm(2).Progress, 0.1f, 1e-6f);
  EXPECT_NEAR(Gauge(), 0.2625f, 1e-6f);
}

TEST_F(CompositionTest, GoodPickupGrowsByTheCurveAtTheGaugeWhateverItsOwnStrength) {
  monster().GoodPickupStrenghtByProgress = Engine::AnimationCurve::Linear(0, 0.2f, 1, 0.6f);
  gauge->Progress = 0.5f;  // the value of the gauge's last frame is what counts
  monster().BaseCollectPickup(Spider, 5.0f, true);
  EXPECT_NEAR(arm(0).Progress, 0.4f, 1e-6f);
  // A bad pickup gives its own strength.
  monster().BaseCollectPickup(Crab, 0.3f, false);
  EXPECT_NEAR(arm(1).Progress, 0.3f, 1e-6f);
}

TEST_F(CompositionTest, StrengthTwoAndAHalfCompletesTwoSlotsAndLeavesAThirdAtHalf) {
  monster().CollectPickup(Spider, 2.5f);
  // Two legs and no arm: arms; two legs and one arm: still arms; two and two: the tie goes to arms.
  EXPECT_EQ(Names(monster().fullyGrowedArms), (Names_{"A0", "A1"}));
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"A2"}));
  EXPECT_NEAR(arm(2).Progress, 0.5f, 1e-6f);
  // With two legs and three arms the next new slot is a leg.
  monster().CollectPickup(Spider, 0.5f);  // completes A2
  monster().CollectPickup(Spider, 0.2f);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"L2"}));
}

TEST_F(CompositionTest, StrengthExactlyOneCompletesAndStopsAndZeroChangesNothing) {
  monster().CollectPickup(Spider, 1.0f);
  EXPECT_EQ(Names(monster().fullyGrowedArms), (Names_{"A0"}));
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
  EXPECT_FALSE(arm(1).activeSelf());
  monster().CollectPickup(Crab, 0.0f);
  EXPECT_FALSE(arm(1).activeSelf());
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
}

TEST_F(CompositionTest, BadMaterialOnTheOnlyGoodLegShrinksItThenFlipsIt) {
  FillEverySlot({Spider, Crab, Crab, Crab}, {Crab, Slug, Crab, Slug});
  ASSERT_TRUE(Walking(leg(0)));
  monster().CollectPickup(Crab, 0.3f);
  EXPECT_EQ(leg(0).currentType, Spider);
  EXPECT_NEAR(leg(0).Progress, 0.7f, 1e-6f);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"L0"}));
  EXPECT_EQ(Names(monster().fullyGrowedLegs), (Names_{"L1", "L2", "L3"}));
  EXPECT_FALSE(Walking(leg(0)));
  monster().CollectPickup(Slug, 0.8f);
  EXPECT_EQ(leg(0).currentType, Slug);
  EXPECT_NEAR(leg(0).Progress, 0.1f, 1e-6f);
}

TEST_F(CompositionTest, BadMaterialNeverShrinksALimbOfAnotherBadFamily) {
  FillEverySlot({Crab, Crab, Slug, Slug}, {Crab, Slug, Crab, Slug});
  for (int i = 0; i < 10; ++i) monster().CollectPickup(Crab, 0.4f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(leg(i).Progress, 1.0f);
    EXPECT_FLOAT_EQ(arm(i).Progress, 1.0f);
  }
  EXPECT_EQ(leg(2).currentType, Slug);
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
}

TEST_F(CompositionTest, BelowTwoGrownLegsOnlyLegSlotsZeroAndOneOpen) {
  monster().startingLegs = 0;
  monster().Reset();
  monster().CollectPickup(Spider, 0.5f);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"L0"}));
  monster().CollectPickup(Crab, 0.2f);  // L0 is not Crab: a new slot, still a leg
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{"L0", "L1"}));
  // Both walking slots are active and no leg is grown: no arm opens; Slug attacks the first growing
  // opposite limb, the good L0 (the Crab L1 is bad like Slug, so not opposite).
  monster().CollectPickup(Slug, 0.1f);
  EXPECT_FALSE(arm(0).activeSelf());
  EXPECT_EQ(leg(0).currentType, Spider);
  EXPECT_NEAR(leg(0).Progress, 0.4f, 1e-6f);
  monster().CollectPickup(Spider, 0.1f);  // continues L0, its own family
  EXPECT_NEAR(leg(0).Progress, 0.5f, 1e-6f);
  EXPECT_FALSE(arm(0).activeSelf());
}

TEST_F(CompositionTest, AGrowingOppositeLimbIsAttackedBeforeAnyGrownOne) {
  FillEverySlot({Spider, Spider, Spider, Spider}, {Spider, Spider, Spider, Crab});
  monster().CollectPickup(Crab, 0.3f);  // A3 is Crab: continues nothing; attacks a grown Spider limb
  ASSERT_EQ(monster().currentGrowingLimbs.size(), 1u);
  LimbAppearenceBehaviour* first = monster().currentGrowingLimbs[0].Get();
  monster().CollectPickup(Crab, 0.2f);  // the growing Spider limb is attacked again, not another grown one
  ASSERT_EQ(monster().currentGrowingLimbs.size(), 1u);
  EXPECT_EQ(monster().currentGrowingLimbs[0].Get(), first);
  EXPECT_NEAR(first->Progress, 0.5f, 1e-6f);
}

// With no free slot and nothing growing, a draw above 0.5 searches the legs first, else the arms.
class OppositeOrderTest : public CompositionTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(OppositeOrderTest, TheDrawPicksWhichGrownListIsSearchedFirst) {
  FillEverySlot({Spider, Crab, Crab, Crab}, {Crab, Spider, Crab, Crab});
  Engine::Random::InitState(GetParam());
  const bool legsFirst = Engine::Random::value() > 0.5f;
  Engine::Random::InitState(GetParam());
  monster().CollectPickup(Slug, 0.3f);
  ASSERT_EQ(monster().currentGrowingLimbs.size(), 1u);
  EXPECT_EQ(Names(monster().currentGrowingLimbs), (Names_{legsFirst ? "L0" : "A1"})) << "draw " << legsFirst;
}

INSTANTIATE_TEST_SUITE_P(Seeds, OppositeOrderTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

struct StartingCase {
  int startingLegs;
  size_t grown;
};
class StartingLegsTest : public MonsterFixture, public ::testing::WithParamInterface<StartingCase> {};

TEST_P(StartingLegsTest, ResetGivesThatManyGoodLegsAndEmptiesTheRest) {
  Build();
  monster().CollectPickup(Crab, 2.3f);  // something to clear
  monster().startingLegs = GetParam().startingLegs;
  monster().Reset();
  EXPECT_EQ(monster().fullyGrowedLegs.size(), GetParam().grown);
  EXPECT_TRUE(monster().fullyGrowedArms.empty());
  EXPECT_TRUE(monster().currentGrowingLimbs.empty());
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(arm(i).activeSelf());
    EXPECT_EQ(leg(i).activeSelf(), static_cast<size_t>(i) < GetParam().grown);
    if (leg(i).activeSelf()) {
      EXPECT_EQ(leg(i).currentType, Spider);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StartingLegsTest,
                         ::testing::Values(StartingCase{0, 0}, StartingCase{2, 2}, StartingCase{4, 4},
                                           StartingCase{6, 4}),  // the surplus AddLeg calls do nothing
                         [](const auto& info) { return std::to_string(info.param.startingLegs) + "_starting_legs"; });

TEST_F(CompositionTest, ListsHoldASlotOnceInInsertionOrder) {
  std::vector<Engine::Ref<LimbAppearenceBehaviour>> list;
  MonsterApearenceBehaviour::AddTo(list, &arm(1));
  MonsterApearenceBehaviour::AddTo(list, &leg(0));
  MonsterApearenceBehaviour::AddTo(list, &arm(1));
  EXPECT_EQ(Names(list), (Names_{"A1", "L0"}));
  MonsterApearenceBehaviour::RemoveFrom(list, &arm(3));
  MonsterApearenceBehaviour::RemoveFrom(list, &arm(1));
  EXPECT_EQ(Names(list), (Names_{"L0"}));
}

TEST_F(CompositionTest, FamilyRulesOfTheLevel) {
  EXPECT_TRUE(manager->IsTypeGood(Spider));
  EXPECT_FALSE(manager->IsTypeGood(Crab));
  EXPECT_TRUE(manager->AreOppositesTypes(Spider, Crab));
  EXPECT_TRUE(manager->AreOppositesTypes(Slug, Spider));
  EXPECT_FALSE(manager->AreOppositesTypes(Crab, Slug));
  EXPECT_FALSE(manager->AreOppositesTypes(Spider, Spider));
}

}  // namespace
}  // namespace GameTests

namespace GameTests {
namespace {

// After any run of pickups every active slot is in exactly one list, every inactive slot in none,
// and a slot whose progress is exactly 1 is in its fully grown list.
class ListInvariantTest : public MonsterFixture, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ListInvariantTest, HoldsAfterEveryPickupOfARandomRun) {
  Build(LimbType::Spider, {LimbType::Crab, LimbType::Slug});
  std::mt19937 draw(static_cast<std::uint32_t>(GetParam()));
  const LimbType families[] = {LimbType::Spider, LimbType::Crab, LimbType::Slug};
  std::uniform_real_distribution<float> strength(0.0f, 2.6f);
  std::uniform_int_distribution<int> family(0, 2), kind(0, 2);
  CurveGives(0.45f);
  for (int step = 0; step < 200; ++step) {
    const LimbType f = families[family(draw)];
    if (kind(draw) == 0)
      monster().BaseCollectPickup(f, strength(draw), f == LimbType::Spider);
    else
      monster().CollectPickup(f, strength(draw));
    auto count = [](const auto& list, const LimbAppearenceBehaviour* slot) {
      return std::count_if(list.begin(), list.end(), [&](const auto& r) { return r.Get() == slot; });
    };
    auto check = [&](const LimbAppearenceBehaviour& slot, long grownCount) {
      const long growing = count(monster().currentGrowingLimbs, &slot);
      if (!slot.activeSelf()) {
        EXPECT_EQ(grownCount + growing, 0) << slot.gameObject().name() << " at step " << step;
        return;
      }
      EXPECT_EQ(grownCount + growing, 1) << slot.gameObject().name() << " at step " << step;
      EXPECT_EQ(grownCount == 1, slot.Progress == 1.0f) << slot.gameObject().name() << " at step " << step;
      EXPECT_GE(slot.Progress, 0.0f);
      EXPECT_LE(slot.Progress, 1.0f);
    };
    for (int i = 0; i < 4; ++i) {
      check(leg(i), count(monster().fullyGrowedLegs, &leg(i)));
      check(arm(i), count(monster().fullyGrowedArms, &arm(i)));
      EXPECT_EQ(Walking(leg(i)), leg(i).activeSelf() && leg(i).Progress == 1.0f) << "L" << i << " at step " << step;
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListInvariantTest, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace GameTests

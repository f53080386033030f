// The success gauge's value and bar, and the enemy regenerated from the bad families.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "../support/GameFixture.h"
#include "../support/MonsterFixture.h"
#include "engine/random/Random.h"
#include "engine/ui/Canvas.h"

namespace GameTests {
namespace {

constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

class GaugeTest : public MonsterFixture {
 protected:
  void SetUp() override {
    Build();
    Engine::GameObject& canvas = sim.scene().CreateGameObject("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    Engine::GameObject& bg = sim.scene().CreateGameObject("BG", &canvas.transform());
    auto& bgRect = bg.AddComponent<Engine::RectTransform>();
    bgRect.sizeDelta = {400, 20};
    Engine::GameObject& fill = sim.scene().CreateGameObject("Fill", &bg.transform());
    fill.AddComponent<Engine::RectTransform>();
    auto& image = fill.AddComponent<Engine::Image>();
    image.type = Engine::ImageType::Filled;
    Engine::GameObject& top = sim.scene().CreateGameObject("Top", &bg.transform());
    gauge->GaugeBG = &bgRect;
    gauge->Gauge = &image;
    gauge->Top = &top.AddComponent<Engine::RectTransform>();
  }
};

TEST_F(GaugeTest, GoodCountsForBadAgainstEachByItsGrowth) {
  EXPECT_FLOAT_EQ(Gauge(), 0.25f);  // two starting legs of 4 + 4
  arm(0).ChangeLimbType(Spider);
  arm(0).SetActive(true, true);
  arm(1).ChangeLimbType(Crab);
  arm(1).SetActive(true, true);
  monster().CollectPickup(Spider, 0.5f);  // A2 grows at 0.5
  ASSERT_EQ(Names(monster().currentGrowingLimbs), (std::vector<std::string>{"A2"}));
  EXPECT_FLOAT_EQ(Gauge(), 0.3125f);
  // A good limb shrinking under bad material still counts as good, by its progress.
  monster().CollectPickup(Slug, 0.3f);
  EXPECT_EQ(arm(2).currentType, Spider);
  EXPECT_FLOAT_EQ(Gauge(), (1 + 2 - 1 + 0.2f) / 8);
  sim.Step();
  EXPECT_FLOAT_EQ(gauge->Progress, Gauge());  // the per-frame value
  EXPECT_NEAR(gauge->Gauge->fillAmount(), Gauge(), 1e-6f);
  EXPECT_NEAR(gauge->Top->anchoredPosition.x, 400 * Gauge(), 1e-3f);
}

// The sign of each slot follows the level's good families as they are at the time of the call,
// including a family value outside the six (malformed data counts as bad unless listed as good).
TEST_F(GaugeTest, EachSlotsSignFollowsTheCurrentGoodFamilies) {
  const auto Odd = static_cast<LimbType>(7);
  arm(0).ChangeLimbType(Spider);
  arm(0).SetActive(true, true);
  arm(1).ChangeLimbType(Crab);
  arm(1).SetActive(true, true);
  arm(2).ChangeLimbType(Odd);
  arm(2).SetActive(true, true);
  monster().CollectPickup(Slug, 0.5f);
  const std::vector<std::vector<LimbType>> goodSets = {
      {Spider}, {Crab}, {Spider, Crab}, {}, {Slug, Spider}, {Odd}, {static_cast<LimbType>(-1), Crab}, {Crab, Crab}};
  for (const auto& good : goodSets) {
    manager->currentGoodLimbs = good;
    float expected = 0.0f;
    auto add = [&](const auto& list) {
      for (const auto& slot : list)
        expected += slot->Progress * (manager->IsTypeGood(slot->currentType) ? 1.0f : -1.0f);
    };
    add(monster().fullyGrowedArms);
    add(monster().fullyGrowedLegs);
    add(monster().currentGrowingLimbs);
    expected /= 8.0f;
    SCOPED_TRACE(testing::PrintToString(good.size()) + " good families, first " +
                 (good.empty() ? std::string("none") : std::to_string(static_cast<int>(good.front()))));
    EXPECT_EQ(Gauge(), expected);
    sim.Step();
    EXPECT_EQ(gauge->Progress, expected);
  }
}

TEST_F(GaugeTest, CatalogueDefaultMaximaGiveTwoTwelfths) {
  manager->CurrentLevel.MaxArms = 6;
  manager->CurrentLevel.MaxLegs = 6;
  EXPECT_NEAR(Gauge(), 2.0f / 12.0f, 1e-6f);
}

TEST_F(GaugeTest, ANegativeValueEmptiesTheBarAndPutsTheMarkerLeftOfIt) {
  monster().startingLegs = 0;
  monster().Reset();
  monster().CollectPickup(Crab, 3.0f);
  EXPECT_LT(Gauge(), 0.0f);
  EXPECT_FLOAT_EQ(Gauge(), -3.0f / 8.0f);
  sim.Step();
  EXPECT_EQ(gauge->Gauge->fillAmount(), 0.0f);
  EXPECT_LT(gauge->Top->anchoredPosition.x, 0.0f);
  EXPECT_NEAR(gauge->Top->anchoredPosition.x, 400 * -3.0f / 8.0f, 1e-3f);
}

TEST_F(GaugeTest, PreviewDrawsAHandSetValue) {
  gauge->Progress = 0.6f;
  gauge->OnValidate();
  EXPECT_NEAR(gauge->Gauge->fillAmount(), 0.6f, 1e-6f);
  EXPECT_NEAR(gauge->Top->anchoredPosition.x, 240.0f, 1e-3f);
}

// The enemy in the whole game scene: at the finish, of bad families only, standing on the floor.
class EnemyTest : public GameFixture {
 protected:
  RandomMonsterGenerator& enemy() { return *parts.enemy; }
  MonsterApearenceBehaviour& enemyMonster() { return *parts.enemyMonster.monster; }
  BodyBehaviour* ShownBody() {
    for (const auto& body : parts.enemyMonster.body->Bodys)
      if (body->gameObject().activeSelf()) return body.Get();
    return nullptr;
  }
};

TEST_F(EnemyTest, WithOneBadFamilyTheEnemyIsAllOfIt) {
  GameAssets assets = SmallAssets();
  assets.settings.LimbsInGame = {LimbType::Plant, LimbType::Crab};
  BuildAndPrepare(std::move(assets));  // level A: goal Plant, the only bad family Crab
  ASSERT_EQ(parts.manager->currentBadLimbs, std::vector<LimbType>{Crab});
  for (const auto& leg : enemyMonster().LegAppearenceBehaviours) EXPECT_EQ(leg->currentType, Crab);
  for (const auto& arm : enemyMonster().ArmsAppearenceBehaviours) EXPECT_EQ(arm->currentType, Crab);
  ASSERT_NE(ShownBody(), nullptr);
  EXPECT_EQ(ShownBody()->bodyType, Crab);
}

TEST_F(EnemyTest, EverySlotIsCompleteAndFamiliesAreDrawnSeparately) {
  BuildAndPrepare();  // goal Plant, bad Scorpio and Crab
  std::set<LimbType> legFamilies;
  for (int level = 0; level < 6; ++level) {
    EXPECT_EQ(enemyMonster().fullyGrowedLegs.size(), enemyMonster().LegAppearenceBehaviours.size());
    EXPECT_EQ(enemyMonster().fullyGrowedArms.size(), enemyMonster().ArmsAppearenceBehaviours.size());
    EXPECT_TRUE(enemyMonster().currentGrowingLimbs.empty());
    for (const auto& arm : enemyMonster().ArmsAppearenceBehaviours) {
      EXPECT_FLOAT_EQ(arm->Progress, 1.0f);
      EXPECT_FALSE(parts.manager->IsTypeGood(arm->currentType));
    }
    for (const auto& leg : enemyMonster().LegAppearenceBehaviours) legFamilies.insert(leg->currentType);
    EXPECT_FALSE(parts.manager->IsTypeGood(ShownBody()->bodyType));
    enemy().Reset();
  }
  EXPECT_EQ(legFamilies.size(), 2u);  // two bad families: legs of both occur
}

TEST_F(EnemyTest, AfterADefeatTheResetPutsItBackAtTheFinishWalkingAndAtRest) {
  BuildAndPrepare();
  ASSERT_TRUE(RunToFinish());
  // A defeat: stepper off, body flung.
  parts.enemyMonster.stepper->SetEnabled(false);
  enemy().Rigidbody->SetVelocity({0, 8, 12});
  sim.RunFrames(20);
  parts.manager->Success();
  parts.manager->Reset();  // next level, new track
  const Engine::Transform& spot = parts.assembler->EndChunk->EnemyPosition->transform();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(enemy().transform().position(), spot.position(), 1e-4f)));
  EXPECT_TRUE(parts.enemyMonster.stepper->enabled());
  EXPECT_EQ(enemy().Rigidbody->velocity(), glm::vec3(0.0f));
}

TEST_F(EnemyTest, StandsOnTheFinishFloorWithoutSliding) {
  BuildAndPrepare();
  const glm::vec3 start = enemy().transform().position();
  sim.RunFrames(180);  // three seconds at rest
  const glm::vec3 now = enemy().transform().position();
  EXPECT_NEAR(now.y, start.y, 0.05f);  // held up by the floor, not falling through it
  EXPECT_LT(glm::length(glm::vec2(now.x - start.x, now.z - start.z)), 0.02f);
  EXPECT_EQ(enemy().gameObject().tag(), "Enemy");
}

}  // namespace
}  // namespace GameTests

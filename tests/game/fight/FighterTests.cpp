/*
 * Tests the parts of a fight one by one: which arm strikes, how an arm's driver finds its animator
 * and fighter, how the floating damage number moves and fades, what the fight's data file may
 * hold, and how a pushed fighter returns to its ground. The fixture tests work on the built game
 * scene and often set flags or health directly to reach a case at once. The others build a bare
 * simulation with just the objects they need, and must register the floating text's template
 * themselves before making one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/fight/ArmAttackBehaviour.h"
#include "game/fight/FightSettings.h"
#include "game/scene/SceneAssets.h"
#include "game/track/TrackAssets.h"
#include "tests/support/Near.h"

namespace GameTests {
namespace {

using TestSupport::Near;

// ---- Choosing the arm: an idle arm is twice as likely as a swinging one. ----

TEST_F(FightFixture, AnIdleArmIsChosenTwiceAsOftenAsASwingingOne) {
  GrowPlayerArms(2);
  MonsterFightBehaviour& fighter = *parts.player->MonsterFightBehaviour;
  ArmAppearenceBehaviour* swinging = parts.monster.monster->fullyGrowedArms[0].Get();
  ArmAppearenceBehaviour* idle = parts.monster.monster->fullyGrowedArms[1].Get();
  swinging->ArmAttackBehaviour->IsAttacking = true;
  // The list carries the weights by repetition: one entry for the swinging arm and two for the
  // idle one, so an even draw from three entries picks the idle arm 2/3 of the time.
  EXPECT_EQ(fighter.AttackCandidates(), (std::vector<ArmAppearenceBehaviour*>{swinging, idle, idle}));

  // 6000 seeded draws: the share of the idle arm has a standard deviation of about 0.006 around
  // 2/3, so ±0.02 (over three of them) holds for any fair draw.
  Engine::Random::InitState(2024);
  constexpr int kDraws = 6000;
  int idleChosen = 0;
  for (int i = 0; i < kDraws; ++i) {
    fighter.StartAttack();
    if (idle->ArmAttackBehaviour->IsAttacking) ++idleChosen;
    // Puts the idle arm back to rest so that each draw starts from the same three candidates. Left
    // swinging, it would lose its double weight and the share would move towards one half.
    idle->ArmAttackBehaviour->IsAttacking = false;
    ASSERT_TRUE(swinging->ArmAttackBehaviour->IsAttacking);
  }
  EXPECT_NEAR(static_cast<double>(idleChosen) / kDraws, 2.0 / 3.0, 0.02);
}

TEST_F(FightFixture, WithEveryArmSwingingEachIsChosenAlike) {
  GrowPlayerArms(2);
  MonsterFightBehaviour& fighter = *parts.player->MonsterFightBehaviour;
  for (const auto& arm : parts.monster.monster->fullyGrowedArms) arm->ArmAttackBehaviour->IsAttacking = true;
  // Two swinging arms give one entry each, so the list is never empty while there are arms and a
  // new attack can restart a swing.
  EXPECT_EQ(fighter.AttackCandidates().size(), 2u);
  EXPECT_TRUE(parts.enemy->MonsterFightBehaviour->AttackCandidates().size() == 8u)
      << "four idle enemy arms, each twice";
}

TEST_F(FightFixture, FightersKnowWhichSideTheyAreOn) {
  EXPECT_TRUE(parts.player->MonsterFightBehaviour->isPlayer);
  EXPECT_FALSE(parts.enemy->MonsterFightBehaviour->isPlayer);
  // Every arm of both monsters has its driver, bound to its own fighter.
  for (auto* monster : {parts.monster.monster, parts.enemyMonster.monster})
    for (const auto& arm : monster->ArmsAppearenceBehaviours) {
      ASSERT_TRUE(arm->ArmAttackBehaviour);
      // Follows arm, driver, fighter and back to the monster; ending at another monster would mean
      // that an arm's hits are credited to the wrong side.
      EXPECT_EQ(arm->ArmAttackBehaviour->MonsterFightBehaviour->MonsterApearenceBehaviour.Get(), monster);
    }
}

TEST(ArmAttackTest, DesignerPreviewFillsTheAnimatorAndTheFighter) {
  Engine::Testing::Simulation sim;
  Engine::GameObject& root = sim.scene().CreateGameObject("Monster");
  auto& fighter = root.AddComponent<MonsterFightBehaviour>();
  Engine::GameObject& arm = sim.scene().CreateGameObject("Arm0", &root.transform());
  Engine::GameObject& shoulder = sim.scene().CreateGameObject("Shoulder", &arm.transform());
  (void)shoulder;
  auto& animator = arm.AddComponent<Engine::Animator>(FightSettings::DefaultArmAttack());
  auto& driver = arm.AddComponent<ArmAttackBehaviour>();
  // Called by hand, as nothing else here binds the driver: the animator sits on the arm itself and
  // the fighter on its parent, so both places have to be searched.
  driver.OnValidate();
  EXPECT_EQ(driver.Animator.Get(), &animator);
  EXPECT_EQ(driver.MonsterFightBehaviour.Get(), &fighter);
  driver.Attack();
  EXPECT_TRUE(driver.IsAttacking);
  // Long enough for the whole clip to play; IsAttacking is cleared by the event near its end, not
  // by Attack itself.
  sim.RunSeconds(0.5);
  EXPECT_FALSE(driver.IsAttacking) << "the clip's end event";
  EXPECT_NEAR(shoulder.transform().localEulerAngles().x, 0.0f, 1e-3f) << "back at rest";
}

// ---- The floating damage number. ----

struct FloatCase {
  std::string name;
  double frameStep;
};

class FloatingText : public ::testing::TestWithParam<FloatCase> {};

// Reads the label after each of the text's updates: in LateUpdate, and as the object goes (the
// frame it removes itself has no LateUpdate for it).
struct LabelProbe : Engine::Component {
  // The test owns the label pointer's target and both lists; all three must be set before the
  // first step, since Read uses them unchecked.
  Engine::WorldText* label = nullptr;
  std::vector<float>* alphas = nullptr;
  std::vector<float>* heights = nullptr;
  void Read() {
    alphas->push_back(label->color.a);
    heights->push_back(label->transform().position().y);
  }
  void LateUpdate() override { Read(); }
  void OnDestroy() override {
    // Reads once more only if the alpha changed since the last LateUpdate. A second reading of the
    // same value would break the check that every reading is lower than the one before.
    if (alphas->empty() || alphas->back() != label->color.a) Read();
  }
};

TEST_P(FloatingText, RisesFiveUnitsAndIsFullyTransparentAtItsEnd) {
  Engine::Testing::SimulationOptions options;
  options.frameStep = GetParam().frameStep;
  Engine::Testing::Simulation sim(options);
  Engine::Resources::Register(MakeFloatingTextPrefab());
  // Starts at height 1 and lives 0.5 s at 10 units per second, so it should end near height 6. The
  // last argument, a tilt of 0, keeps it upright.
  FloatingTextBehaviour& text =
      FloatingTextBehaviour::Instantiate({0, 1, 0}, "-27", 0.5f, 10.0f, Engine::Color(1, 0, 0, 1), 10.0f, 0.0f);
  EXPECT_EQ(text.Text->text, "-27");
  EXPECT_EQ(text.Text->fontSize, 10.0f);
  Engine::Ref<Engine::GameObject> object = &text.gameObject();
  std::vector<float> alphas, heights;
  auto& probe = object->AddComponent<LabelProbe>();
  probe.label = text.Text.Get();
  probe.alphas = &alphas;
  probe.heights = &heights;
  // The reference turns false once the object is destroyed, which ends the loop. The longest case
  // needs about 30 frames, so the limit of 200 only stops a text that never goes.
  for (int frames = 0; object && frames < 200; ++frames) sim.Step();
  ASSERT_FALSE(object) << "removed itself";
  ASSERT_FALSE(alphas.empty());
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]) << "fades every frame";
  EXPECT_EQ(alphas.back(), 0.0f) << "fully transparent when it goes";
  // The end may fall up to one frame off, so the tolerance is one frame's rise plus 1%: 1.2625
  // units at 0.125 s a frame, about 0.17 at a sixtieth.
  EXPECT_NEAR(heights.back() - 1.0f, 5.0f, 10.0f * GetParam().frameStep * 1.01f) << "0.5 s at 10 units per second";
  // One reading per frame makes the count a clock: 4 readings of 0.125 s are 0.5 s.
  const double lived = static_cast<double>(alphas.size()) * GetParam().frameStep;
  EXPECT_NEAR(lived, 0.5, GetParam().frameStep * 1.01);
}

// An eighth of a second divides 0.5 s exactly, in 4 frames. A sixtieth and a thirtieth have no
// exact binary form, so their sums may pass the end slightly early or late.
INSTANTIATE_TEST_SUITE_P(Fight, FloatingText,
                         ::testing::Values(FloatCase{"EighthSecondFrames", 0.125},
                                           FloatCase{"SixtiethFrames", 1.0 / 60.0},
                                           FloatCase{"UnevenThirtieths", 1.0 / 30.0}),
                         [](const auto& info) { return info.param.name; });

TEST(FloatingTextTest, SizeZeroKeepsTheTemplatesSizeAndTheTiltStaysWithinItsRange) {
  Engine::Testing::Simulation sim;
  Engine::Resources::Register(MakeFloatingTextPrefab(7.0f));
  // The tilt is drawn at random, so many texts are made to try its range.
  for (int i = 0; i < 50; ++i) {
    FloatingTextBehaviour& text =
        FloatingTextBehaviour::Instantiate({0, 0, 0}, "-1", 0.5f, 10.0f, Engine::Colors::Red, 0.0f, 5.0f);
    EXPECT_EQ(text.Text->fontSize, 7.0f);
    const glm::vec3 up = text.transform().up();
    // The clamp keeps rounding just above 1 from turning acos into NaN, which would fail the
    // comparison.
    EXPECT_LE(std::acos(std::clamp(up.y, -1.0f, 1.0f)), glm::radians(5.0f) + 1e-4f);
    EXPECT_NEAR(up.z, 0.0f, 1e-5f) << "tilted about its forward only";
  }
}

// Its face (the side the glyphs read from) turns to the camera: forward points from the camera
// through the label.
TEST(FloatingTextTest, TurnsItsFaceToTheMainCamera) {
  Engine::Testing::Simulation sim;
  Engine::GameObject& camera = sim.scene().CreateGameObject("MainCamera");
  camera.SetTag(std::string(Engine::Camera::kMainCameraTag));
  camera.AddComponent<Engine::Camera>();
  camera.transform().SetPosition({0, 3, -10});
  Engine::Resources::Register(MakeFloatingTextPrefab());
  // Speed and tilt are 0, so the label stays at the origin and only the turn to the camera acts.
  // The expected forward is (0, -3, 10) normalized, about (0, -0.29, 0.96).
  FloatingTextBehaviour& text =
      FloatingTextBehaviour::Instantiate({0, 0, 0}, "-1", 1.0f, 0.0f, Engine::Colors::Red, 0, 0);
  sim.Step();
  EXPECT_TRUE(Near(text.transform().forward(), -glm::normalize(glm::vec3(0, 3, -10)), 1e-3f));
  // Read from the camera, the label's right runs to the camera's right (+x here): not mirrored.
  EXPECT_GT(text.transform().right().x, 0.9f);
}

TEST(FloatingTextTest, AMissingTemplateIsAClearError) {
  Engine::Testing::Simulation sim;
  try {
    // Nothing is registered in this test, so it also relies on templates from earlier tests being
    // gone.
    FloatingTextBehaviour::Instantiate({0, 0, 0}, "-1", 0.5f, 10.0f, Engine::Colors::Red, 10.0f, 5.0f);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"FloatingText\""), std::string::npos) << e.what();
  }
}

TEST_F(FightFixture, TheHKeyShowsMinusTenAboveThePlayerInAnyState) {
  // Pressed without entering the fight, so the number cannot depend on the fight running.
  sim.PressKey(Engine::KeyCode::H);
  sim.Step();
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-10"});
  EXPECT_FLOAT_EQ(fight->PlayerHealth, 100.0f) << "a debug aid only";
}

// ---- The fight's designer data. ----

struct BadFightData {
  std::string name;
  std::string json;
  std::string message;
};

class FightData : public ::testing::TestWithParam<BadFightData> {};

// The file name passed in must come back at the front of the message, followed by the path of the
// bad field. The expected text may be just a part of the whole message.
TEST_P(FightData, RejectsBadValuesNamingTheField) {
  try {
    ParseFightSettings(GetParam().json, "fight.json");
    FAIL() << "accepted";
  } catch (const TrackAssetError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// ---- Keeping its ground: pushed by hits, a fighter steps back while the fight lasts. ----

float GroundDistance(glm::vec3 a, const glm::vec3& b) {
  // The height is dropped, so a hop or a drop does not count as being driven off.
  a -= b;
  a.y = 0;
  return glm::length(a);
}

TEST_F(FightFixture, APushedFighterStepsBackToItsGroundUntilTheFightIsDecided) {
  // One point of damage a hit, whatever the gauge, so the six hits below push without deciding the
  // fight.
  fight->MaxPlayerAttackDamage = Engine::AnimationCurve::Constant(-1, 2, 1);
  const FightSettings shipped = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets").fight;
  MonsterFightBehaviour& fighter = *parts.enemy->MonsterFightBehaviour;
  // The three values that set push and return come from the shipped file, so the distances below
  // hold for the real tuning and may need another look when it changes.
  fighter.impactForce = shipped.impactForce;
  fighter.standStiffness = shipped.standStiffness;
  fighter.standDamping = shipped.standDamping;
  EnterFight();
  const Engine::Transform& enemy = parts.enemy->transform();
  const glm::vec3 start = enemy.position();
  float farthest = 0;
  for (int hit = 0; hit < 6; ++hit) {
    fight->OnAttackLand(true);
    // Fifteen frames between hits are a quarter of a second, too short to settle fully, so the
    // pushes can add up; farthest keeps the peak over all six.
    for (int frame = 0; frame < 15; ++frame) {
      sim.Step();
      farthest = std::max(farthest, GroundDistance(enemy.position(), start));
    }
  }
  EXPECT_GT(farthest, 0.1f) << "the hits push";
  EXPECT_LT(farthest, 1.0f) << "four hits a second do not drive it off";
  sim.RunSeconds(1.5);
  // Home, but for the last few centimetres the floor's grip holds against the pull.
  EXPECT_LT(GroundDistance(enemy.position(), start), 0.25f) << "back where it stood";

  // The decided fight's fling is not held back.
  fight->IaHealth = 1;
  fight->OnAttackLand(true);
  ASSERT_EQ(state(), MyGameManager::GameState::EndScreen);
  sim.RunSeconds(1.0);
  EXPECT_GT(GroundDistance(enemy.position(), start), 2.0f);
}

// Each case holds one fault. The UnknownField text lists the known fields in order, so adding or
// renaming a setting means changing it too. The limits differ: a cooldown of 0 is refused, while
// stiffness may be 0 and only negative values fail.
INSTANTIATE_TEST_SUITE_P(
    Fight, FightData,
    ::testing::Values(
        BadFightData{
            "UnknownField", R"({"IaAttackColdown": 1})",
            "fight.json: IaAttackColdown: unknown field (known: IaAttackCooldown, IaAttackDamage, "
            "MaxPlayerAttackDamage, KillForceByProgress, PlayerillForceByProgress, KillDirection, impactForce, "
            "standStiffness, standDamping, armAttack)"},
        BadFightData{"ZeroCooldown", R"({"IaAttackCooldown": 0})",
                     "fight.json: IaAttackCooldown: must be above 0 (got 0)"},
        BadFightData{"ZeroDirection", R"({"KillDirection": [0, 0]})",
                     "fight.json: KillDirection: must not be [0, 0] (it gives the fling's direction)"},
        BadFightData{"ShortDirection", R"({"KillDirection": [1]})", "fight.json: KillDirection: expected [x, y]"},
        BadFightData{"BadCurve", R"({"MaxPlayerAttackDamage": {"keys": [{"value": 1}]}})",
                     "fight.json: MaxPlayerAttackDamage.keys[0].time: missing"},
        BadFightData{"BadClip", R"({"armAttack": {"clips": [{"name": "Attack", "length": -1}]}})",
                     "fight.json: armAttack.clips[0].length: must be above 0 (got -1)"},
        BadFightData{"NoAttackClip", R"({"armAttack": {"clips": [{"name": "Idle"}], "default": "Idle"}})",
                     "fight.json: armAttack: needs a clip reached by the trigger \"Attack\""},
        BadFightData{"NegativeStiffness", R"({"standStiffness": -1})",
                     "fight.json: standStiffness: must be at least 0 (got -1)"},
        BadFightData{"DampingNotANumber", R"({"standDamping": "firm"})",
                     "fight.json: standDamping: expected a number, got text"},
        BadFightData{"NotJson", "{", "fight.json: parse error"}),
    [](const auto& info) { return info.param.name; });

TEST(FightDataTest, TheShippedFileLoadsAndItsClipReachesTheShoulder) {
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  const FightSettings& fight = assets.fight;
  EXPECT_GT(fight.IaAttackCooldown, 0.0f);
  // Looks the clip up by its trigger, as its name may differ; a missing trigger makes at() throw
  // and fails the test.
  const Engine::AnimationClip* clip = fight.armAttack.FindClip(fight.armAttack.triggerToClip.at("Attack"));
  ASSERT_NE(clip, nullptr);
  std::vector<std::string> events;
  for (const auto& e : clip->events) events.push_back(e.functionName);
  // The order matters: the hit lands before the event that ends the swing.
  EXPECT_EQ(events, (std::vector<std::string>{"OnAttackLand", "OnAttackEnd"}));
  // Stronger with a better gauge, as the designer intends.
  EXPECT_LT(fight.MaxPlayerAttackDamage.Evaluate(0), fight.MaxPlayerAttackDamage.Evaluate(1));
}

}  // namespace
}  // namespace GameTests

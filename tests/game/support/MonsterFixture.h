#pragma once
// A small scene for the monster parts: registry, game manager with the level's families set by hand,
// a player root whose monster is built from the shipped monster data (4 leg and 4 arm slots), and
// the success gauge. No track and no framework start-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Simulation.h"
#include "game/flow/Character.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/SuccessGaugeBehaviour.h"
#include "game/scene/MonsterBuilder.h"

namespace GameTests {

class MonsterFixture : public ::testing::Test {
 protected:
  /// Good family `good`, bad families `bad`; maxima 4 and 4.
  void Build(LimbType good = LimbType::Spider, std::vector<LimbType> bad = {LimbType::Crab, LimbType::Slug});

  MonsterApearenceBehaviour& monster() { return *player.monster; }
  LegAppearenceBehaviour& leg(int i) { return *monster().LegAppearenceBehaviours.at(static_cast<size_t>(i)); }
  ArmAppearenceBehaviour& arm(int i) { return *monster().ArmsAppearenceBehaviours.at(static_cast<size_t>(i)); }
  /// The good-pickup curve gives `strength` everywhere.
  void CurveGives(float strength) {
    monster().GoodPickupStrenghtByProgress = Engine::AnimationCurve::Constant(-10, 10, strength);
  }
  /// The gauge's value now (its formula over the current lists).
  float Gauge() const { return gauge->CalculateProgress(); }
  /// Whether a leg is handed to the stepper (its step component on).
  static bool Walking(LegAppearenceBehaviour& leg) { return leg._legStep->enabled() && leg._limbSkeleton->enabled(); }

  Engine::Testing::Simulation sim;
  ReferenceManager* registry = nullptr;
  MyGameManager* manager = nullptr;
  Character* character = nullptr;
  MonsterParts player;
  SuccessGaugeBehaviour* gauge = nullptr;
  std::shared_ptr<const MonsterSettings> settings;
};

/// Slot names of a list, for readable expectations: {"L0", "A2"}.
std::vector<std::string> Names(const std::vector<Engine::Ref<LimbAppearenceBehaviour>>& slots);
std::vector<std::string> Names(const std::vector<Engine::Ref<LegAppearenceBehaviour>>& slots);
std::vector<std::string> Names(const std::vector<Engine::Ref<ArmAppearenceBehaviour>>& slots);

}  // namespace GameTests

// The monster's parts reach the game manager, the registry and the player only through the core's
// interfaces and the monster's own: a stand-in registry, manager and player root (none of the game
// flow's classes) drive the reset, the pickups' families, the contacts and the gauge.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/GameFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/Simulation.h"
#include "game/core/IGameRegistry.h"
#include "game/monster/LimbPickup.h"
#include "game/monster/MonsterContact.h"
#include "game/monster/MonsterLinks.h"
#include "game/monster/SuccessGaugeBehaviour.h"
#include "game/scene/MonsterBuilder.h"

namespace GameTests {
namespace {

constexpr LimbType Spider = LimbType::Spider, Crab = LimbType::Crab, Slug = LimbType::Slug;

struct StandInManager : IGameManager {
  GameState state() const override { return current; }
  // Returns the live list, so a test that assigns to the field changes what later callers see.
  const std::vector<LimbType>& goodLimbs() const override { return good; }
  const std::vector<LimbType>& badLimbs() const override { return bad; }
  int levelMaxArms() const override { return maxArms; }
  int levelMaxLegs() const override { return maxLegs; }
  // Only the good list decides; a family in neither list counts as not good.
  bool IsTypeGood(LimbType type) const override { return std::find(good.begin(), good.end(), type) != good.end(); }
  // True when exactly one of the two is good: Spider and Crab are opposites, Crab and Slug, both
  // bad, are not.
  bool AreOppositesTypes(LimbType a, LimbType b) const override { return IsTypeGood(a) != IsTypeGood(b); }
  void ReachEndGame() override { current = GameState::EndGame; }
  void Success() override { current = GameState::EndScreen; }
  void Fail() override { current = GameState::EndScreen; }
  void ForceState(GameState state) override { current = state; }

  GameState current = GameState::Game;
  std::vector<LimbType> good{Spider}, bad{Crab, Slug};
  int maxArms = 4, maxLegs = 4;
};

class StandInPlayer : public Engine::Component, public IPlayer, public IMonsterPlayer {
 public:
  Engine::Transform& root() const override { return transform(); }
  Engine::Collider* collider() const override { return _collider.Get(); }
  // This player follows no spline, so callers get null.
  Engine::SplineFollower* follower() const override { return nullptr; }
  MonsterApearenceBehaviour* monster() const override { return _monster.Get(); }
  BodyManager* body() const override { return _body.Get(); }

  Engine::Ref<Engine::Collider> _collider;
  Engine::Ref<MonsterApearenceBehaviour> _monster;
  Engine::Ref<BodyManager> _body;
};

class StandInRegistry : public Engine::Component, public IGameRegistry, public IMonsterRegistry {
 public:
  IGameManager* gameManager() const override { return manager; }
  Engine::GameObject* mainCameraObject() const override { return nullptr; }
  IPlayer* playerRoot() const override { return _player.Get(); }
  SuccessGaugeBehaviour* gauge() const override { return _gauge.Get(); }

  // A plain pointer to the manager on the test's stack, unlike the two Refs below; it stays null
  // until the test sets it.
  IGameManager* manager = nullptr;
  Engine::Ref<StandInPlayer> _player;
  Engine::Ref<SuccessGaugeBehaviour> _gauge;
};

TEST(CoreInterfaceTest, TheMonstersPartsRunOnAStandInGame) {
  Engine::Testing::Simulation sim;
  StandInManager manager;
  const std::vector<LimbType> families{Spider, Crab, Slug};
  std::shared_ptr<const MonsterSettings> settings = ShippedMonsters(families);
  StandInRegistry* registry = nullptr;
  StandInPlayer* player = nullptr;
  SuccessGaugeBehaviour* gauge = nullptr;
  MonsterParts parts;
  {
    Engine::Scene::BuildScope build(sim.scene());
    registry = &sim.scene().CreateGameObject("Registry").AddComponent<StandInRegistry>();
    Engine::GameObject& playerObject = sim.scene().CreateGameObject("Player");
    player = &playerObject.AddComponent<StandInPlayer>();
    auto& collider = playerObject.AddComponent<Engine::SphereCollider>();
    collider.SetIsTrigger(true);
    Engine::GameObject& monsterObject = sim.scene().CreateGameObject("Monster", &playerObject.transform());
    parts = BuildMonster(sim.scene(), monsterObject, *settings, settings->player, families);
    player->_collider = &collider;
    player->_monster = parts.monster;
    player->_body = parts.body;
    gauge = &sim.scene().CreateGameObject("Gauge").AddComponent<SuccessGaugeBehaviour>();
    registry->manager = &manager;
    registry->_player = player;
    registry->_gauge = gauge;
  }
  MonsterApearenceBehaviour& monster = *parts.monster;
  monster.Reset();
  // Asserted first, since the loop below would pass on an empty list.
  ASSERT_EQ(monster.fullyGrowedLegs.size(), 2u);
  for (const auto& leg : monster.fullyGrowedLegs) EXPECT_EQ(leg->currentType, Spider);

  // The gauge reads the player's monster and the level's size from the stand-ins.
  EXPECT_EQ(gauge->player(), &monster);
  // Two complete Spider legs count +1 each over 4 arms + 4 legs, giving 0.25.
  EXPECT_FLOAT_EQ(gauge->CalculateProgress(), 2.0f / 8);
  manager.maxLegs = 2;
  // The legs are unchanged, but the level now holds 4 + 2 limbs, so the same two give a third.
  EXPECT_FLOAT_EQ(gauge->CalculateProgress(), 2.0f / 6);
  manager.good = {Crab};
  // The Spider legs now count against the player, although Spider is not in the bad list either:
  // the sign follows the good list at the time of the call.
  EXPECT_FLOAT_EQ(gauge->CalculateProgress(), -2.0f / 6);

  // A pickup takes its family from the manager; a touch of the root's collider finds the monster.
  manager.good = {Spider};
  Engine::GameObject& pickupObject = sim.scene().CreateGameObject("Pickup");
  ChunkMarker marker;
  marker.type = "pickup";
  marker.targetLimb = static_cast<int>(LimbPickup::TargetLimb::PrimaryBad);
  BuildLimbPickup(sim.scene(), pickupObject, marker, *settings);
  sim.Step();
  // Crab is the first entry of the bad list, Slug the second.
  EXPECT_EQ(pickupObject.GetComponent<LimbPickup>()->LimbType, Crab);
  // The collider sits on the Player object while the monster was built under its child, so the
  // link has to come through the player component.
  EXPECT_EQ(MonsterOf(*player->_collider), &monster);

  // Without a registry the lookups find nothing.
  Engine::Destroy(&registry->gameObject());
  sim.Step();
  EXPECT_EQ(IGameRegistry::FindGameManager(), nullptr);
  // The gauge and the player still exist, and this same call found the monster earlier; the null
  // shows that the gauge asks the registry again instead of keeping its first answer.
  EXPECT_EQ(gauge->player(), nullptr);
  EXPECT_EQ(FindSuccessGauge(), nullptr);
}

}  // namespace
}  // namespace GameTests

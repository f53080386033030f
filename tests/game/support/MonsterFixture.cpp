/*
 * Wires a registry, game manager, player monster and gauge by hand, so monster tests can set the
 * level's families directly. Build must run before the fixture's accessors are used, since they
 * dereference pointers it fills in. The Names overloads turn slot lists into short strings for
 * comparison.
 */
#include "MonsterFixture.h"

#include "GameFixture.h"
#include "engine/random/Random.h"

namespace GameTests {

void MonsterFixture::Build(LimbType good, std::vector<LimbType> bad) {
  Engine::Random::InitState(7);
  // The good family comes first, then the bad ones; the defaults give Spider, Crab, Slug.
  std::vector<LimbType> families{good};
  families.insert(families.end(), bad.begin(), bad.end());
  settings = ShippedMonsters(families);
  {
    // The references are wired before this scope closes, because components wake at its end and
    // may look each other up through the registry.
    Engine::Scene::BuildScope build(sim.scene());
    registry = &sim.scene().CreateGameObject("ReferenceManager").AddComponent<ReferenceManager>();
    Engine::GameObject& managerObject = sim.scene().CreateGameObject("GameManager");
    manager = &managerObject.AddComponent<MyGameManager>();
    manager->LimbsInGame = families;
    Engine::GameObject& playerObject = sim.scene().CreateGameObject("Player");
    character = &playerObject.AddComponent<Character>();
    Engine::GameObject& monsterObject = sim.scene().CreateGameObject("Monster", &playerObject.transform());
    player = BuildMonster(sim.scene(), monsterObject, *settings, settings->player, families);
    character->MonsterApearenceBehaviour = player.monster;
    character->BodyManager = player.body;
    Engine::GameObject& gaugeObject = sim.scene().CreateGameObject("Gauge");
    gauge = &gaugeObject.AddComponent<SuccessGaugeBehaviour>();
    registry->MyGameManager = manager;
    registry->Player = character;
    registry->SuccessGaugeBehaviour = gauge;
  }
  // The level's families and limb maxima are in place before Reset, so the monster starts from
  // them.
  manager->currentGoodLimbs = {good};
  manager->currentBadLimbs = bad;
  manager->CurrentLevel.MaxArms = 4;
  manager->CurrentLevel.MaxLegs = 4;
  monster().Reset();
}

namespace {
template <typename T>
std::vector<std::string> SlotNames(const std::vector<Engine::Ref<T>>& slots) {
  std::vector<std::string> out;
  for (const auto& s : slots) {
    const std::string& name = s->gameObject().name();  // "Leg0", "Arm2"
    // Keeps the first and last characters, so "Leg0" becomes "L0". This needs a non-empty name and
    // a single-digit index: "Leg10" would also give "L0".
    out.push_back(std::string(1, name[0]) + name.substr(name.size() - 1));
  }
  return out;
}
}  // namespace

std::vector<std::string> Names(const std::vector<Engine::Ref<LimbAppearenceBehaviour>>& slots) {
  return SlotNames(slots);
}
std::vector<std::string> Names(const std::vector<Engine::Ref<LegAppearenceBehaviour>>& slots) {
  return SlotNames(slots);
}
std::vector<std::string> Names(const std::vector<Engine::Ref<ArmAppearenceBehaviour>>& slots) {
  return SlotNames(slots);
}

}  // namespace GameTests

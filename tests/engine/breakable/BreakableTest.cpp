// Walls shattering in the headless simulation, on real Bullet.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/breakable/Breakable.h"
#include "engine/breakable/BreakableManager.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/Simulation.h"

using namespace Engine;

namespace {

/// Counts the collisions its wall hears, as the game's multiplier wall does.
class HitCounter : public Component {
 public:
  // Names of the objects that hit the wall, in order. Tests compare the whole list, so a second
  // report of the same hit fails as surely as a missing one.
  std::vector<std::string> hits;
  void OnCollisionEnter(const Collision& c) override { hits.push_back(c.gameObject->name()); }
};

// Owns one simulation per test. The scene reference is initialised from sim, so sim has to stay
// declared before it.
class BreakableTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  Scene& scene = sim.scene();

  // The box is 0.5 thick and centred on position, so a wall at z = 5 has its faces at 4.75 and
  // 5.25. The hit test relies on those numbers. The mass is set on the Breakable, since the wall
  // gets no Rigidbody here.
  Breakable& Wall(const std::string& name, glm::vec3 position, float mass) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize({3, 2, 0.5f});
    auto& wall = go.AddComponent<Breakable>();
    wall.mass = mass;
    return wall;
  }

  // Without gravity the sphere flies straight along its velocity, so its arrival time is just
  // distance over speed and its z velocity changes only through contact.
  Rigidbody& Striker(glm::vec3 position, glm::vec3 velocity, float mass = 1.0f) {
    GameObject& go = scene.CreateGameObject("Enemy");
    go.SetTag("Enemy");
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>().SetRadius(0.4f);
    auto& body = go.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(false);
    body.SetVelocity(velocity);
    return body;
  }

  // Counts the physics world's own steps and not calls to sim.Step, so the simulated physics time
  // does not depend on how many physics steps one call makes.
  void RunSteps(int steps) {
    auto& world = PhysicsWorld::Of(sim.runtime());
    auto target = world.stepCount() + steps;
    while (world.stepCount() < target) sim.Step();
  }

  // Recognises fragments by name, so it counts those of all walls together. Objects already marked
  // for destruction can still be in the scene's list and are left out.
  int LiveFragments() {
    int n = 0;
    for (auto& o : scene.objects()) n += o->name().find("Fragment") != std::string::npos && !o->IsDestroying();
    return n;
  }
};

// One row of the hit table. speedAfter is read only for rows that break, because the test returns
// early for the others.
struct HitCase {
  const char* name;
  float speed;  // of a 1 kg striker
  float wallMass;
  bool breaks;
  float speedAfter;  // the striker's, once through (or what is left after bouncing)
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class WallHit : public BreakableTest, public ::testing::WithParamInterface<HitCase> {};

// Fires a striker at a wall five units away and checks both outcomes from one body. The listener
// counts its calls, so a wall that announced its break twice would fail too.
TEST_P(WallHit, HardHitsShatterSoftOnesDoNot) {
  const HitCase& c = GetParam();
  Breakable& wall = Wall("Wall", {0, 0, 5}, c.wallMass);
  auto& counter = wall.gameObject().AddComponent<HitCounter>();
  int broken = 0;
  ScopedConnection listener = wall.AddBrokenListener([&](Breakable& w) {
    EXPECT_EQ(&w, &wall);
    ++broken;
  });
  Rigidbody& enemy = Striker({0, 0, 0}, {0, 0, c.speed});

  // The flight time divided by a step of 0.02 s, plus five steps. At speed 3 that is 83 + 5 = 88
  // steps. The margin stays small because the striker's speed is compared right afterwards.
  RunSteps(static_cast<int>(5.0f / c.speed / 0.02f) + 5);      // time to reach the wall and a little more
  EXPECT_EQ(counter.hits, std::vector<std::string>{"Enemy"});  // heard even when it broke
  EXPECT_EQ(wall.isBroken(), c.breaks);
  EXPECT_EQ(broken, c.breaks ? 1 : 0);
  EXPECT_EQ(wall.gameObject().activeSelf(), !c.breaks);
  if (!c.breaks) {
    // Find only looks for a manager and does not make one, so null shows that a wall that held
    // created nothing.
    EXPECT_EQ(BreakableManager::Find(scene), nullptr);
    EXPECT_LT(enemy.transform().position().z, 4.75f);  // held by the wall
    return;
  }
  BreakableManager* manager = BreakableManager::Find(scene);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->fragmentCount(), 9u);
  float total = 0;
  // The pieces are children of the manager and share out the wall's mass, so their sum has to come
  // back to the mass the wall was given.
  for (Transform* piece : manager->transform().children())
    total += piece->gameObject().GetComponent<Rigidbody>()->mass();
  EXPECT_NEAR(total, c.wallMass, 1e-4f);
  // The expected speeds are those of the striker and the wall's mass moving on together: 1 kg at
  // 20 against 1 kg leaves 20 / (1 + 1) = 10, and against 4 kg leaves 20 / (1 + 4) = 4. A solid
  // wall would have stopped or reversed the striker.
  EXPECT_NEAR(enemy.velocity().z, c.speedAfter, c.speedAfter * 0.05f);
  RunSteps(50);
  // 5.5 lies beyond the wall's far face at 5.25. Even at speed 4, fifty steps of 0.02 s cover
  // about 4 units.
  EXPECT_GT(enemy.transform().position().z, 5.5f);  // went on through the gap
}

INSTANTIATE_TEST_SUITE_P(Table, WallHit,
                         ::testing::Values(HitCase{"Soft", 3.0f, 10.0f, false, 0.0f},
                                           HitCase{"HardLightWall", 20.0f, 1.0f, true, 10.0f},
                                           HitCase{"HardHeavyWall", 20.0f, 4.0f, true, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Break has to cope with a listener list that changes while it is being called and with a listener
// that throws. The exception must not leave Break, and the wall must still end up broken and
// inactive.
TEST_F(BreakableTest, ABrokenListenerRemovedByAnEarlierOneIsNotCalledAndAThrowingOneStopsNoOther) {
  Breakable& wall = Wall("Wall", {0, 0, 5}, 10.0f);
  std::vector<char> calls;
  // Declared before the first listener because that lambda captures it by reference, and filled in
  // only afterwards. When the wall breaks, the first call cuts the second off before its turn.
  Connection removed;
  ScopedConnection first = wall.AddBrokenListener([&](Breakable&) {
    calls.push_back('a');
    removed.Disconnect();
  });
  removed = wall.AddBrokenListener([&](Breakable&) { calls.push_back('b'); });
  ScopedConnection throwing = wall.AddBrokenListener([&](Breakable&) {
    calls.push_back('c');
    throw std::runtime_error("listener failed");
  });
  ScopedConnection last = wall.AddBrokenListener([&](Breakable&) { calls.push_back('d'); });
  wall.Break();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'c', 'd'}));
  EXPECT_TRUE(wall.isBroken());
  EXPECT_FALSE(wall.gameObject().activeSelf());
}

TEST_F(BreakableTest, FragmentsDisappearAfterTheirLifetime) {
  // Instance makes the manager if there is none, so the lifetime is in place before the wall
  // breaks and the fragments are created.
  BreakableManager::Instance(scene).fragmentLifetime = 1.0f;
  Breakable& wall = Wall("Wall", {0, 0, 0}, 10.0f);
  // Pieces along each axis: 2 × 2 × 2 = 8 fragments.
  wall.fragments = {2, 2, 2};
  wall.Break();
  EXPECT_TRUE(wall.isBroken());
  EXPECT_EQ(LiveFragments(), 8);
  // 0.9 s is just short of the one-second lifetime and the further 0.2 s passes it, so fragments
  // that went early or late would both be noticed.
  sim.RunSeconds(0.9);
  EXPECT_EQ(LiveFragments(), 8);
  sim.RunSeconds(0.2);
  EXPECT_EQ(LiveFragments(), 0);
  EXPECT_EQ(BreakableManager::Find(scene)->fragmentCount(), 0u);
  wall.Break();  // once broken, stays broken
  EXPECT_EQ(LiveFragments(), 0);
}

TEST_F(BreakableTest, DestroyingTheManagerClearsEveryFragmentAndTheNextWallMakesANewOne) {
  Breakable& first = Wall("First", {0, 0, 0}, 10.0f);
  Breakable& second = Wall("Second", {10, 0, 0}, 10.0f);
  first.Break();
  // A Ref turns false once its object is gone, which the test checks later; a plain pointer would
  // be left dangling.
  Ref<BreakableManager> old(BreakableManager::Find(scene));
  ASSERT_TRUE(old);
  sim.RunFrames(3);
  EXPECT_EQ(LiveFragments(), 9);

  // Destruction is completed by a later step, so the old manager still exists when the second wall
  // breaks on the next line. Pieces handed to it would die with it, and the counts of 9 below
  // would fail.
  Destroy(&old->gameObject());
  second.Break();  // in the same frame: the dying manager is not reused
  sim.Step();
  EXPECT_FALSE(old);
  ASSERT_NE(BreakableManager::Find(scene), nullptr);
  EXPECT_EQ(BreakableManager::Find(scene)->fragmentCount(), 9u);
  EXPECT_EQ(LiveFragments(), 9);
  // Stricter than LiveFragments: it also catches a piece that is marked for destruction but still
  // in the scene's list.
  for (auto& o : scene.objects())
    if (o->name() == "First Fragment") ADD_FAILURE() << "a fragment of the first wall survived";
}

}  // namespace

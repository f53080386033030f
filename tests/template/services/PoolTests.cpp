/*
 * Exercises PoolImpl, which hands out instances of a prefab and takes them back for reuse. The
 * prefab numbers its instances as they are built, and handlers on the pool's two events turn picks
 * and returns into texts such as "picked 0". The tests compare that list, the build count and the
 * place of each object in the hierarchy. Delayed returns are driven by advancing the simulation,
 * also after the pool has been cleared or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/PoolImpl.h"

namespace ORV::PrototypeTemplate {
namespace {

struct Target : Engine::Component {
  int serial = 0;  // the order the prefab made it in (addresses get reused)
};
// Holds nothing itself; the pool needs a component under whose object it can place its holders.
struct Host : Engine::Component {};

// A host object carrying the pool, a "Cube" prefab whose root carries a Target, and a recorder of
// the pool's notifications.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    cube.name = "Cube";
    // Captures the fixture, so the prefab must not be used after the fixture is gone.
    cube.build = [this](Engine::Scene& scene, Engine::Transform* parent) {
      Engine::GameObject& go = scene.CreateGameObject("Cube", parent);
      // The first instance gets serial 0, and built then equals the number of instances made so
      // far.
      go.AddComponent<Target>().serial = built++;
      return &go;
    };
    host = &sim.scene().CreateGameObject("Spawner").AddComponent<Host>();
  }

  std::unique_ptr<PoolImpl<Target>> MakePool(int advance = 0) {
    auto pool = std::make_unique<PoolImpl<Target>>(&cube, advance, host);
    // The handlers are attached once the constructor has returned, so events records what happens
    // from then on.
    connections.push_back(pool->OnObjectPicked().Subscribe([this](Target* t) { events.push_back("picked " + Id(t)); }));
    connections.push_back(
        pool->OnObjectReturned().Subscribe([this](Target* t) { events.push_back("returned " + Id(t)); }));
    return pool;
  }
  static std::string Id(Target* t) { return std::to_string(t->serial); }
  // Gives null for an object at the root of the scene.
  static Engine::GameObject* ParentOf(Target* t) {
    auto* p = t->transform().parent();
    return p ? &p->gameObject() : nullptr;
  }

  Engine::Testing::Simulation sim;
  Engine::Prefab cube;
  Host* host = nullptr;
  int built = 0;
  std::vector<std::string> events;
  // Declared last so that the subscriptions end before events, which their handlers write to, is
  // destroyed.
  std::vector<Engine::ScopedConnection> connections;
};

TEST_F(PoolTest, HoldersAreNamedAfterThePrefabUnderTheHost) {
  auto pool = MakePool();
  ASSERT_TRUE(pool->IsInit());
  EXPECT_EQ(pool->PoolParent()->name(), "Cube Pool");
  EXPECT_EQ(pool->PickedParent()->name(), "Picked Cube");
  EXPECT_EQ(pool->InPoolParent()->name(), "In Pool Cube");
  EXPECT_EQ(pool->PoolParent()->transform().parent(), &host->transform());
  EXPECT_EQ(pool->PickedParent()->transform().parent(), &pool->PoolParent()->transform());
  EXPECT_EQ(pool->InPoolParent()->transform().parent(), &pool->PoolParent()->transform());
  // The holders exist as soon as the pool does, but no instance is built until one is needed.
  EXPECT_EQ(built, 0);
}

TEST_F(PoolTest, PickMakesANamedActiveInstanceAndReturnReusesIt) {
  auto pool = MakePool();
  Target* first = pool->Pick();
  EXPECT_EQ(first->gameObject().name(), "Cube instance");
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_EQ(ParentOf(first), pool->PickedParent());
  pool->Return(first);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(ParentOf(first), pool->InPoolParent());
  Target* again = pool->Pick();
  EXPECT_EQ(again, first);
  // An equal address alone would not prove reuse, since a new object could land at the same place;
  // the build count does.
  EXPECT_EQ(built, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"picked 0", "returned 0", "picked 0"}));
}

TEST_F(PoolTest, ReuseIsFirstInFirstOut) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  Target* b = pool->Pick();
  Target* c = pool->Pick();
  // The return order b, a, c is neither the pick order nor its reverse. A last-in, first-out pool
  // would hand out c, a, b.
  pool->Return(b);
  pool->Return(a);
  pool->Return(c);
  EXPECT_EQ(pool->Pick(), b);
  EXPECT_EQ(pool->Pick(), a);
  EXPECT_EQ(pool->Pick(), c);
  EXPECT_EQ(built, 3);
}

TEST_F(PoolTest, SecondReturnIsIgnoredWithoutNotification) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  pool->Return(a);
  pool->Return(a);
  EXPECT_EQ(events, (std::vector<std::string>{"picked 0", "returned 0"}));
  // If the same object were queued twice, two later picks would share it.
  EXPECT_EQ(pool->AvailableCount(), 1u);
}

TEST_F(PoolTest, ForeignInstanceIsAcceptedIntoThePool) {
  auto pool = MakePool();
  // Made without the pool, so the pool has no record of picking it when it comes back.
  Engine::GameObject& stray = Engine::Instantiate(cube, nullptr);
  Target* t = stray.GetComponent<Target>();
  pool->Return(t);
  EXPECT_EQ(ParentOf(t), pool->InPoolParent());
  EXPECT_EQ(pool->Pick(), t);
}

TEST_F(PoolTest, ReturnAllGoesFromLastPickedToFirst) {
  auto pool = MakePool();
  pool->Pick();
  pool->Pick();
  pool->Pick();
  // Drops the three pick entries so that only the returns are compared.
  events.clear();
  pool->ReturnAll();
  EXPECT_EQ(events, (std::vector<std::string>{"returned 2", "returned 1", "returned 0"}));
  EXPECT_EQ(pool->PickedCount(), 0u);
}

TEST_F(PoolTest, AdvanceInstancesAreMadeInactiveInThePoolWithoutNotifications) {
  auto pool = MakePool(3);
  EXPECT_EQ(built, 3);
  EXPECT_EQ(pool->AvailableCount(), 3u);
  EXPECT_TRUE(events.empty());
  for (auto* child : pool->InPoolParent()->transform().children()) {
    EXPECT_EQ(child->gameObject().name(), "Cube instance");
    EXPECT_FALSE(child->gameObject().activeSelf());
  }
  // Takes one of the three prepared instances, so the build count stays at 3.
  pool->Pick();
  EXPECT_EQ(built, 3);
}

TEST_F(PoolTest, DelayedReturnWaitsForGameTime) {
  auto pool = MakePool();
  Target* x = pool->Pick();
  events.clear();
  pool->ReturnDelayed(x, 2.0f);
  // The checks at 1.9 s and 2.1 s lie on either side of the 2 s delay, clear of the frame on which
  // it ends.
  sim.RunSeconds(1.9);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(x->gameObject().activeSelf());
  sim.RunSeconds(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"returned 0"}));
  EXPECT_FALSE(x->gameObject().activeSelf());
}

TEST_F(PoolTest, DelayedReturnFollowsTheTimeScale) {
  auto pool = MakePool();
  Target* x = pool->Pick();
  events.clear();
  Engine::Time::SetTimeScale(0.5);
  pool->ReturnDelayed(x, 1.0f);
  sim.RunFrames(114);  // 1.9 s of frames, 0.95 s of game time
  EXPECT_TRUE(events.empty());
  // Now 126 frames have run: 2.1 s of frames, or 1.05 s of game time, just past the delay of 1 s.
  sim.RunFrames(12);
  EXPECT_EQ(events.size(), 1u);
  Engine::Time::SetTimeScale(1.0);
}

TEST_F(PoolTest, ReturnBeforeTheDelayMakesTheDelayedOneANoOp) {
  auto pool = MakePool();
  Target* x = pool->Pick();
  events.clear();
  pool->ReturnDelayed(x, 2.0f);
  sim.RunSeconds(1.0);
  pool->Return(x);
  // Runs to 3 s, well past the 2 s mark, where a second "returned 0" would show up.
  sim.RunSeconds(2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"returned 0"}));
}

TEST_F(PoolTest, PickedAgainBeforeTheDelayEndsStillReturnsWhenItEnds) {
  auto pool = MakePool();
  Target* x = pool->Pick();
  events.clear();
  pool->ReturnDelayed(x, 2.0f);
  sim.RunSeconds(0.5);
  pool->Return(x);
  EXPECT_EQ(pool->Pick(), x);
  // At 2.1 s the first timer has ended. Neither the early return nor the new pick cancels it, so
  // it takes the object away from its second user. A delayed return belongs to the instance, not
  // to one particular pick.
  sim.RunSeconds(1.6);
  EXPECT_EQ(events, (std::vector<std::string>{"returned 0", "picked 0", "returned 0"}));
  EXPECT_FALSE(x->gameObject().activeSelf());
}

TEST_F(PoolTest, ClearReturnsDestroysAndRebuildsOnTheNextPick) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  pool->Pick();
  Engine::GameObject* oldRoot = pool->PoolParent();
  // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle after the
  // next step.
  Engine::Ref<Target> ra(a);
  events.clear();
  pool->Clear();
  EXPECT_EQ(events, (std::vector<std::string>{"returned 1", "returned 0"}));
  EXPECT_FALSE(pool->IsInit());
  sim.Step();  // destruction lands at the end of the frame
  EXPECT_FALSE(ra);
  EXPECT_EQ(sim.scene().Find("Cube Pool"), nullptr);

  // No call to Init is needed after Clear, because Pick sets the pool up again.
  Target* fresh = pool->Pick();
  EXPECT_NE(pool->PoolParent(), nullptr);
  // The old pointer is only compared and never followed, as its object is already destroyed.
  EXPECT_NE(pool->PoolParent(), oldRoot);
  EXPECT_EQ(pool->PoolParent()->name(), "Cube Pool");
  EXPECT_EQ(ParentOf(fresh), pool->PickedParent());
  // Two instances from before Clear and one new one; nothing that was cleared is reused.
  EXPECT_EQ(built, 3);
}

TEST_F(PoolTest, ClearCancelsPendingDelayedReturns) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  pool->ReturnDelayed(a, 1.0f);
  pool->Clear();
  // Gives a leftover timer something to disturb: if it still fired and returned this instance,
  // events and the picked count would show it.
  pool->Pick();  // a new pool generation
  events.clear();
  sim.RunSeconds(2.0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(pool->PickedCount(), 1u);
}

TEST_F(PoolTest, DestroyedInstanceIsIgnoredOnReturnAndNeverPickedAgain) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  Engine::Ref<Target> ra(a);
  pool->Return(a);
  // The object is waiting in the pool when it is destroyed, so the next Pick must skip it and
  // build another.
  Engine::Destroy(&a->gameObject());
  pool->Return(ra);  // destroying, not yet gone
  sim.Step();
  pool->Return(ra);  // gone
  Target* b = pool->Pick();
  // Compares Refs and not addresses, because the new object may get the address of the old one.
  EXPECT_NE(Engine::Ref<Target>(b), ra);
  EXPECT_EQ(events, (std::vector<std::string>{"picked 0", "returned 0", "picked 1"}));
}

TEST_F(PoolTest, PoolDestroyedBeforeItsDelayedReturnFiresIsSafe) {
  auto pool = MakePool();
  Target* a = pool->Pick();
  pool->ReturnDelayed(a, 1.0f);
  // The timer is still pending here. When its time comes it must not touch the pool, and the
  // picked instance stays alive and active.
  pool.reset();
  sim.RunSeconds(2.0);
  EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(PoolTest, MisuseFailsWithItsMessages) {
  auto pool = MakePool();
  try {
    // The constructor has already initialised the pool, so an explicit second call must throw.
    pool->Init();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "PoolImpl<Target> Pool is already Init");
  }
  using Kit::BaseKit::Utils::ArgumentNullException;
  EXPECT_THROW(PoolImpl<Target>(nullptr, 0, host), ArgumentNullException);
  EXPECT_THROW(PoolImpl<Target>(&cube, 0, nullptr), ArgumentNullException);
}

}  // namespace
}  // namespace ORV::PrototypeTemplate

// One frame of a scene of 200 falling bodies and 50 standing triggers, against the bare Bullet
// step of the same bodies tuned as ours is (standing bodies' bounding boxes are not refreshed
// every step). Both restart the drop every 100 steps (untimed), so they measure the same mix of
// falling, colliding and resting.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/Compare.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/Simulation.h"

namespace {

constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kStepsPerDrop = 100;

struct Piece {
  glm::vec3 position;
  bool ball;
  float size;  // ball radius or box edge
};

struct Layout {
  std::vector<Piece> bodies;
  std::vector<glm::vec3> triggers;
};

const Layout& SharedLayout() {
  static const Layout layout = [] {
    Layout l;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f), size(0.3f, 1.0f);
    for (int i = 0; i < kBodies; ++i)
      l.bodies.push_back({{across(random), 1.0f + 0.15f * i, across(random)}, i % 2 == 1, size(random)});
    for (int i = 0; i < kTriggers; ++i) l.triggers.push_back({across(random), 0.5f + 0.1f * i, across(random)});
    return l;
  }();
  return layout;
}

// ---- ours ----------------------------------------------------------------------------------

struct OurScene {
  Engine::Testing::Simulation sim{[] {
    Engine::Testing::SimulationOptions o;
    o.frameStep = 0.02;  // one fixed step per frame
    o.tempDataFolder = false;
    return o;
  }()};

  OurScene() {
    Engine::Scene& scene = sim.scene();
    Engine::GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 40});
    for (const glm::vec3& p : SharedLayout().triggers) {
      Engine::GameObject& coin = scene.CreateGameObject("Coin");
      coin.transform().SetPosition(p);
      auto& box = coin.AddComponent<Engine::BoxCollider>();
      box.SetSize({0.5f, 0.5f, 0.5f});
      box.SetIsTrigger(true);
    }
    Drop();
  }

  // As the bare scene does: the last drop leaves the world before the new one enters it, and the
  // new bodies are placed in Bullet before the first timed step.
  void Drop() {
    Engine::Scene& scene = sim.scene();
    for (Engine::GameObject* go : bodies) Engine::Destroy(go);
    bodies.clear();
    scene.FlushDestroyed();
    for (const Piece& piece : SharedLayout().bodies) {
      Engine::GameObject& go = scene.CreateGameObject("Body");
      go.transform().SetPosition(piece.position);
      if (piece.ball)
        go.AddComponent<Engine::SphereCollider>().SetRadius(piece.size);
      else
        go.AddComponent<Engine::BoxCollider>().SetSize(glm::vec3(piece.size));
      go.AddComponent<Engine::Rigidbody>();
      bodies.push_back(&go);
    }
    Engine::PhysicsWorld::Of(sim.runtime()).SyncTransforms();
  }

  std::vector<Engine::GameObject*> bodies;
};

void BM_OurPhysicsFrame(benchmark::State& state) {
  OurScene scene;
  int steps = 0;
  for (auto _ : state) {
    if (++steps == kStepsPerDrop) {
      state.PauseTiming();
      scene.Drop();
      steps = 0;
      state.ResumeTiming();
    }
    scene.sim.Step();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

// ---- bare Bullet ---------------------------------------------------------------------------

struct BareScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> statics, bodies;

  BareScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as ours: standing bodies sleep, so their boxes hold
    world.getSolverInfo().m_numIterations = Engine::PhysicsWorld::kDefaultSolverIterations;  // as ours
    broadphase.m_deferedcollide = true;  // as ours: pairs of moved boxes are found once a step
    AddStatic(new btBoxShape(btVector3(20, 0.5f, 20)), btVector3(0, -0.5f, 0), false);
    for (const glm::vec3& p : SharedLayout().triggers)
      AddStatic(new btBoxShape(btVector3(0.25f, 0.25f, 0.25f)), btVector3(p.x, p.y, p.z), true);
    Drop();
  }
  ~BareScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& b : statics) world.removeRigidBody(b.get());
  }

  void AddStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
    shapes.emplace_back(shape);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    info.m_startWorldTransform.setOrigin(at);
    statics.push_back(std::make_unique<btRigidBody>(info));
    if (trigger)
      statics.back()->setCollisionFlags(statics.back()->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(statics.back().get());
  }

  void Drop() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    bodies.clear();
    for (const Piece& piece : SharedLayout().bodies) {
      btCollisionShape* shape = piece.ball ? static_cast<btCollisionShape*>(new btSphereShape(piece.size))
                                           : new btBoxShape(btVector3(piece.size, piece.size, piece.size) * 0.5f);
      shapes.emplace_back(shape);
      btVector3 inertia;
      shape->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(piece.position.x, piece.position.y, piece.position.z));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareScene scene;
  int steps = 0;
  for (auto _ : state) {
    if (++steps == kStepsPerDrop) {
      state.PauseTiming();
      scene.Drop();
      steps = 0;
      state.ResumeTiming();
    }
    scene.world.stepSimulation(0.02f, 0);
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

// Whole drops per round, so both sides step the same mix of falling, colliding and resting; CPU
// time, as a loaded machine's waits are neither side's cost.
[[maybe_unused]] const bool kCompared =
    Bench::Compare("physics frame vs bare Bullet", {"ours", BM_OurPhysicsFrame}, {"bare Bullet", BM_BareBulletStep},
                   {.iterations = 3 * kStepsPerDrop, .cpuTime = true});

}  // namespace

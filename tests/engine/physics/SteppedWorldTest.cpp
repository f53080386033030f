// The world Bullet steps for us leaves out work whose result is known: it must step bit for bit as
// Bullet's own discrete world does. Both are given the same scene and the same pokes, and compared
// after every step: poses, velocities, activation and the broadphase boxes.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsHandle.h"

namespace {

using Engine::SteppedWorld;

template <class World>
struct Scene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // in creation order, removed ones included
  btRigidBody* mover = nullptr;
  btDefaultMotionState* moverMotion = nullptr;

  Scene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    gDeactivationTime = 1.0f;
    Add(new btBoxShape(btVector3(20, 0.5f, 20)), 0, {0, -0.5f, 0});           // ground
    Add(new btBoxShape(btVector3(0.3f, 0.3f, 0.3f)), 0, {3, 0.3f, 0}, true);  // trigger
    for (int i = 0; i < 12; ++i) {
      btCollisionShape* shape = i % 3 == 0 ? static_cast<btCollisionShape*>(new btSphereShape(0.4f))
                                           : new btBoxShape(btVector3(0.4f, 0.3f, 0.5f));
      Add(shape, 1.0f + 0.1f * i, {-3.0f + 0.55f * i, 0.6f + 0.4f * (i % 4), 0.1f * (i % 5)});
      bodies.back()->setDamping(0.02f, 0.05f);
      if (i % 4 == 1) bodies.back()->setAngularVelocity(btVector3(0.5f, -0.3f, 1.0f));
    }
    // A body frozen on every axis that enters asleep, as the engine puts wall bricks.
    Add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 2.0f, {0, 0.5f, 2});
    bodies.back()->setLinearFactor(btVector3(0, 0, 0));
    bodies.back()->setAngularFactor(btVector3(0, 0, 0));
    bodies.back()->forceActivationState(ISLAND_SLEEPING);
    // A kinematic slab that sweeps through the pile once it sleeps.
    Add(new btBoxShape(btVector3(0.3f, 0.6f, 1.5f)), 0, {-8, 0.6f, 0}, false, true);
    mover = bodies.back().get();
  }
  ~Scene() {
    for (auto& b : bodies)
      if (b->isInWorld()) world.removeRigidBody(b.get());
  }

  void Add(btCollisionShape* shape, float mass, const btVector3& at, bool trigger = false, bool kinematic = false) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btDefaultMotionState* motion = nullptr;
    if (kinematic) {
      motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
      motion = moverMotion = motions.back().get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& body = *bodies.back();
    if (trigger) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) {
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(&body);
  }

  // What game code and the engine do between steps, at fixed steps of the run.
  void Poke(int step) {
    if ((step >= 150 && step < 260) || (step >= 325 && step < 450)) {  // the slab sweeps the pile, twice
      btTransform t;
      moverMotion->getWorldTransform(t);
      t.setOrigin(t.getOrigin() + btVector3(0.06f, 0, 0));
      moverMotion->setWorldTransform(t);
    }
    if (step == 300) {  // a woken sleeper is queried before it steps
      bodies[4]->activate(true);
      bodies[4]->applyCentralImpulse(btVector3(0, 3, 0.5f));
      world.updateAabbs();
    }
    if (step == 320) world.removeRigidBody(bodies[1].get());  // the trigger leaves: objects reorder
    if (step == 340) world.removeRigidBody(bodies[6].get());
    if (step == 360) world.addRigidBody(bodies[6].get());
    if (step == 380) {  // the frozen body is freed and pushed
      bodies[14]->setLinearFactor(btVector3(1, 1, 1));
      bodies[14]->setAngularFactor(btVector3(1, 1, 1));
      bodies[14]->activate(true);
      bodies[14]->applyCentralImpulse(btVector3(-4, 2, 0));
    }
  }
};

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

std::string Differences(btRigidBody& x, btRigidBody& y) {
  std::string out;
  const btTransform& tx = x.getWorldTransform();
  const btTransform& ty = y.getWorldTransform();
  if (!SameBits(tx.getOrigin(), ty.getOrigin())) out += " position";
  for (int r = 0; r < 3; ++r)
    if (!SameBits(tx.getBasis()[r], ty.getBasis()[r])) out += " rotation";
  if (!SameBits(x.getLinearVelocity(), y.getLinearVelocity())) out += " velocity";
  if (!SameBits(x.getAngularVelocity(), y.getAngularVelocity())) out += " spin";
  if (x.getActivationState() != y.getActivationState()) out += " activation";
  if (x.isInWorld() && y.isInWorld()) {
    const btBroadphaseProxy* px = x.getBroadphaseHandle();
    const btBroadphaseProxy* py = y.getBroadphaseHandle();
    if (!SameBits(px->m_aabbMin, py->m_aabbMin) || !SameBits(px->m_aabbMax, py->m_aabbMax)) out += " bounds";
  }
  return out;
}

TEST(SteppedWorld, StepsBitForBitAsBulletsOwnWorldThroughSleepWakeSweepsAndRemovals) {
  Scene<btDiscreteDynamicsWorld> bullet;
  Scene<SteppedWorld> ours;
  int sleepersSeen = 0;
  for (int step = 0; step < 520; ++step) {
    bullet.Poke(step);
    ours.Poke(step);
    bullet.world.stepSimulation(0.02f, 0);
    ours.world.stepSimulation(0.02f, 0);
    ASSERT_EQ(bullet.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds()) << "step " << step;
    for (size_t i = 0; i < bullet.bodies.size(); ++i) {
      ASSERT_EQ(Differences(*bullet.bodies[i], *ours.bodies[i]), "") << "body " << i << " at step " << step;
      sleepersSeen += bullet.bodies[i]->getActivationState() == ISLAND_SLEEPING && bullet.bodies[i]->getInvMass() > 0;
    }
  }
  // The run did exercise what the shortcuts skip: dynamic bodies asleep for many steps.
  EXPECT_GT(sleepersSeen, 1000);
  EXPECT_NE(bullet.bodies[14]->getWorldTransform().getOrigin().x(), 0.0f);  // the freed body moved
}

TEST(SteppedWorld, ASleepersBoundsRefreshedBetweenStepsAreBulletsOwn) {
  // A sleeping body whose shape is refreshed between steps: its box must be where Bullet puts it.
  Scene<btDiscreteDynamicsWorld> bullet;
  Scene<SteppedWorld> ours;
  for (int step = 0; step < 140; ++step) {
    bullet.world.stepSimulation(0.02f, 0);
    ours.world.stepSimulation(0.02f, 0);
  }
  for (size_t i : {2u, 3u, 14u}) {
    ASSERT_EQ(bullet.bodies[i]->getActivationState(), ISLAND_SLEEPING) << i;
    bullet.world.updateSingleAabb(bullet.bodies[i].get());
    ours.world.RefreshAabb(*ours.bodies[i]);
    EXPECT_EQ(Differences(*bullet.bodies[i], *ours.bodies[i]), "") << "body " << i;
  }
}

}  // namespace

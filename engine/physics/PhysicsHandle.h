#pragma once
// Internal to the physics module: the Bullet objects behind a collider or a rigid body, and the
// conversions between glm and Bullet.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

/// What a Bullet object's user index says its user pointer is.
enum PhysicsOwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

/// Hands Bullet the pose we place a kinematic object at; Bullet derives its velocity from it.
class TargetMotionState : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = target; }
  void setWorldTransform(const btTransform&) override {}  // dynamic poses are read from the body
};

struct PhysicsHandle {
  TargetMotionState motion;
  std::unique_ptr<btRigidBody> body;
  btTransform written = btTransform::getIdentity();  // the pose a body's last write-back read
};

/// Bit for bit equality: a pose that differs only in the sign of a zero still has to be written.
inline bool SameBits(const btTransform& x, const btTransform& y) {
  auto same = [](const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
  };
  return same(x.getOrigin(), y.getOrigin()) && same(x.getBasis()[0], y.getBasis()[0]) &&
         same(x.getBasis()[1], y.getBasis()[1]) && same(x.getBasis()[2], y.getBasis()[2]);
}

inline bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// Pairs worth a narrow phase. A collider without a body stays static until its transform first
/// moves it; then it becomes kinematic. Triggers meet anything when one side is not static (a
/// moved trigger through a standing one counts; a coin resting on the floor does not); solids meet
/// when one side is dynamic.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1) return true;
    if (IsTriggerObject(o0) || IsTriggerObject(o1)) return !o0->isStaticObject() || !o1->isStaticObject();
    return !o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject();
  }
};

/// One touching pair as read from the manifolds after a step.
struct PhysicsWorld::Gathered {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  float minDistance = 0.0f;
  float appliedImpulse = 0.0f;
  glm::vec3 impulseOnA{0.0f};
  int count = 0;
  std::array<ContactPoint, 4> points;  // seen from a
};

/// Lists reused from step to step, so a steady scene allocates nothing while gathering.
struct PhysicsWorld::Scratch {
  std::vector<Gathered> found, pairs;
  std::vector<std::pair<PairKey, std::uint32_t>> order;  // of `found`, by pair
  std::vector<ContactState> next;
  std::vector<ContactEvent> begins;
  std::vector<Ref<Component>> receivers;  // of the delivery under way
};

/// One deterministic Bullet setup: default configuration, dynamic AABB tree, sequential impulses.
struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
};

}  // namespace Engine

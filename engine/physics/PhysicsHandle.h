#pragma once
// Internal to the physics module: the Bullet objects behind a collider or a rigid body, and the
// conversions between glm and Bullet.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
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
/// when one side is dynamic. A trigger that does not meet static solids (`Collider::meetsStatic`)
/// has a kind of its own, which static solids leave out.
///
/// The rule is told to Bullet as a collision filter group (the object's kind) and mask (the kinds
/// it meets), so the broadphase decides from its own proxies without calling back. The kinds leave
/// Bullet's default bit free and every mask holds it: ray and overlap queries, which come in the
/// default group, see every object, while no two objects meet through it.
struct PairFilter {
  enum Kind : int {
    kDynamicSolid = 1 << 6,
    kStaticSolid = 1 << 7,
    kKinematicSolid = 1 << 8,
    kStaticTrigger = 1 << 9,
    kMovingTrigger = 1 << 10,
    kMovingTriggerWithoutStatic = 1 << 11,
  };
  /// A trigger's user index 3 when it does not meet static solids.
  static constexpr int kWithoutStatic = 1;
  static bool SkipsStatic(const btCollisionObject& o) {
    return IsTriggerObject(&o) && o.getUserIndex3() == kWithoutStatic;
  }
  /// The kind of a collision object, from its flags as they are when it enters the world.
  static int GroupOf(const btCollisionObject& o) {
    if (IsTriggerObject(&o)) {
      if (o.isStaticObject()) return kStaticTrigger;
      return SkipsStatic(o) ? kMovingTriggerWithoutStatic : kMovingTrigger;
    }
    if (o.isStaticObject()) return kStaticSolid;
    return o.isKinematicObject() ? kKinematicSolid : kDynamicSolid;
  }
  /// The kinds an object of kind `group` meets (a symmetric relation), plus the query bit.
  static int MaskOf(int group) {
    constexpr int moving = kMovingTrigger | kMovingTriggerWithoutStatic;
    constexpr int all = kDynamicSolid | kStaticSolid | kKinematicSolid | kStaticTrigger | moving;
    int meets = 0;
    switch (group) {
      case kDynamicSolid:
        meets = all;
        break;
      case kStaticSolid:
        meets = kDynamicSolid | kMovingTrigger;
        break;
      case kKinematicSolid:
        meets = kDynamicSolid | kStaticTrigger | moving;
        break;
      case kStaticTrigger:
        meets = kDynamicSolid | kKinematicSolid | moving;
        break;
      case kMovingTrigger:
        meets = all;
        break;
      case kMovingTriggerWithoutStatic:
        meets = all & ~kStaticSolid;
        break;
    }
    return meets | btBroadphaseProxy::DefaultFilter;
  }
  /// The rule itself, as read from two objects' flags (what the groups and masks encode).
  static bool Meet(const btCollisionObject& o0, const btCollisionObject& o1) {
    auto staticSolid = [](const btCollisionObject& o) { return o.isStaticObject() && !IsTriggerObject(&o); };
    if ((SkipsStatic(o0) && staticSolid(o1)) || (SkipsStatic(o1) && staticSolid(o0))) return false;
    if (IsTriggerObject(&o0) || IsTriggerObject(&o1)) return !o0.isStaticObject() || !o1.isStaticObject();
    return !o0.isStaticOrKinematicObject() || !o1.isStaticOrKinematicObject();
  }
};

/// A run of manifold points after a step that resolve to the same two colliders: only where it lies
/// is kept, as most pairs touched in the last step too and need nothing more than their key.
struct PhysicsWorld::Gathered {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  // The run's first and last points (manifold index, point index); points between them that resolve
  // to no pair are skipped, those that do all belong to the run.
  int firstManifold = 0, firstPoint = 0;
  int lastManifold = 0, lastPoint = 0;
};

/// What the points of one pair (one run or several) add up to; read only for a pair that may begin.
struct PhysicsWorld::PairSummary {
  float minDistance = 0.0f;
  float appliedImpulse = 0.0f;
  glm::vec3 impulseOnA{0.0f};
  int count = 0;
  std::array<ContactPoint, 4> points;  // seen from a
};

/// One pair of this step: its runs are `order[first, first + runs)`.
struct PhysicsWorld::FoundPair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  std::uint32_t first = 0, runs = 0;
};

/// Lists reused from step to step, so a steady scene allocates nothing while gathering.
struct PhysicsWorld::Scratch {
  std::vector<Gathered> found;
  std::vector<FoundPair> pairs;
  std::vector<std::pair<PairKey, std::uint32_t>> order;  // of `found`, by pair
  std::vector<ContactState> next;
  std::vector<ContactEvent> begins;
  std::vector<Ref<Component>> receivers;  // of the delivery under way
};

/// Bullet's discrete world, stepping exactly as Bullet does, minus the work whose result is known
/// without doing it (PhysicsBulletWorld.cpp):
/// - a sleeping dynamic body at rest (Bullet clears a sleeper's velocities every step) is neither
///   damped nor predicted: damping leaves zero velocities as they are, and the predicted pose,
///   which only a bounding box update reads, is made when one is asked for (`RefreshAabb`);
/// - the per-step walks Bullet makes over every collision object (kinematic poses, bounding boxes)
///   go over the non-static bodies only, in the same order: static objects neither move nor wake;
/// - without continuous collision on a body, no predictive contacts are looked for.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  /// Refreshes one object's bounding box in the broadphase as Bullet's own step would.
  void RefreshAabb(btCollisionObject& object);
  /// Drops a deferred prediction: the body's interpolation pose was just set.
  static void PoseSet(btRigidBody& body) { body.setUserIndex2(kPredicted); }
  /// Bullet's bounding box update of the active objects (also run before queries).
  void updateAabbs() override;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void saveKinematicState(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  // A dynamic body's user index 2: whether its interpolation pose holds the last step's prediction.
  static constexpr int kPredicted = -1;  // Bullet's default
  static constexpr int kPredictionDeferred = 1;
  btScalar _lastStep = 0;
  btAlignedObjectArray<btCollisionObject*> _active;  // of the bounding box update under way
};

/// One deterministic Bullet setup: default configuration, dynamic AABB tree, sequential impulses.
struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SteppedWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // A box that moved past its margin is paired in the broadphase's one pass of the step, not by a
  // search of both trees at every move (the same pairs, found in another order).
  Bullet() { broadphase.m_deferedcollide = true; }

  /// Adds a body with the filter of its kind; its flags must be final (re-add it when they change).
  void Add(btRigidBody& body) {
    const int group = PairFilter::GroupOf(body);
    world.addRigidBody(&body, group, PairFilter::MaskOf(group));
  }
  /// After a change of flags in the world: pairs made from now on follow the new kind.
  static void RefreshFilter(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
      proxy->m_collisionFilterGroup = PairFilter::GroupOf(object);
      proxy->m_collisionFilterMask = PairFilter::MaskOf(proxy->m_collisionFilterGroup);
    }
  }
};

}  // namespace Engine

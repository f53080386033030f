// Ray casts and overlap tests against the colliders, placed from their transforms first.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {
namespace {

// Far enough for any level, near enough for Bullet's float arithmetic.
constexpr float kLongestRay = 1.0e5f;

// Gathers raw hits in whatever order Bullet reports them; RaycastAll maps them to colliders,
// filters and sorts them afterwards.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A normal is a direction, so only the rotation part of the object's transform applies, not
    // its position.
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    hits.push_back({r.m_collisionObject, child, static_cast<float>(r.m_hitFraction), normal});
    // Bullet clips the rest of the ray to the returned fraction. The member is never lowered here,
    // so a near hit does not hide the ones behind it.
    return m_closestHitFraction;  // keep every hit
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<std::pair<const btCollisionObject*, int>> found;

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet can report points that are still a small gap apart; a positive distance is such a
    // gap, while exactly zero counts as touching.
    if (cp.getDistance() > 0.0f) return 0;
    // The probe may arrive on either side of the pair, so it is recognised by address.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
    int index = other->m_index >= 0 ? other->m_index : (probeFirst ? index1 : index0);
    found.emplace_back(other->getCollisionObject(), index);
    return 0;
  }
};

// Accepts null, so callers can pass on the result of Resolve unchecked. The range test comes
// before the shift, which is undefined for a negative layer or one above 31. Layer 3 tests mask
// bit 8.
bool Passes(const Collider* c, std::uint32_t layerMask, bool includeTriggers) {
  if (!c) return false;
  if (!includeTriggers && c->isTrigger()) return false;
  int layer = c->gameObject().layer();
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, bool includeTriggers) {
  std::vector<RaycastHit> out;
  const float length = glm::length(direction);
  // The negated comparisons also reject NaN. An infinite maxDistance passes and is cut to
  // kLongestRay below.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return out;
  const glm::vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kLongestRay);
  // Poses must be placed before the bounds are recomputed from them, as the ray finds its
  // candidates by bounds. This makes a query more than a read: it also carries out pending body
  // moves and clears the transforms' changed flags.
  SyncTransforms();
  _bullet->world.updateAabbs();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCollector collector;
  _bullet->world.rayTest(from, to, collector);
  for (const auto& h : collector.hits) {
    Collider* c = Resolve(h.object, h.child);
    if (!Passes(c, layerMask, includeTriggers)) continue;
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    // The fraction is relative to the clamped ray, not to maxDistance: asked for 500000, a
    // fraction of 0.25 means 25000.
    hit.distance = h.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(h.normal));
    out.push_back(hit);
  }
  // Equal distances fall back to the registration id, so ties come out in the same order each
  // time.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->_id < y.collider->_id;
  });
  return out;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           std::uint32_t layerMask, bool includeTriggers) {
  // The list is sorted by distance, so its front is the nearest accepted hit. On a miss the
  // caller's hit is left untouched.
  auto all = RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
  if (all.empty()) return false;
  if (hit) *hit = all.front();
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
  std::vector<Collider*> out;
  if (!(radius > 0.0f) || !std::isfinite(radius)) return out;
  SyncTransforms();
  _bullet->world.updateAabbs();
  // Shape and probe live on the stack and are never added to the world, so there is nothing to
  // remove afterwards.
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector collector;
  collector.probe = &probe;
  _bullet->world.contactTest(&probe, collector);
  for (const auto& [object, index] : collector.found) {
    Collider* c = Resolve(object, index);
    if (Passes(c, layerMask, includeTriggers)) out.push_back(c);
  }
  // A collider is found once per contact point. Sorting by id puts repeats side by side, which
  // unique needs: ids 7, 3, 7 become 3, 7, 7 and then 3, 7.
  std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->_id < y->_id; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace Engine

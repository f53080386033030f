/*
 * Joins chunks end to end into one track and ends the run at the finish. Placing reads the last
 * point of the shared list and then extends it, so chunks must be placed in track order. The
 * finish reports to the game manager in two ways: on a trigger contact, and from a per-frame sweep
 * of the player's centre, which starts at the centre kept from an earlier frame.
 */
#include "game/track/SplineChunkBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/IGameRegistry.h"

bool SplineChunkBehaviour::Place(std::vector<Engine::SplinePoint>& points) {
  Engine::Spline* spline = Spline.Get();
  if (!spline) {
    Engine::Log::Error("There is no spline on this Chunk!!");
    return false;
  }
  spline->RefreshTransform();
  const glm::vec3 p0 = spline->GetPoint(0, Engine::Spline::Space::Local).position;
  const Engine::SplinePoint& last = points.back();
  transform().SetPosition(last.position - p0);
  // Turning about the entry point itself keeps the join in place.
  const glm::vec3 pivot = transform().TransformPoint(p0);
  // Only the handle's horizontal part counts, so a slope never tilts the chunk. A handle along +X
  // (dx 1, dz 0) gives atan2(-1, 0), -90 degrees, hence a heading of +90.
  const float dx = last.tangent2.x - last.position.x;
  const float dz = last.tangent2.z - last.position.z;
  const float heading = -57.29578f * std::atan2(-dx, dz);
  transform().RotateAround(pivot, glm::vec3(0, 1, 0), heading);
  spline->RefreshTransform();
  std::vector<Engine::SplinePoint> world = spline->GetPoints(Engine::Spline::Space::World);
  // The entry point is already the track's last one, so it is skipped. The insert may reallocate,
  // after which `last` must not be used.
  points.insert(points.end(), world.begin() + 1, world.end());
  return true;
}

void EndBehaviour::OnTriggerEnter(Engine::Collider&) {
  if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->ReachEndGame();
}

bool SegmentMeetsBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfSize, float radius) {
  // Slab test against the box grown by the radius.
  const glm::vec3 extent = halfSize + glm::vec3(radius);
  const glm::vec3 d = to - from;
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (std::abs(from[axis]) > extent[axis]) return false;
      continue;
    }
    // From -3 to 3 with extent 1, the segment is inside between 1/3 and 2/3; the three axes'
    // intervals must overlap.
    float t0 = (-extent[axis] - from[axis]) / d[axis];
    float t1 = (extent[axis] - from[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

void EndBehaviour::LateUpdate() {
  // One registry lookup for both links (each static reader would look it up again).
  const IGameRegistry* registry = IGameRegistry::instance();
  const IPlayer* player = registry ? registry->playerRoot() : nullptr;
  const Engine::Collider* collider = player ? player->collider() : nullptr;
  if (!_trigger) _trigger = gameObject().GetComponent<Engine::BoxCollider>();
  const Engine::BoxCollider* trigger = _trigger.Get();
  if (!collider || !trigger || !trigger->isTrigger() || !trigger->isActiveAndEnabled()) return;
  const glm::vec3 now = collider->WorldCenter();
  IGameManager* manager = registry->gameManager();
  bool reached = false;
  // Without an earlier centre there is nothing to sweep, so the first pass only records one.
  if (_lastPlayerCentre && manager && manager->state() == IGameManager::GameState::Game) {
    float radius = 0.0f;
    if (const auto* sphere = dynamic_cast<const Engine::SphereCollider*>(collider)) {
      const glm::vec3 scale = glm::abs(collider->transform().lossyScale());
      radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    }
    const Engine::Transform& box = trigger->transform();
    const glm::vec3 scale = glm::max(glm::abs(box.lossyScale()), glm::vec3(1e-6f));
    const glm::vec3 from = box.InverseTransformPoint(*_lastPlayerCentre) - trigger->center();
    const glm::vec3 to = box.InverseTransformPoint(now) - trigger->center();
    // Dividing by the smallest scale can only overstate the radius on the other axes, so no
    // contact is missed.
    if (SegmentMeetsBox(from, to, glm::abs(trigger->size()) * 0.5f, radius / std::min({scale.x, scale.y, scale.z}))) {
      manager->ReachEndGame();
      reached = true;
    }
  }
  // Reaching the end may move the player; otherwise the centre read above is still current.
  _lastPlayerCentre = reached ? collider->WorldCenter() : now;
}

#include "game/track/SplineChunkBehaviour.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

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
  const glm::vec3 pivot = transform().TransformPoint(p0);
  const float dx = last.tangent2.x - last.position.x;
  const float dz = last.tangent2.z - last.position.z;
  const float heading = -57.29578f * std::atan2(-dx, dz);
  transform().RotateAround(pivot, glm::vec3(0, 1, 0), heading);
  spline->RefreshTransform();
  std::vector<Engine::SplinePoint> world = spline->GetPoints(Engine::Spline::Space::World);
  points.insert(points.end(), world.begin() + 1, world.end());
  return true;
}

void EndBehaviour::OnTriggerEnter(Engine::Collider&) {
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->ReachEndGame();
}

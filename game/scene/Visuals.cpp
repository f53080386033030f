#include "game/scene/Visuals.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Bezier.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/scene/MonsterBuilder.h"

namespace {

// A flat ribbon following the chunk's curve, `halfWidth` to each side, just below y = 0.
Engine::Mesh RoadMesh(const std::vector<Engine::SplinePoint>& points, float halfWidth) {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  constexpr int kSteps = 12;
  for (size_t s = 0; s + 1 < points.size(); ++s) {
    const auto& a = points[s];
    const auto& b = points[s + 1];
    for (int i = (s == 0 ? 0 : 1); i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      glm::vec3 p = Engine::Bezier::Position(a.position, a.tangent2, b.tangent, b.position, t);
      glm::vec3 heading = Engine::Bezier::Heading(a.position, a.tangent2, b.tangent, b.position, t);
      glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::normalize(heading)));
      p.y -= 0.02f;
      positions.push_back(p - right * halfWidth);
      positions.push_back(p + right * halfWidth);
    }
  }
  for (std::uint32_t i = 0; i + 3 < positions.size(); i += 2) {
    // Counter-clockwise seen from above.
    indices.insert(indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
  }
  return Engine::Mesh::FromTriangles(positions, indices);
}

// Floor boxes under the road, one per stretch of the curve, their tops just under the road's surface,
// so what stands on the track (the enemy) has ground to stand on.
void AddFloor(Engine::Scene& scene, Engine::GameObject& road, const std::vector<Engine::SplinePoint>& points, float halfWidth) {
  constexpr int kSteps = 4;
  constexpr float kDepth = 0.4f;
  for (size_t s = 0; s + 1 < points.size(); ++s) {
    const auto& a = points[s];
    const auto& b = points[s + 1];
    glm::vec3 previous = a.position;
    for (int i = 1; i <= kSteps; ++i) {
      const glm::vec3 p = Engine::Bezier::Position(a.position, a.tangent2, b.tangent, b.position, static_cast<float>(i) / kSteps);
      const glm::vec3 along = p - previous;
      const float length = glm::length(along);
      if (length < 1e-4f) continue;
      Engine::GameObject& piece = scene.CreateGameObject("Floor", &road.transform());
      piece.transform().SetLocalPosition((p + previous) * 0.5f - glm::vec3(0, 0.02f + kDepth * 0.5f, 0));
      piece.transform().SetLocalRotation(glm::quatLookAt(-along / length, glm::vec3(0, 1, 0)));
      // Overlapping a little, so turns leave no gaps.
      piece.AddComponent<Engine::BoxCollider>().SetSize({halfWidth * 2, kDepth, length + 0.6f});
      previous = p;
    }
  }
}

Engine::GameObject& Shape(Engine::Scene& scene, Engine::Transform& parent, Engine::PrimitiveType type,
                          const char* name, Engine::Color color, glm::vec3 localPosition, glm::vec3 scale) {
  Engine::GameObject& go = Engine::CreatePrimitive(scene, type, name, color, &parent);
  go.transform().SetLocalPosition(localPosition);
  go.transform().SetLocalScale(scale);
  return go;
}

}  // namespace

void DecorateChunk(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data, const MonsterSettings& monsters) {
  Engine::GameObject& road = scene.CreateGameObject("Road", &root.transform());
  auto& roadRenderer = road.AddComponent<Engine::MeshRenderer>();
  roadRenderer.SetMesh(RoadMesh(data.points, data.roadHalfWidth));
  roadRenderer.SetColor(data.kind == ChunkData::Kind::End ? Engine::Color(0.85f, 0.85f, 0.80f, 1)
                                                          : Engine::Color(0.42f, 0.44f, 0.48f, 1));
  AddFloor(scene, road, data.points, data.roadHalfWidth);
  // Shapes sit on the markers the chunk builder made, in the same order as the chunk's items.
  std::vector<Engine::Transform*> markers;
  for (Engine::Transform* child : root.transform().children())
    if (child->gameObject().name().ends_with("Marker")) markers.push_back(child);
  for (size_t i = 0; i < data.items.size() && i < markers.size(); ++i) {
    const ChunkMarker& item = data.items[i];
    Engine::Transform& at = *markers[i];
    using Engine::PrimitiveType;
    if (item.type == "coin") {
      Engine::GameObject& coin = Shape(scene, at, PrimitiveType::Cylinder, "CoinShape", {1.0f, 0.84f, 0.1f, 1}, {0, 0, 0},
                                       {0.5f, 0.04f, 0.5f});
      coin.transform().SetLocalEulerAngles({90, 0, 0});
    } else if (item.type == "pickup") {
      BuildLimbPickup(scene, at.gameObject(), item, monsters);
    } else if (item.type == "door") {
      BuildDoor(scene, at.gameObject(), item, data.roadHalfWidth, monsters);
    } else if (item.type == "blockwall") {
      Shape(scene, at, PrimitiveType::Box, "BlockShape", {0.55f, 0.36f, 0.22f, 1}, {0, 0.6f, 0}, {1.6f, 1.2f, 0.6f});
    } else if (item.type == "wall") {
      const float shade = 0.45f + 0.08f * static_cast<float>(std::min(item.value, 5));
      Shape(scene, at, PrimitiveType::Box, "WallShape", {shade, shade, shade + 0.1f, 1}, {0, 1.5f, 0},
            {data.roadHalfWidth * 2, 3.0f, 0.5f});
    }
  }
}

void Floater::Start() {
  _rest = transform().localPosition();
  _phase = transform().position().x * 1.7f + transform().position().z * 0.9f;
}

void Floater::Update() {
  const float t = static_cast<float>(Engine::Time::time());
  transform().SetLocalPosition(_rest + glm::vec3(0, amplitude * std::sin(6.2831853f * frequency * t + _phase), 0));
}

void RoleSkin::Start() {
  const MyGameManager& manager = *ReferenceManager::myGameManager();
  const LimbType family = good ? manager.currentGoodLimbs.at(0) : manager.currentBadLimbs.at(0);
  for (const auto& skin : skins) skin.SetActive(skin.LimbType == family);
}

void DoorReaction::OnAnimationEvent(const std::string& functionName) {
  DoorPickupBehaviour* d = door.Get();
  if (!d) return;
  auto lift = [](Engine::GameObject* half, float y) {
    if (half) half->transform().SetLocalPosition({half->transform().localPosition().x, y, 0});
  };
  if (functionName == "OpenGood") lift(d->GoodSideObj.Get(), 1.6f);
  if (functionName == "OpenBad") lift(d->BadSideObj.Get(), 1.6f);
  if (functionName == "Close") {
    lift(d->GoodSideObj.Get(), 0.0f);
    lift(d->BadSideObj.Get(), 0.0f);
  }
}

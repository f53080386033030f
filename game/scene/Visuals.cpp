#include "game/scene/Visuals.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Bezier.h"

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

Engine::GameObject& Shape(Engine::Scene& scene, Engine::Transform& parent, Engine::PrimitiveType type,
                          const char* name, Engine::Color color, glm::vec3 localPosition, glm::vec3 scale) {
  Engine::GameObject& go = Engine::CreatePrimitive(scene, type, name, color, &parent);
  go.transform().SetLocalPosition(localPosition);
  go.transform().SetLocalScale(scale);
  return go;
}

}  // namespace

Engine::Color FamilyColor(LimbType family) {
  switch (family) {
    case LimbType::Scorpio: return {0.75f, 0.28f, 0.18f, 1};
    case LimbType::Plant: return {0.30f, 0.72f, 0.25f, 1};
    case LimbType::Slug: return {0.92f, 0.80f, 0.25f, 1};
    case LimbType::Crab: return {0.95f, 0.50f, 0.15f, 1};
    case LimbType::Laminoferox: return {0.58f, 0.30f, 0.78f, 1};
    case LimbType::Spider: return {0.20f, 0.25f, 0.55f, 1};
  }
  return {1, 1, 1, 1};
}

void DecorateChunk(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data) {
  Engine::GameObject& road = scene.CreateGameObject("Road", &root.transform());
  auto& roadRenderer = road.AddComponent<Engine::MeshRenderer>();
  roadRenderer.SetMesh(RoadMesh(data.points, data.roadHalfWidth));
  roadRenderer.SetColor(data.kind == ChunkData::Kind::End ? Engine::Color(0.85f, 0.85f, 0.80f, 1)
                                                          : Engine::Color(0.42f, 0.44f, 0.48f, 1));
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
      Shape(scene, at, PrimitiveType::Sphere, "PickupShape", FamilyColor(static_cast<LimbType>(item.value % 6)), {0, 0, 0},
            glm::vec3(0.6f));
    } else if (item.type == "door") {
      const auto left = static_cast<LimbType>((item.value / 10) % 6), right = static_cast<LimbType>(item.value % 6);
      Shape(scene, at, PrimitiveType::Box, "DoorLeft", FamilyColor(left) * glm::vec4(1, 1, 1, 0.7f), {-1.2f, 1.2f, 0},
            {2.3f, 2.4f, 0.15f});
      Shape(scene, at, PrimitiveType::Box, "DoorRight", FamilyColor(right) * glm::vec4(1, 1, 1, 0.7f), {1.2f, 1.2f, 0},
            {2.3f, 2.4f, 0.15f});
    } else if (item.type == "blockwall") {
      Shape(scene, at, PrimitiveType::Box, "BlockShape", {0.55f, 0.36f, 0.22f, 1}, {0, 0.6f, 0}, {1.6f, 1.2f, 0.6f});
    } else if (item.type == "wall") {
      const float shade = 0.45f + 0.08f * static_cast<float>(std::min(item.value, 5));
      Shape(scene, at, PrimitiveType::Box, "WallShape", {shade, shade, shade + 0.1f, 1}, {0, 1.5f, 0},
            {data.roadHalfWidth * 2, 3.0f, 0.5f});
    }
  }
}

Engine::GameObject& BuildMonsterShape(Engine::Scene& scene, Engine::Transform& parent) {
  using Engine::PrimitiveType;
  Engine::GameObject& body = Shape(scene, parent, PrimitiveType::Sphere, "BodyShape", {1, 1, 1, 1}, {0, 0.9f, 0},
                                   glm::vec3(1.1f));
  for (float side : {-0.3f, 0.3f}) {
    Shape(scene, parent, PrimitiveType::Cylinder, "LegShape", {0.25f, 0.22f, 0.2f, 1}, {side, 0.25f, 0}, {0.18f, 0.25f, 0.18f});
    Shape(scene, body.transform(), PrimitiveType::Sphere, "EyeShape", {1, 1, 1, 1}, {side * 0.6f, 0.15f, 0.42f},
          glm::vec3(0.22f));
  }
  return body;
}

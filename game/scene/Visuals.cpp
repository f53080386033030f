#include "game/scene/Visuals.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Bezier.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/LimbPickup.h"
#include "game/scene/MonsterBuilder.h"

namespace {

// Calls `visit(point, right)` along the chunk's curve, 12 samples a stretch (the first point once),
// with `right` the unit vector to the right of the heading in the ground plane.
template <typename Visit>
void ForEachCurveSample(const std::vector<Engine::SplinePoint>& points, Visit&& visit) {
  constexpr int kSteps = 12;
  for (size_t s = 0; s + 1 < points.size(); ++s) {
    const auto& a = points[s];
    const auto& b = points[s + 1];
    for (int i = (s == 0 ? 0 : 1); i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      const glm::vec3 p = Engine::Bezier::Position(a.position, a.tangent2, b.tangent, b.position, t);
      const glm::vec3 heading = Engine::Bezier::Heading(a.position, a.tangent2, b.tangent, b.position, t);
      visit(p, glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::normalize(heading))));
    }
  }
}

// Two triangles between each pair of samples of a strip whose vertices come in (left, right) pairs
// from `first` on, counter-clockwise seen from above.
void StripIndices(std::uint32_t first, std::size_t vertices, std::vector<std::uint32_t>& indices) {
  for (auto i = first; i + 3 < vertices; i += 2) indices.insert(indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
}

// A flat ribbon following the chunk's curve, `halfWidth` to each side, just below y = 0.
Engine::Mesh RoadMesh(const std::vector<Engine::SplinePoint>& points, float halfWidth) {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  ForEachCurveSample(points, [&](glm::vec3 p, const glm::vec3& right) {
    p.y -= 0.02f;
    positions.push_back(p - right * halfWidth);
    positions.push_back(p + right * halfWidth);
  });
  StripIndices(0, positions.size(), indices);
  return Engine::Mesh::FromTriangles(positions, indices);
}

// Kerbs: a low strip along each side of the road, `width` wide, standing `height` above it; one
// mesh for both sides.
Engine::Mesh EdgeMesh(const std::vector<Engine::SplinePoint>& points, float halfWidth, float width, float height) {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  for (const float side : {-1.0f, 1.0f}) {
    const auto first = static_cast<std::uint32_t>(positions.size());
    ForEachCurveSample(points, [&](glm::vec3 p, const glm::vec3& unitRight) {
      const glm::vec3 right = unitRight * side;
      p.y += height - 0.02f;
      // Outer edge first on the left, inner first on the right: both strips face up.
      const glm::vec3 inner = p + right * halfWidth, outer = p + right * (halfWidth + width);
      positions.push_back(side < 0 ? outer : inner);
      positions.push_back(side < 0 ? inner : outer);
    });
    StripIndices(first, positions.size(), indices);
  }
  return Engine::Mesh::FromTriangles(positions, indices);
}

// The road and kerb meshes of the chunks built so far, by the curve and widths they follow: every
// copy of a chunk design shares one pair instead of building its own (a track repeats its designs).
class ChunkMeshCache {
 public:
  struct Meshes {
    std::shared_ptr<const Engine::Mesh> road, edges;
  };

  const Meshes& For(const std::vector<Engine::SplinePoint>& points, float halfWidth) {
    std::vector<float> key;
    key.reserve(points.size() * 9 + 1);
    key.push_back(halfWidth);
    for (const Engine::SplinePoint& p : points)
      for (const glm::vec3& v : {p.position, p.tangent, p.tangent2}) key.insert(key.end(), {v.x, v.y, v.z});
    auto [it, added] = _meshes.try_emplace(std::move(key));
    if (added) {
      it->second.road = std::make_shared<const Engine::Mesh>(RoadMesh(points, halfWidth));
      it->second.edges = std::make_shared<const Engine::Mesh>(EdgeMesh(points, halfWidth, 0.22f, 0.06f));
    }
    return it->second;
  }

 private:
  std::map<std::vector<float>, Meshes> _meshes;
};

// Two flat discs in the x-z plane facing up: radius 1, and radius 0.7 a little above it.
std::shared_ptr<const Engine::Mesh> ShadowMesh() {
  static const std::shared_ptr<const Engine::Mesh> mesh = [] {
    constexpr int kSegments = 20;
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    for (const auto& [radius, height] : {std::pair{1.0f, 0.0f}, std::pair{0.7f, 0.002f}}) {
      const auto centre = static_cast<std::uint32_t>(positions.size());
      positions.push_back({0, height, 0});
      for (int i = 0; i < kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        positions.push_back({radius * std::cos(a), height, radius * std::sin(a)});
        const auto next = static_cast<std::uint32_t>(centre + 1 + (i + 1) % kSegments);
        indices.insert(indices.end(), {centre, next, static_cast<std::uint32_t>(centre + 1 + i)});
      }
    }
    return std::make_shared<const Engine::Mesh>(Engine::Mesh::FromTriangles(positions, indices));
  }();
  return mesh;
}

// Floor boxes under the road, one per stretch of the curve, their tops just under the road's surface,
// so what stands on the track (the enemy) has ground to stand on.
void AddFloor(Engine::Scene& scene, Engine::GameObject& road, const std::vector<Engine::SplinePoint>& points,
              float halfWidth) {
  constexpr int kSteps = 4;
  constexpr float kDepth = 0.4f;
  for (size_t s = 0; s + 1 < points.size(); ++s) {
    const auto& a = points[s];
    const auto& b = points[s + 1];
    glm::vec3 previous = a.position;
    for (int i = 1; i <= kSteps; ++i) {
      const glm::vec3 p =
          Engine::Bezier::Position(a.position, a.tangent2, b.tangent, b.position, static_cast<float>(i) / kSteps);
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

Engine::GameObject& Shape(Engine::Scene& scene, Engine::Transform& parent, Engine::PrimitiveType type, const char* name,
                          Engine::Color color, glm::vec3 localPosition, glm::vec3 scale) {
  Engine::GameObject& go = Engine::CreatePrimitive(scene, type, name, color, &parent);
  go.transform().SetLocalPosition(localPosition);
  go.transform().SetLocalScale(scale);
  return go;
}

}  // namespace

void DecorateChunk(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data,
                   const MonsterSettings& monsters) {
  Engine::GameObject& road = scene.CreateGameObject("Road", &root.transform());
  auto& roadRenderer = road.AddComponent<Engine::MeshRenderer>();
  const ChunkMeshCache::Meshes& meshes =
      Engine::Runtime::Current().Service<ChunkMeshCache>().For(data.points, data.roadHalfWidth);
  roadRenderer.SetMesh(meshes.road);
  roadRenderer.SetColor(data.kind == ChunkData::Kind::End ? Engine::Color(0.85f, 0.85f, 0.80f, 1)
                                                          : Engine::Color(0.42f, 0.44f, 0.48f, 1));
  AddFloor(scene, road, data.points, data.roadHalfWidth);
  Engine::GameObject& edges = scene.CreateGameObject("RoadEdges", &road.transform());
  auto& edgeRenderer = edges.AddComponent<Engine::MeshRenderer>();
  edgeRenderer.SetMesh(meshes.edges);
  edgeRenderer.SetColor({0.93f, 0.93f, 0.90f, 1});
  // Shapes sit on the markers the chunk builder made, in the same order as the chunk's items.
  std::vector<Engine::Transform*> markers;
  for (Engine::Transform* child : root.transform().children())
    if (child->gameObject().name().ends_with("Marker")) markers.push_back(child);
  for (size_t i = 0; i < data.items.size() && i < markers.size(); ++i) {
    const ChunkMarker& item = data.items[i];
    Engine::Transform& at = *markers[i];
    using Engine::PrimitiveType;
    // Shadows lie on the road under the marker, wherever the shape floats above it.
    const glm::vec3 ground(0, 0.005f - at.localPosition().y, 0);
    if (item.type == "coin") {
      AddBlobShadow(scene, at, ground, {0.55f, 0.55f});
      Engine::GameObject& coin = Shape(scene, at, PrimitiveType::Cylinder, "CoinShape", {1.0f, 0.84f, 0.1f, 1},
                                       {0, 0, 0}, {0.5f, 0.04f, 0.5f});
      coin.transform().SetLocalEulerAngles({90, 0, 0});
    } else if (item.type == "pickup") {
      AddBlobShadow(scene, at, ground, {1.1f, 1.1f});
      BuildLimbPickup(scene, at.gameObject(), item, monsters);
    } else if (item.type == "door") {
      BuildDoor(scene, at.gameObject(), item, data.roadHalfWidth, monsters);
    } else if (item.type == "blockwall") {
      AddBlobShadow(scene, at, ground, {2.0f, 1.0f});
      Shape(scene, at, PrimitiveType::Box, "BlockShape", {0.55f, 0.36f, 0.22f, 1}, {0, 0.6f, 0}, {1.6f, 1.2f, 0.6f});
    } else if (item.type == "wall") {
      AddBlobShadow(scene, at, ground, {data.roadHalfWidth * 2 + 0.4f, 1.0f});
      const float shade = 0.45f + 0.08f * static_cast<float>(std::min(item.value, 5));
      Shape(scene, at, PrimitiveType::Box, "WallShape", {shade, shade, shade + 0.1f, 1}, {0, data.wallHeight * 0.5f, 0},
            {data.roadHalfWidth * 2, data.wallHeight, 0.5f});
    }
  }
}

Engine::GameObject& AddBlobShadow(Engine::Scene& scene, Engine::Transform& parent, glm::vec3 localPosition,
                                  glm::vec2 size) {
  // A disc and a smaller one just above it in one mesh, blended twice where they overlap: a darker
  // core and a soft edge in one draw, without a texture.
  static const auto material = Engine::Material::Plain({0.05f, 0.08f, 0.05f, 0.2f}, false);
  Engine::GameObject& shadow = scene.CreateGameObject("Shadow", &parent);
  shadow.transform().SetLocalPosition(localPosition);
  shadow.transform().SetLocalScale({size.x * 0.5f, 1, size.y * 0.5f});
  auto& renderer = shadow.AddComponent<Engine::MeshRenderer>();
  renderer.SetMesh(ShadowMesh());
  renderer.SetSharedMaterial(material);
  return shadow;
}

void BuildSurroundings(Engine::Scene& scene, Engine::Transform& player) {
  Engine::GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetLocalEulerAngles({55, -30, 0});
  auto& light = sun.AddComponent<Engine::DirectionalLight>();
  light.color = {0.88f, 0.85f, 0.78f, 1};
  light.ambient = {0.36f, 0.38f, 0.43f, 1};
  auto& fog = sun.AddComponent<Engine::SceneFog>();
  fog.color = {0.78f, 0.88f, 0.95f, 1};
  fog.start = 35.0f;
  fog.end = 110.0f;
  // The meadow, drawn by the renderer below the horizon.
  fog.ground = {0.42f, 0.66f, 0.36f, 1};

  // Behind the start: rolling hills and a few trees, so the road does not end in the open.
  const glm::vec3 start = player.position();
  const struct {
    float x, z, width, height;
  } hills[] = {{-14, -22, 22, 7}, {6, -28, 28, 9}, {22, -18, 18, 6}, {-30, -8, 16, 5}, {32, -4, 14, 5}};
  for (const auto& h : hills) {
    Engine::GameObject& hill =
        Engine::CreatePrimitive(scene, Engine::PrimitiveType::Sphere, "Hill", Engine::Color(0.36f, 0.58f, 0.33f, 1));
    hill.transform().SetLocalPosition(start + glm::vec3(h.x, -0.5f, h.z));
    hill.transform().SetLocalScale({h.width, h.height * 2, h.width * 0.6f});
  }
  const glm::vec2 trees[] = {{-6, -7}, {-9, -3}, {7, -8}, {10, -4}, {-4.5f, -11}, {4, -12}};
  for (const glm::vec2 t : trees) {
    Engine::GameObject& trunk = Engine::CreatePrimitive(scene, Engine::PrimitiveType::Cylinder, "TreeTrunk",
                                                        Engine::Color(0.45f, 0.32f, 0.2f, 1));
    trunk.transform().SetLocalPosition(start + glm::vec3(t.x, 0.4f, t.y));
    trunk.transform().SetLocalScale({0.35f, 0.8f, 0.35f});
    Engine::GameObject& crown = Engine::CreatePrimitive(scene, Engine::PrimitiveType::Sphere, "TreeCrown",
                                                        Engine::Color(0.25f, 0.5f, 0.27f, 1));
    crown.transform().SetLocalPosition(start + glm::vec3(t.x, 2.0f, t.y));
    crown.transform().SetLocalScale({2.0f, 2.4f, 2.0f});
  }
}

void Floater::Start() {
  _rest = transform().localPosition();
  _phase = transform().position().x * 1.7f + transform().position().z * 0.9f;
}

void Floater::Update() {
  if (!LimbPickup::NearTheCamera(transform())) return;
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

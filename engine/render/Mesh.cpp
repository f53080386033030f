/*
 * Builds triangle meshes in object space. Round shapes are profiles swept around y by
 * AddRevolution, with AddDisc closing the cylinder, while the box and the plane are made of quads.
 * The helpers append to a mesh and offset their indices by the vertices already there, so one
 * shape can be put together from several parts. Primitive builds every built-in shape at every
 * level once and hands out shared pointers to them; the other factories return a new mesh by
 * value.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// Corners go around the edge in order, and the quad is split along a–c. Its four vertices belong
// to it alone, so faces meeting at an edge keep their own normals and the edge looks sharp.
void AddQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  // Taken before the vertices are added, as the indices count from the first new one.
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (glm::vec3 p : {a, b, c, d}) mesh.vertices.push_back({p, normal});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y: `profile` lists (radius, height, normal in the r-y plane) from
// bottom to top; each consecutive pair becomes a band of quads.
struct ProfilePoint {
  float radius, y;
  glm::vec2 normal;  // (outward, up)
};

// `profile` must run from bottom to top, and `segments` must be above zero because the angle is
// divided by it; the callers clamp it.
void AddRevolution(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  // The first column is repeated at the full turn, so 24 segments make 25 columns and the index
  // loop never has to wrap around.
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 around(std::cos(angle), 0.0f, std::sin(angle));
      glm::vec3 normal = glm::normalize(around * p.normal.x + glm::vec3(0, p.normal.y, 0));
      mesh.vertices.push_back({around * p.radius + glm::vec3(0, p.y, 0), normal});
    }
  }
  // Written as r + 1 < size so that an empty profile does not underflow. With base 0 and 25
  // columns, r = 1 and s = 2 give a = 27, b = 28, c = 52 and d = 53. At a pole the whole row falls
  // on practically one point, so one triangle of each quad there has almost no area.
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + r * columns + s, b = a + 1, c = a + columns, d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  }
}

// A fan around a centre vertex: 24 segments give 26 vertices and 72 indices. `up` decides only the
// normal; the index order is the same for both directions.
void AddDisc(Mesh& mesh, float y, float radius, bool up, int segments) {
  auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  glm::vec3 normal(0, up ? 1.0f : -1.0f, 0);
  mesh.vertices.push_back({glm::vec3(0, y, 0), normal});
  for (int s = 0; s <= segments; ++s) {
    float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    mesh.vertices.push_back({glm::vec3(std::cos(angle) * radius, y, std::sin(angle) * radius), normal});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Gives rings + 1 points on a quarter circle of radius 0.5, in the bottom-to-top order
// AddRevolution needs. `rings` must be at least 1, as it divides.
std::vector<ProfilePoint> HemisphereProfile(float centreY, int rings, bool top) {
  std::vector<ProfilePoint> out;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    // Bottom cap runs from the pole (-90°) to the equator; top cap from the equator to the pole.
    float lat = top ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
    float c = std::cos(lat), s = std::sin(lat);
    // For the bottom cap with centreY -0.5 and 8 rings, r = 4 is latitude -45°, so the radius is
    // about 0.354 and the height about -0.854.
    out.push_back({0.5f * c, centreY + 0.5f * s, glm::vec2(c, s)});
  }
  return out;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) { return Primitive(type, 0); }

int Mesh::DetailSegments(int level) {
  static constexpr std::array<int, kDetailLevels> kSegments = {24, 16, 12, 8};
  // Clamping comes first, so at() cannot throw: level 7 becomes 3 and gives 8 segments, and level
  // -1 gives 24.
  return kSegments.at(static_cast<size_t>(std::clamp(level, 0, kDetailLevels - 1)));
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type, int level) {
  // Rings keep about the proportion of the full shapes, a sphere's 16 to 24 segments (an even count,
  // so it keeps its equator) and a capsule's 8 cap rings to 24.
  static const auto levels = [] {
    // Filled once, on the first call, and indexed by the enum's value. The 5 must match the number
    // of PrimitiveType values; with a sixth one, at() would throw.
    std::array<std::array<std::shared_ptr<const Mesh>, kDetailLevels>, 5> made;
    // Box and plane have no rounder form, so all their levels point to the same mesh.
    const auto box = std::make_shared<const Mesh>(Box());
    const auto plane = std::make_shared<const Mesh>(Plane());
    for (int l = 0; l < kDetailLevels; ++l) {
      const int segments = DetailSegments(l);
      const auto at = [&](PrimitiveType t) -> auto& {
        return made.at(static_cast<size_t>(t)).at(static_cast<size_t>(l));
      };
      at(PrimitiveType::Box) = box;
      at(PrimitiveType::Plane) = plane;
      // Integer division followed by doubling keeps the ring count even: 24, 16, 12 and 8 segments
      // give 16, 10, 8 and 6 rings. The capsule's caps get 8, 5, 4 and 2.
      at(PrimitiveType::Sphere) = std::make_shared<const Mesh>(Sphere(segments, 2 * ((segments + 1) / 3)));
      at(PrimitiveType::Capsule) = std::make_shared<const Mesh>(Capsule(segments, std::max(segments / 3, 2)));
      at(PrimitiveType::Cylinder) = std::make_shared<const Mesh>(Cylinder(segments));
    }
    return made;
  }();
  return levels.at(static_cast<size_t>(type)).at(static_cast<size_t>(std::clamp(level, 0, kDetailLevels - 1)));
}

Mesh Mesh::Box() {
  Mesh m;
  const float h = 0.5f;
  // Each face wound the same way seen from outside; the renderer does not rely on winding.
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume, and zero would divide by zero.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float lat = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    float c = std::cos(lat), s = std::sin(lat);
    // On a sphere about the origin the normal is the position's own direction, so the same cosine
    // and sine serve both.
    profile.push_back({0.5f * c, 0.5f * s, glm::vec2(c, s)});
  }
  Mesh m;
  AddRevolution(m, profile, segments);
  return m;
}

Mesh Mesh::Capsule(int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  Mesh m;
  // The three parts each have their own vertices where they meet. Both sides have a level outward
  // normal there, so the joins shade smoothly. The caps are centred at -0.5 and 0.5 with radius
  // 0.5, which makes the height 2.
  AddRevolution(m, HemisphereProfile(-0.5f, capRings, false), segments);
  AddRevolution(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
  AddRevolution(m, HemisphereProfile(0.5f, capRings, true), segments);
  return m;
}

Mesh Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  AddRevolution(m, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
  // The discs add their own rim vertices with vertical normals, which keeps the edge to the wall
  // sharp.
  AddDisc(m, 1.0f, 0.5f, true, segments);
  AddDisc(m, -1.0f, 0.5f, false, segments);
  return m;
}

Mesh Mesh::Plane() {
  Mesh m;
  AddQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
  return m;
}

// Corners are never shared: 36 indices always give 36 vertices, however few positions they refer
// to. On a bad index the exception discards the mesh built so far.
Mesh Mesh::FromTriangles(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices) {
  if (indices.size() % 3 != 0)
    throw std::invalid_argument("Mesh::FromTriangles: " + std::to_string(indices.size()) +
                                " indices is not a whole number of triangles");
  Mesh m;
  for (size_t i = 0; i < indices.size(); i += 3) {
    std::array<glm::vec3, 3> p;
    for (size_t k = 0; k < 3; ++k) {
      std::uint32_t index = indices[i + k];
      if (index >= positions.size())
        throw std::invalid_argument("Mesh::FromTriangles: index " + std::to_string(index) + " is out of range (" +
                                    std::to_string(positions.size()) + " positions)");
      p[k] = positions[index];
    }
    // Left-handed: a triangle wound clockwise as seen from outside faces outward, and for that
    // winding the plain cross product already points outward.
    glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    float len = glm::length(n);
    // A triangle without area has no direction, so it gets +y instead of NaN. For positions
    // (0,0,0), (0,0,1), (1,0,0) the cross product is (0,1,0), so that triangle faces up.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const glm::vec3& q : p) m.vertices.push_back({q, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

glm::vec3 Mesh::boundsMin() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it. Nothing is cached, so each call walks all vertices.
  glm::vec3 lo = vertices.front().position;
  for (const auto& v : vertices) lo = glm::min(lo, v.position);
  return lo;
}

glm::vec3 Mesh::boundsMax() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 hi = vertices.front().position;
  for (const auto& v : vertices) hi = glm::max(hi, v.position);
  return hi;
}

}  // namespace Engine

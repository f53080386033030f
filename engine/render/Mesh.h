#pragma once
// Triangle meshes in object space: the built-in shapes and simple authored ones.
// Built-in sizes follow the usual engine defaults: a unit box and sphere (diameter 1), a capsule and
// a cylinder 2 tall and 1 wide along y, and a 10 × 10 plane in x-z facing +y.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {

struct MeshVertex {
  glm::vec3 position{0.0f};
  /// Unit outward normal.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane };

class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  /// Three indices per triangle.
  std::vector<std::uint32_t> indices;

  /// The shared, never-changing mesh of a built-in shape.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  /// How many levels of detail the round built-in shapes (sphere, capsule, cylinder) come in.
  static constexpr int kDetailLevels = 4;
  /// The built-in shape at a level of detail: 0 is Primitive(type) (24 segments around), each
  /// level after it coarser (16, 12, then 8 segments), for drawing it small. Boxes and planes have
  /// only level 0; a level out of range is clamped.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type, int level);
  /// Segments around the round built-in shapes at `level` (clamped).
  static int DetailSegments(int level);
  static Mesh Box();
  /// `segments` around the equator (≥ 3), `rings` from pole to pole (≥ 2).
  static Mesh Sphere(int segments = 24, int rings = 16);
  static Mesh Capsule(int segments = 24, int capRings = 8);
  static Mesh Cylinder(int segments = 24);
  static Mesh Plane();
  /// An authored mesh from positions and triangle indices, flat-shaded (each triangle gets its own
  /// normal). Raises std::invalid_argument when the index count is not a multiple of three or an
  /// index is out of range.
  static Mesh FromTriangles(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices);

  /// Smallest and largest corner of the vertices' box; zero for an empty mesh.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
};

}  // namespace Engine

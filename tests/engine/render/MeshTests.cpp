/*
 * Checks the built-in shapes at each level of detail and the meshes built from given triangles.
 * The shapes come from a table of expected bounds, and one parameterised case walks through their
 * levels, comparing each with the next finer one. The authored meshes are checked for winding,
 * flat normals and the refusal of broken index lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/render/Mesh.h"

namespace Engine::Tests {
namespace {

// One shape with the corners of its bounding box, which must hold at each level of detail and not
// just at the finest.
struct PrimitiveCase {
  const char* name;
  PrimitiveType type;
  glm::vec3 min, max;
  /// Whether every normal points away from the mesh's centre (true for every convex built-in).
  bool convex;
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasItsSizeUnitOutwardNormalsAndValidTrianglesAtEveryLevelOfDetail) {
  const PrimitiveCase& c = GetParam();
  // Compares pointers: two requests for the same shape return one mesh, so a caller must not
  // expect a private copy.
  EXPECT_EQ(Mesh::Primitive(c.type), Mesh::Primitive(c.type)) << "built-ins are shared";
  EXPECT_EQ(Mesh::Primitive(c.type), Mesh::Primitive(c.type, 0)) << "level 0 is the full shape";
  // Box and plane are flat-sided, so fewer triangles would gain nothing. They are expected to
  // return the same mesh at each level, while the others must shrink.
  const bool round = c.type != PrimitiveType::Box && c.type != PrimitiveType::Plane;
  for (int level = 0; level < Mesh::kDetailLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto mesh = Mesh::Primitive(c.type, level);
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    // An index equal to the vertex count is already out of range, hence strictly less.
    for (auto index : mesh->indices) ASSERT_LT(index, mesh->vertices.size());
    // Level 0 has no finer level to be compared with.
    if (level > 0) {
      const auto finer = Mesh::Primitive(c.type, level - 1);
      if (round)
        EXPECT_LT(mesh->indices.size(), finer->indices.size()) << c.name << " gets coarser";
      else
        EXPECT_EQ(mesh, finer) << c.name << " has one level";
    }
    const glm::vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    // Coarser levels may lose triangles but not size, so a shape does not shrink when its level
    // changes.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << c.name << " axis " << axis;
      EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << c.name << " axis " << axis;
    }
    // The middle of the bounds serves as the inside point from which outward is judged.
    const glm::vec3 centre = (lo + hi) * 0.5f;
    for (const MeshVertex& v : mesh->vertices) {
      ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
      if (c.convex) {
        glm::vec3 out = v.position - centre;
        // A vertex at the centre has no outward direction, so it is passed over.
        if (glm::length(out) > 1e-4f) {
          ASSERT_GE(glm::dot(out, v.normal), -1e-4f) << c.name << " normal points inward";
        }
      }
    }
  }
  // Asks for a level beyond the last and expects the mesh of the last one, so callers need not
  // limit the level themselves.
  EXPECT_EQ(Mesh::Primitive(c.type, Mesh::kDetailLevels + 3), Mesh::Primitive(c.type, Mesh::kDetailLevels - 1))
      << "levels past the coarsest are clamped";
}

// Box and sphere are 1 across, capsule and cylinder 2 tall, and the plane is 10 by 10 at height 0.
// The names become part of the test names, where GoogleTest does not accept spaces.
INSTANTIATE_TEST_SUITE_P(
    BuiltIns, PrimitiveMeshTest,
    ::testing::Values(PrimitiveCase{"box", PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      PrimitiveCase{"sphere", PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      PrimitiveCase{"capsule", PrimitiveType::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      PrimitiveCase{
                          "cylinder", PrimitiveType::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      PrimitiveCase{"plane", PrimitiveType::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AuthoredMeshTest, FlatNormalsFaceTheSideTheTriangleIsWoundClockwiseFrom) {
  // Seen from -z (a camera looking along +z), (0,0) → (0,1) → (1,0) runs clockwise.
  Mesh mesh = Mesh::FromTriangles({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
  // Four positions and two triangles give 2 * 3 = 6 vertices. Corners 0 and 2 belong to both
  // triangles but need a different normal in each, so they cannot be shared.
  ASSERT_EQ(mesh.vertices.size(), 6u) << "each triangle gets its own corners";
  // The normal follows the cross product of the edges from the first corner: (0,1,0) x (1,0,0) =
  // (0,0,-1). For the second triangle (1,0,0) x (0,0,1) = (0,-1,0).
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.vertices[i].normal, glm::vec3(0, 0, -1));
  for (int i = 3; i < 6; ++i) EXPECT_EQ(mesh.vertices[i].normal, glm::vec3(0, -1, 0));
}

TEST(AuthoredMeshTest, RejectsBrokenIndexLists) {
  const std::vector<glm::vec3> positions{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  // Two indices do not make a triangle, and in the next line index 3 is one past the last of the
  // three positions.
  EXPECT_THROW(Mesh::FromTriangles(positions, {0, 1}), std::invalid_argument);
  EXPECT_THROW(Mesh::FromTriangles(positions, {0, 1, 3}), std::invalid_argument);
  // A degenerate triangle is kept, with a usable normal.
  Mesh flat = Mesh::FromTriangles(positions, {0, 0, 0});
  // With three equal corners the cross product is zero, and normalising it would give NaN, so a
  // unit length here means that a substitute normal was used.
  EXPECT_NEAR(glm::length(flat.vertices[0].normal), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace Engine::Tests

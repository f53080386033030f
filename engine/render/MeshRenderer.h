#pragma once
// Draws a mesh at its object's transform with a material, lit by the scene's directional light.

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/text/Color.h"

namespace Engine {

class Scene;
class Transform;

class MeshRenderer : public Component {
 public:
  /// The drawn mesh; a unit box until set.
  const std::shared_ptr<const Mesh>& mesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
  void SetMesh(Mesh mesh) { _mesh = std::make_shared<const Mesh>(std::move(mesh)); }
  void SetPrimitive(PrimitiveType type) { _mesh = Mesh::Primitive(type); }

  /// The shared material (never null; Material::Default() until set).
  const std::shared_ptr<const Material>& sharedMaterial() const { return _shared; }
  /// Draws with `material` from now on; drops this renderer's own instance. Null means the default.
  void SetSharedMaterial(std::shared_ptr<const Material> material);
  /// This renderer's own instance, copied from the shared material on first use; writing it
  /// changes this renderer only (the hit flash: material().color = Colors::Red).
  Material& material();
  /// True once material() has made the instance (until the shared material is replaced or reset).
  bool hasOwnMaterial() const { return _own != nullptr; }
  /// Drops the own instance: the renderer draws with its shared material again.
  void ResetMaterial() { _own.reset(); }
  /// What is drawn: the own instance when there is one, otherwise the shared material.
  const Material& drawnMaterial() const { return _own ? *_own : *_shared; }

  /// The drawn main colour.
  const Color& color() const { return drawnMaterial().color; }
  /// Gives the renderer a new unnamed shared material of `color`, keeping whether it is lit.
  void SetColor(const Color& color);

  /// A turn about the object's own `axis` (unit, in its local frame) at `degreesPerSecond` of game
  /// time, added when the frame is drawn: the drawn rotation is the local rotation times the turn,
  /// the transform itself stays as it is. A spinning prop costs nothing per frame this way, however
  /// many there are and however far. 0 degrees per second for none.
  void SetSpin(const glm::vec3& axis, float degreesPerSecond) {
    _spinAxis = axis;
    _spinRate = degreesPerSecond;
  }
  float spinRate() const { return _spinRate; }
  const glm::vec3& spinAxis() const { return _spinAxis; }
  /// The matrix the mesh is drawn with at game time `seconds`: the transform's, with the spin's turn.
  glm::mat4 DrawnMatrix(double seconds) const;

 private:
  std::shared_ptr<const Mesh> _mesh = Mesh::Primitive(PrimitiveType::Box);
  std::shared_ptr<const Material> _shared = Material::Default();
  std::unique_ptr<Material> _own;
  glm::vec3 _spinAxis{0.0f, 0.0f, 1.0f};
  float _spinRate = 0.0f;
};

/// Makes an object named `name` with a MeshRenderer of a built-in shape drawing a new shared
/// material of `color`.
GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name, const Color& color,
                            Transform* parent = nullptr);
/// The same with a given shared material (from the runtime's MaterialLibrary, say).
GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name,
                            std::shared_ptr<const Material> material, Transform* parent = nullptr);

}  // namespace Engine

#pragma once
// Draws a mesh at its object's transform in one colour, lit by the scene's directional light.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/text/Color.h"

namespace Engine {

class Scene;

class MeshRenderer : public Component {
 public:
  /// Surface colour, alpha included (below 1 blends over what is behind).
  Color color = Colors::White;
  /// Lambert + ambient when true; the flat colour when false.
  bool lit = true;

  /// The drawn mesh; a unit box until set.
  const std::shared_ptr<const Mesh>& mesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
  void SetMesh(Mesh mesh) { _mesh = std::make_shared<const Mesh>(std::move(mesh)); }
  void SetPrimitive(PrimitiveType type) { _mesh = Mesh::Primitive(type); }

 private:
  std::shared_ptr<const Mesh> _mesh = Mesh::Primitive(PrimitiveType::Box);
};

/// Makes an object named `name` with a MeshRenderer of a built-in shape in `color`.
GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, const char* name, const Color& color,
                            Transform* parent = nullptr);

}  // namespace Engine

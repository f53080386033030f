#pragma once
// Gives a renderer one material drawn at random from a designer list of named materials.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

class MaterialRandomizer : public Component {
 public:
  /// Names in the runtime's MaterialLibrary to draw from, each equally likely ("Moss", "Fern").
  std::vector<std::string> Materials;
  /// Receives the drawn material as its shared material; empty means the MeshRenderer on this object.
  Ref<MeshRenderer> Renderer;

  /// Draws once, before the first frame (the names are set by then, whoever built the object),
  /// unless a builder already drew at creation with Randomize().
  void Start() override;
  /// Draws a material through Engine::Random and gives it to the renderer; returns it. Raises
  /// MaterialError for an empty list, any unknown name or no renderer.
  const std::shared_ptr<const Material>& Randomize();

 private:
  bool _drawn = false;
};

}  // namespace Engine

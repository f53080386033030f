#pragma once
// Gives a decorated object one look drawn at random from a list when it is created.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "game/monster/MonsterLooks.h"

class MaterialRandomizer : public Engine::Component {
 public:
  /// The looks to draw from (not empty).
  std::vector<LookMaterial> Materials;
  Engine::Ref<Engine::MeshRenderer> Renderer;

  /// Assigns a uniformly random entry of Materials (raises std::invalid_argument when it is empty).
  void Awake() override;
};

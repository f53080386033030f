#pragma once
// One body variant of a monster: the anchors its limb slots are mounted on, and a red flash when
// the monster is hit.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Color.h"
#include "game/core/LimbType.h"

class BodyManager;

class BodyBehaviour : public Engine::Component {
 public:
  Engine::Ref<::BodyManager> BodyManager;
  LimbType bodyType = LimbType::Scorpio;
  /// The mesh whose colour flashes.
  Engine::Ref<Engine::MeshRenderer> Renderer;
  /// Seconds of the red flash (0.2 typical).
  float DamageVisualTime = 0.2f;
  /// Seconds left of the current flash; 0 or less when none.
  float DamageVisualTimer = 0.0f;
  /// One anchor per arm slot / leg slot of the monster, in slot order.
  std::vector<Engine::Ref<Engine::GameObject>> ArmsPositions;
  std::vector<Engine::Ref<Engine::GameObject>> LegsPositions;

  /// Shows the body and mounts the owner's limb slots on its anchors.
  void Activate();
  /// Starts (or restarts) the red flash.
  void TakeDamage();

  void Awake() override;
  void Update() override;

 private:
  Engine::Color _materialColour = Engine::Colors::White;
  bool _hasMaterialColour = false;
};

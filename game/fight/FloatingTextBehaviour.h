#pragma once
// A damage number in the world: rises along its own up, turns its face to the main camera, fades
// out over its lifetime and removes itself.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/text/Color.h"
#include "engine/text/WorldText.h"

class FloatingTextBehaviour : public Engine::Component {
 public:
  /// The resource name of the floating-text template.
  static constexpr const char* ResourceName = "FloatingText";

  /// The visible text.
  Engine::Ref<Engine::WorldText> Text;
  /// Seconds in all, and seconds left.
  float _lifeTime = 1.0f;
  float _remaininglifeTime = 1.0f;
  /// Units per second along its own up.
  float _speed = 0.0f;
  /// Working copy of the text colour.
  Engine::Color tempColor = Engine::Colors::White;

  /// Creates one floating text from the resource "FloatingText" at `position`, with `text` and
  /// `color`; `size` > 0 sets the font size (else the template's stays); tilted about its forward by
  /// a uniform angle in [-randomRotation, randomRotation] degrees. Raises std::runtime_error when
  /// the resource is missing or carries no FloatingTextBehaviour with its Text.
  static FloatingTextBehaviour& Instantiate(const glm::vec3& position, const std::string& text, float lifeTime,
                                            float speed, const Engine::Color& color, float size, float randomRotation);

  void Update() override;
  /// Turns the label's face to the main camera (each frame, and once when it is made, so its first
  /// frame already reads the right way round).
  void FaceCamera();
};

/// The template registered as "FloatingText": a world text of `fontSize` carrying the behaviour.
Engine::Prefab MakeFloatingTextPrefab(float fontSize = 8.0f);

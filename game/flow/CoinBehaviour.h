#pragma once
// A coin on the track: it spins, and every trigger contact adds one to the level's coins and plays
// its "Collect" clip (which takes it out of view).

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class CoinBehaviour : public Engine::Component {
 public:
  /// The coin's visible mesh; its node is spun about its own z axis.
  Engine::Ref<Engine::MeshRenderer> CoinMesh;
  /// Spin rate in degrees per second (typical 180).
  float rotationSpeed = 180.0f;
  /// Plays the pickup clip.
  Engine::Ref<Engine::Animator> Animator;
  /// Optional: the coin's shadow on the road, which goes with the coin when it is collected.
  Engine::Ref<Engine::GameObject> Shadow;
  /// The animation trigger of the name "Collect".
  static const int Collect;

  void Update() override;
  /// Counts the coin (every contact counts; the coin stays a trigger).
  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  // The turn of one frame, kept while the frame's spin angle stays the same (frames of a fixed
  // step all turn by the same quaternion, so it is built once instead of every frame).
  float _stepDegrees = 0.0f;
  glm::quat _step{1.0f, 0.0f, 0.0f, 0.0f};
};

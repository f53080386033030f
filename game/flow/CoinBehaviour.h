#pragma once
// A coin on the track: it spins, and every trigger contact adds one to the level's coins and plays
// its "Collect" clip (which takes it out of view). The spin is its mesh's, turned by the shared
// clock when the frame is drawn: a coin does nothing per frame, near or far.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class CoinBehaviour : public Engine::Component {
 public:
  /// The coin's visible mesh; it is drawn spun about its node's own z axis.
  Engine::Ref<Engine::MeshRenderer> CoinMesh;
  /// Spin rate in degrees per second (typical 180); given to the mesh at Start.
  float rotationSpeed = 180.0f;
  /// Plays the pickup clip.
  Engine::Ref<Engine::Animator> Animator;
  /// Optional: the coin's shadow on the road, which goes with the coin when it is collected.
  Engine::Ref<Engine::GameObject> Shadow;
  /// The animation trigger of the name "Collect".
  static const int Collect;

  /// Sets the mesh spinning at rotationSpeed.
  void Start() override;
  /// Counts the coin (every contact counts; the coin stays a trigger).
  void OnTriggerEnter(Engine::Collider& other) override;
};

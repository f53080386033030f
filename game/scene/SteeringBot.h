#pragma once
// Plays the game with a scripted finger when nobody is at the screen: drags to start each level,
// then steers toward good material — the nearest good pickup or good door half ahead within reach —
// and sways gently when there is none.

#include "engine/core/Component.h"

class SteeringBot : public Engine::Component {
 public:
  /// Sways per second while nothing good is in reach.
  float swayFrequency = 0.4f;
  /// Sideways distance (m) of the sway to each side.
  float swayOffset = 0.6f;
  /// How far ahead (m) the bot looks for good material.
  float reach = 18.0f;
  /// Fastest sideways change (m/s) of the wanted offset.
  float steerSpeed = 6.0f;

  void Update() override;

 private:
  bool _pressed = false;
  double _runTime = 0;
  float _wanted = 0;
};

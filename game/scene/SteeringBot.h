#pragma once
// Plays the game with a scripted finger when nobody is at the screen: drags to start each level and
// sways from side to side while the monster runs.

#include "engine/core/Component.h"

class SteeringBot : public Engine::Component {
 public:
  /// Sways per second while running.
  float swayFrequency = 0.4f;
  /// Fraction of the screen width the finger sways over.
  float swayWidth = 0.3f;

  void Update() override;

 private:
  bool _pressed = false;
  double _runTime = 0;
};

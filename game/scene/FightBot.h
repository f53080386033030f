#pragma once
// Taps through the fight when nobody is at the screen: after a moment to react, one tap (a press
// and, next frame, a release at the screen's centre) at a human rate with a little irregularity.

#include "engine/core/Component.h"

class FightBot : public Engine::Component {
 public:
  /// A player who taps slowly (about one tap a second, unevenly) and reacts late: the pace a fight
  /// should be lost at.
  void UseSlowTapper() {
    reaction = 1.0f;
    tapInterval = 1.0f;
    jitter = 0.25f;
  }

  /// Seconds from the start of the fight to the first tap.
  float reaction = 0.5f;
  /// Mean seconds between taps (about four and a half taps a second).
  float tapInterval = 0.22f;
  /// Each gap is tapInterval ± this, drawn at random.
  float jitter = 0.05f;

  void Update() override;

 private:
  bool _inFight = false;
  bool _pressed = false;
  double _untilTap = 0;
};

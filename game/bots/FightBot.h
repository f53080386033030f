#pragma once
// Taps through the fight when nobody is at the screen: after a moment to react, one tap (a press
// and, next frame, a release at the screen's centre) at a human rate with a little irregularity.

#include "engine/core/Component.h"

class FightBot : public Engine::Component {
 public:
  /// How a player taps: the bot's three settings below.
  struct Pace {
    float reaction, tapInterval, jitter;
  };
  /// The default: a quick, steady tapper.
  static constexpr Pace QuickTapper{0.5f, 0.22f, 0.05f};
  /// A player who taps slowly (about one tap a second, unevenly) and reacts late: the pace a fight
  /// should be lost at.
  static constexpr Pace SlowTapper{1.0f, 1.0f, 0.25f};

  void UsePace(const Pace& pace) {
    reaction = pace.reaction;
    tapInterval = pace.tapInterval;
    jitter = pace.jitter;
  }
  void UseSlowTapper() { UsePace(SlowTapper); }
  /// A player of the given skill, from 0 (the slow tapper) to 1 (the quick tapper): the reaction,
  /// the tap rate and the unevenness lie that far between the two. Values outside 0…1 (and NaN)
  /// count as the nearer end (NaN as 0).
  void UseSkill(float skill);

  /// Seconds from the start of the fight to the first tap.
  float reaction = QuickTapper.reaction;
  /// Mean seconds between taps (about four and a half taps a second).
  float tapInterval = QuickTapper.tapInterval;
  /// Each gap is tapInterval ± this, drawn at random.
  float jitter = QuickTapper.jitter;

  void Update() override;

 private:
  bool _inFight = false;
  bool _pressed = false;
  double _untilTap = 0;
};

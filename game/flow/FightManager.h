#pragma once
// What the game flow asks of the end-of-level fight; the fight's own components implement it.

#include "engine/core/Component.h"

class FightManager : public Engine::Component {
 public:
  /// Resets both healths and regenerates the enemy for the level just prepared.
  virtual void OnRefreshLevel() = 0;
  /// Starts the fight's timers.
  virtual void StartFight() = 0;
};

#pragma once
// What the game flow asks of the parts of the game that come later (the fight, the end screen, the
// monster's composition and body). The game scene wires implementations; tests wire recorders.

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/monster/LimbType.h"

class Level;

/// The end-of-level fight.
class FightManager : public Engine::Component {
 public:
  /// Resets both healths and regenerates the enemy for the level just prepared.
  virtual void OnRefreshLevel() = 0;
  /// Starts the fight's timers.
  virtual void StartFight() = 0;
};

/// The end screen that claims the level's coins.
class EndScreenBehaviour : public Engine::Component {
 public:
  virtual void EndLevel(bool isWin, const Level& level) = 0;
};

/// Which limbs the monster has.
class MonsterApearenceBehaviour : public Engine::Component {
 public:
  /// The monster's legged-locomotion stepper (enabled while the monster walks).
  Engine::Ref<Engine::Component> LocomotionStepper;
  /// Back to the starting legs.
  virtual void Reset() = 0;
  /// Number of fully grown legs (the speed curve reads it).
  virtual std::size_t FullyGrownLegCount() const = 0;
};

/// The monster's body.
class BodyManager : public Engine::Component {
 public:
  virtual void SetBody(LimbType family) = 0;
};

/// The player's fighter.
class MonsterFightBehaviour : public Engine::Component {};

/// How well the monster matches the goal.
class SuccessGaugeBehaviour : public Engine::Component {};

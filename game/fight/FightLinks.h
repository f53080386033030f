#pragma once
// What the fight's code asks of the player's root and of the scene registry beyond the core's and
// the monster's interfaces: Character and ReferenceManager (game/flow) implement them.

#include "game/core/IGameRegistry.h"

class FightManager;
class MonsterFightBehaviour;

/// The player's fighter.
class IFightPlayer {
 public:
  virtual ~IFightPlayer() = default;
  virtual MonsterFightBehaviour* fighter() const = 0;
};

/// The registry's link to the fight.
class IFightRegistry {
 public:
  virtual ~IFightRegistry() = default;
  virtual FightManager* fight() const = 0;
};

/// The scene registry's fight manager, or nullptr.
inline FightManager* FindFightManager() {
  const IFightRegistry* registry = IGameRegistry::RegistryAs<IFightRegistry>();
  return registry ? registry->fight() : nullptr;
}

#pragma once
// What the monster's code asks of the player's root and of the scene registry beyond the core's
// interfaces: Character and ReferenceManager (game/flow) implement them.
//
//   if (const IMonsterPlayer* player = IGameRegistry::PlayerAs<IMonsterPlayer>()) player->monster();

#include "game/core/IGameRegistry.h"

class BodyManager;
class MonsterApearenceBehaviour;
class SuccessGaugeBehaviour;

/// The player's monster: its composition and its body.
class IMonsterPlayer {
 public:
  virtual ~IMonsterPlayer() = default;
  virtual MonsterApearenceBehaviour* monster() const = 0;
  virtual BodyManager* body() const = 0;
};

/// The registry's link to the success gauge.
class IMonsterRegistry {
 public:
  virtual ~IMonsterRegistry() = default;
  virtual SuccessGaugeBehaviour* gauge() const = 0;
};

/// The scene registry's success gauge, or nullptr.
inline SuccessGaugeBehaviour* FindSuccessGauge() {
  const IMonsterRegistry* registry = IGameRegistry::RegistryAs<IMonsterRegistry>();
  return registry ? registry->gauge() : nullptr;
}

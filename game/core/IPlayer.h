#pragma once
// The player's root as the lower modules see it: Character (game/flow) implements it, and the
// monster and the fight add what they need of it in their own interfaces (IMonsterPlayer,
// IFightPlayer), asked for with IGameRegistry::PlayerAs.

namespace Engine {
class Collider;
class SplineFollower;
class Transform;
}  // namespace Engine

class IPlayer {
 public:
  /// The root object's transform.
  virtual Engine::Transform& root() const = 0;
  /// The player's collider: a trigger while running.
  virtual Engine::Collider* collider() const = 0;
  /// Moves the root along the track.
  virtual Engine::SplineFollower* follower() const = 0;

  virtual ~IPlayer() = default;
};

/// The player's steering (PlayerController in game/flow): a fighter on an object that carries it is
/// the player's.
class IPlayerSteering {
 public:
  virtual ~IPlayerSteering() = default;
};

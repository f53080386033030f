#pragma once
// The game manager as the monster, the track and the fight see it: the level's state, its goal and
// size, and the transitions they cause. MyGameManager (game/flow) is the one implementation.

#include <vector>

#include "game/core/LimbType.h"

class IGameManager {
 public:
  enum class GameState : int { PreGame = 0, Game = 1, EndGame = 2, EndScreen = 3 };

  virtual GameState state() const = 0;
  /// The level's good family (exactly one) and the other families in play.
  virtual const std::vector<LimbType>& goodLimbs() const = 0;
  virtual const std::vector<LimbType>& badLimbs() const = 0;
  /// The limbs the level calls a full monster.
  virtual int levelMaxArms() const = 0;
  virtual int levelMaxLegs() const = 0;
  /// True when the family is the level's goal.
  virtual bool IsTypeGood(LimbType type) const = 0;
  /// True when exactly one of the two families is good.
  virtual bool AreOppositesTypes(LimbType a, LimbType b) const = 0;

  /// Game → EndGame: the fight starts.
  virtual void ReachEndGame() = 0;
  /// EndGame → EndScreen, won or lost.
  virtual void Success() = 0;
  virtual void Fail() = 0;
  /// Sets the state with no transition and no notice (the fight's debug hooks).
  virtual void ForceState(GameState state) = 0;

  virtual ~IGameManager() = default;
};

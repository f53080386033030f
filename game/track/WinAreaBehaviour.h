#pragma once
// The finish area: gives its multiplier walls their multipliers (the designer's, else 1, 2, 3 … in
// scene order) and weighs them along a curve, so how far the flung enemy gets decides the multiplier.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/curve/AnimationCurve.h"
#include "game/track/BreakableWallBehaviour.h"

class WinAreaBehaviour : public Engine::Component {
 public:
  /// The area's walls in scene order (FetchWalls fills it).
  std::vector<Engine::Ref<BreakableWallBehaviour>> walls;
  /// Wall mass (kg) by place in the row, 0 for the first wall to 1 for the last.
  Engine::AnimationCurve MassByIndex;
  /// The walls' multipliers in scene order (the chunk's designer values); a wall past the list's
  /// end takes its place in the row, 1 for the first.
  std::vector<int> Multipliers;

  /// walls = every BreakableWallBehaviour in this object and below, in scene order.
  void FetchWalls();
  /// FetchWalls, then wall i of n gets mass MassByIndex(i ÷ (n − 1)), multiplier Multipliers[i]
  /// (or i + 1) and its text.
  /// A single wall takes the curve's value at 0.
  void ApplyMass();
  /// The wall run is over: the labels of the walls the enemy did not reach go out.
  void EndRun();
};

/*
 * Numbers and weighs the finish walls by their position in the list. EndRun works on the list
 * gathered by the last fetch.
 */
#include "game/track/WinAreaBehaviour.h"

#include "engine/core/GameObject.h"

void WinAreaBehaviour::FetchWalls() {
  walls.clear();
  for (BreakableWallBehaviour* wall : gameObject().GetComponentsInChildren<BreakableWallBehaviour>(true))
    walls.emplace_back(wall);
}

void WinAreaBehaviour::ApplyMass() {
  FetchWalls();
  const size_t n = walls.size();
  for (size_t i = 0; i < n; ++i) {
    BreakableWallBehaviour* wall = walls[i].Get();
    if (!wall) continue;
    // With four walls the places are 0, 1/3, 2/3 and 1. A lone wall would divide by zero, hence
    // the fixed 0.
    const float place = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    if (Engine::Breakable* body = wall->BreakableBody.Get()) body->mass = MassByIndex.Evaluate(place);
    wall->Multiplier = i < Multipliers.size() ? Multipliers[i] : static_cast<int>(i) + 1;
    wall->SetText();
  }
}

void WinAreaBehaviour::EndRun() {
  for (const auto& wall : walls)
    if (BreakableWallBehaviour* w = wall.Get()) w->HideLabelIfStanding();
}

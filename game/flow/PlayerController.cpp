/*
 * Turns a held pointer into a sideways offset on the spline follower. Positions are fractions of
 * the screen width, so the same relative drag steers equally at any resolution.
 */
#include "game/flow/PlayerController.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void PlayerController::Reset() {
  previousMousePos = 0;
  debugDelta = 0;
  debugX = 0;
  if (Engine::SplineFollower* follower = SplineFollower.Get()) follower->motion.offset.x = 0;
}

void PlayerController::Update() {
  const float width = static_cast<float>(Engine::Screen::width());
  if (width <= 0) return;
  const float pointerX = Engine::Input::mousePosition().x / width;
  // Starting from the press position makes the first delta 0, so a press without movement neither
  // shifts the follower nor starts the run.
  if (Engine::Input::GetMouseButtonDown(0)) previousMousePos = pointerX;
  if (!Engine::Input::GetMouseButton(0)) return;
  const float delta = pointerX - previousMousePos;
  if (delta != 0) {
    if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->StartPlaying();
  }
  float offsetX = 0;
  if (Engine::SplineFollower* follower = SplineFollower.Get()) {
    // With Speed 4, a drag over a tenth of the screen adds 0.4.
    offsetX = std::clamp(follower->motion.offset.x + delta * Speed, -maxPosX, maxPosX);
    follower->motion.offset.x = offsetX;
  }
  previousMousePos = pointerX;
  debugDelta = delta;
  debugX = offsetX;
}

/*
 * Plays by feeding pointer input: one press before or during a run, then a sine sway about the
 * screen's centre, and one release in any other state. `_pressed` carries the finger's state
 * between frames.
 */
#include "game/scene/SteeringBot.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/track/SplineChunkAssembler.h"

void SteeringBot::Update() {
  MyGameManager* manager = ReferenceManager::myGameManager();
  SplineChunkAssembler* track = ReferenceManager::splineChunkAssembler();
  if (!manager || !track || !track->StartChunk) return;  // wait for the first level
  Engine::InputState& input = Engine::Input::State();
  const float width = static_cast<float>(Engine::Screen::width());
  const float height = static_cast<float>(Engine::Screen::height());
  const float centre = width * 0.5f;
  switch (manager->state()) {
    case MyGameManager::GameState::PreGame:
    case MyGameManager::GameState::Game: {
      if (!_pressed) {
        input.PointerPressed({centre, height * 0.3f});
        _pressed = true;
        _runTime = 0;
        // The press gets a frame to itself; moves start on the next update.
        return;
      }
      _runTime += Engine::Time::deltaTime();
      // At the default 0.4 sways per second a cycle lasts 2.5 s.
      const float x = centre + width * swayWidth * 0.5f *
                                   static_cast<float>(std::sin(2.0 * 3.14159265358979 * swayFrequency * _runTime + 0.3));
      input.PointerMoved({x, height * 0.3f});
      break;
    }
    default:
      // Lifts where the finger already is, so the release adds no sideways jump.
      if (_pressed) {
        input.PointerReleased(input.pointerPosition());
        _pressed = false;
      }
      break;
  }
}

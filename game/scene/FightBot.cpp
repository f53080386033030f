/*
 * Plays the fight by feeding presses and releases to the shared input state while the game is in
 * EndGame. Leaving that state clears _inFight, so the next fight starts with a new reaction delay.
 */
#include "game/scene/FightBot.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void FightBot::Update() {
  const MyGameManager* manager = ReferenceManager::myGameManager();
  Engine::InputState& input = Engine::Input::State();
  const glm::vec2 centre(static_cast<float>(Engine::Screen::width()) * 0.5f, static_cast<float>(Engine::Screen::height()) * 0.5f);
  // Runs before the state check, so a press made on the fight's last frame is still released.
  if (_pressed) {
    input.PointerReleased(centre);
    _pressed = false;
  }
  if (!manager || manager->state() != MyGameManager::GameState::EndGame) {
    _inFight = false;
    return;
  }
  if (!_inFight) {
    _inFight = true;
    _untilTap = reaction;
  }
  _untilTap -= Engine::Time::deltaTime();
  if (_untilTap > 0 || input.pointerHeld()) return;
  input.PointerPressed(centre);
  _pressed = true;
  // Added to the remainder, not assigned, so a late frame does not slow the rate: at -0.01 the
  // next mean gap is 0.21.
  _untilTap += tapInterval + Engine::Random::Range(-jitter, jitter);
}

#include "game/bots/FightBot.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void FightBot::Update() {
  const MyGameManager* manager = ReferenceManager::myGameManager();
  Engine::InputState& input = Engine::Input::State();
  const glm::vec2 centre(static_cast<float>(Engine::Screen::width()) * 0.5f,
                         static_cast<float>(Engine::Screen::height()) * 0.5f);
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
  _untilTap += tapInterval + Engine::Random::Range(-jitter, jitter);
}

void FightBot::UseSkill(float skill) {
  const float s = skill >= 1.0f ? 1.0f : (skill > 0.0f ? skill : 0.0f);  // NaN: the slow end
  const auto between = [s](float slow, float quick) { return slow + (quick - slow) * s; };
  // The tap rate (taps a second) lies between the two, not the gap: half skill taps half as fast
  // again as the slow tapper, rather than almost as fast as the quick one.
  const float rate = between(1.0f / SlowTapper.tapInterval, 1.0f / QuickTapper.tapInterval);
  UsePace({between(SlowTapper.reaction, QuickTapper.reaction), 1.0f / rate,
           between(SlowTapper.jitter, QuickTapper.jitter)});
}

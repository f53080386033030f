/*
 * Plays one level in a simulation, from the run through the fight's outcome, and measures the
 * fight. PlayFight seeds the random draws, writes the save, then builds the scene and puts the
 * steering bot and the scripted tapper on the manager's object. It waits for the state to become
 * EndGame and then to leave it; the tapper watches the same state, so its clock runs in the fight
 * alone.
 */
#include "FightPlay.h"

#include <algorithm>
#include <string>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/random/Random.h"
#include "game/bots/SteeringBot.h"
#include "game/scene/SceneAssets.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

// A player's finger in the fight: after `reaction` seconds, one tap (press, release next frame)
// every `interval` seconds.
struct ScriptedTapper : Engine::Component {
  double reaction = 0.5;
  double interval = 0.25;
  int taps = 0;
  void Update() override {
    Engine::InputState& input = Engine::Input::State();
    const glm::vec2 at(Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f);
    // The release comes before the state check, so a press made in the fight's last frame still
    // ends after the fight is over.
    if (_pressed) {
      input.PointerReleased(at);
      _pressed = false;
    }
    const MyGameManager* manager = ReferenceManager::myGameManager();
    if (!manager || manager->state() != State::EndGame || interval <= 0) return;
    _elapsed += Engine::Time::deltaTime();
    // Each due time is worked out from the tap count, so late frames do not add up: with 0.5 and
    // 0.25 the taps fall due at 0.5, 0.75 and 1.0 s.
    if (_elapsed < reaction + taps * interval) return;
    input.PointerPressed(at);
    _pressed = true;
    ++taps;
  }

 private:
  bool _pressed = false;
  double _elapsed = 0;
};

float GroundDistance(glm::vec3 a, const glm::vec3& b) {
  a -= b;
  a.y = 0;
  return glm::length(a);
}

}  // namespace

FightPlayResult PlayFight(const FightPlayOptions& options) {
  Engine::Testing::SimulationOptions simOptions;
  simOptions.seed = options.seed;
  simOptions.screenWidth = options.screenWidth;
  simOptions.screenHeight = options.screenHeight;
  Engine::Testing::Simulation sim(simOptions);
  Engine::Random::InitState(options.seed);
  // Must precede BuildGameScene, so that the saved level is in place when the game starts.
  Engine::Files::WriteAllTextAtomic(sim.dataFolder() / (std::string(MyGameManager::saveFileName) + ".data"),
                                    "{\"LevelIndex\":" + std::to_string(options.levelIndex) + "}");
  GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(GameAssets::DefaultFolder()));
  parts.manager->gameObject().AddComponent<SteeringBot>();
  auto& tapper = parts.manager->gameObject().AddComponent<ScriptedTapper>();
  tapper.reaction = options.reaction;
  tapper.interval = options.tapInterval;

  FightPlayResult result;
  result.reached = sim.RunUntil([&] { return parts.manager->state() == State::EndGame; }, 60 * 120);
  if (!result.reached) return result;
  result.gauge = parts.gauge->Progress;
  const glm::vec3 enemyStart = parts.enemy->transform().position();
  const glm::vec3 playerStart = parts.player->transform().position();
  const double start = Engine::Time::time();
  result.decided = sim.RunUntil(
      [&] {
        // Checked before measuring, so the frame that decides the fight adds nothing to the
        // strays.
        if (parts.manager->state() != State::EndGame) return true;
        result.enemyStray =
            std::max(result.enemyStray, GroundDistance(parts.enemy->transform().position(), enemyStart));
        result.playerStray =
            std::max(result.playerStray, GroundDistance(parts.player->transform().position(), playerStart));
        if (options.eachFrame) options.eachFrame(parts, Engine::Time::time() - start);
        return false;
      },
      60 * 30);
  result.seconds = Engine::Time::time() - start;
  result.won = parts.manager->LevelWon;
  result.taps = tapper.taps;
  return result;
}

}  // namespace GameTests

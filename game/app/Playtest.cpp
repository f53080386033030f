/*
 * Plays shipped levels with the bots in headless simulations and turns what it sees into checks, a
 * table and an exit code. RunPlaytestProgram loads the designer data and calls RunPlaytest, which
 * calls PlayLevel for each level, tapper and seed. A Play builds one scene and steps it, while the
 * manager's state changes and the end screen's claim signal call back into it and fill one
 * PlaytestPlay. The callbacks depend on order: the first PreGame opens the level, and the second
 * one closes it and settles the claim check. The gauges and multipliers of won plays then go
 * through the rank correlation.
 */
#include "game/app/Playtest.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/testing/Simulation.h"
#include "game/bots/FightBot.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "game/track/WinAreaBehaviour.h"

namespace {

using State = MyGameManager::GameState;

// Formats up to three reals for a failure message. Each conversion in the format must take a
// double; arguments the format does not use are ignored, and text past 159 characters is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The multiplier in an end screen's sum ("9 × 3 = 27" → 3), or 0 when there is none.
int MultiplierShown(const std::string& sum) {
  // The spaces belong to the separator, and its size is counted in bytes, the sign taking two in
  // UTF-8. In "9 × 3 = 27" it is found at byte 1, so the number is read from byte 5 and reading
  // stops at the next space, giving 3.
  const std::string times = " \u00d7 ";
  const std::size_t at = sum.find(times);
  if (at == std::string::npos) return 0;
  int value = 0;
  const char* from = sum.data() + at + times.size();
  std::from_chars(from, sum.data() + sum.size(), value);
  return value;
}

// A fighter's middle, a little above its root.
glm::vec3 Middle(const Engine::Transform& root) { return root.position() + glm::vec3(0, 0.6f, 0); }

// Why `point` is outside the main camera's view, or "" when it is inside.
std::string OutsideView(const Engine::Camera& camera, const glm::vec3& point) {
  // The viewport runs from 0 to 1 on both axes, edges included. Depth has to be tested as well,
  // because a point behind the camera can still project to x and y inside that square.
  const glm::vec3 at = camera.WorldToViewportPoint(point);
  if (at.z > 0 && at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1) return "";
  return Format("at (%.2f, %.2f) of the view", at.x, at.y) + (at.z <= 0 ? ", behind the camera" : "");
}

// One play: a fresh simulation with the game scene and its bots, watched frame by frame.
class Play {
 public:
  // Sets up the play without stepping it. The options are kept by reference, so they must outlive
  // the Play. The simulation is made first because the scene is built into it, and the saved level
  // index is 0-based: level 3 is stored as 2.
  Play(const GameAssets& assets, int level, std::uint64_t seed, bool slowTapper, const PlaytestOptions& options)
      : _options(options), _sim(SimulationFor(seed)) {
    _result.level = level;
    _result.seed = seed;
    _result.slowTapper = slowTapper;
    GameSceneOptions scene;
    scene.bot = true;
    _parts = BuildGameScene(_sim.scene(), assets, scene);
    if (slowTapper)
      if (FightBot* bot = _parts.manager->gameObject().GetComponent<FightBot>()) bot->UseSlowTapper();
    // The level is the one the saved progress points at when the first level is prepared.
    _parts.manager->_dataManager->SetData(MyGameManager::levelIndexKey, level - 1);
    // Subscribed before the first step, since OnState tells the level's start from its end by
    // counting PreGame changes.
    _states = _parts.manager->OnStateChanged.Subscribe([this](State state) { OnState(state); });
    // Runs before the end screen is looked up, so a registry entry changed here is the one whose
    // claim gets connected.
    if (options.adjustScene) options.adjustScene(_parts);
    if (EndScreenBehaviour* screen = _parts.registry->EndBehaviour.Get())
      _claims = screen->OnClaim.Connect([this, screen](int claim) { OnClaim(*screen, claim); });
  }

  // Steps until Finish sets _done or the time limit passes. The limit is measured in game time
  // from _levelStart, which moves forward when the Game state begins, so time spent in PreGame
  // does not count against the level.
  PlaytestPlay Run() {
    while (!_done && Engine::Time::time() - _levelStart < _options.levelTimeLimit) {
      _sim.Step();
      // Checked after the step, so the fighters and the camera are judged as that frame left them.
      if (_parts.manager->state() == State::EndGame && _options.viewCheck) CheckFightersInView();
    }
    // A play that ran out of time still returns what it gathered; its ended flag tells whether the
    // end screen was reached.
    if (!_done)
      Fail("no soft-lock", Format("the level did not end within %.0f s of game time", _options.levelTimeLimit) +
                               " (still in " + GameStateName(_parts.manager->state()) + ")");
    return _result;
  }

 private:
  // Static because it is called from the constructor's initializer list, before the other members
  // exist. The upright 9:16 screen matters to the view check: its shape decides how far to the
  // sides the camera sees.
  static Engine::Testing::SimulationOptions SimulationFor(std::uint64_t seed) {
    Engine::Testing::SimulationOptions options;
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.seed = seed;
    return options;
  }

  // Records a failure once per distinct text. The same check failing with other details, such as
  // another position, adds a second line.
  void Fail(const char* check, const std::string& detail) {
    const std::string line = std::string(check) + ": " + detail;
    if (std::find(_result.failures.begin(), _result.failures.end(), line) == _result.failures.end())
      _result.failures.push_back(line);
  }

  // Follows the game through one level and takes each value at the change where it is settled: the
  // walls at PreGame, the gauge as the fight starts, the outcome at the end screen.
  void OnState(State state) {
    const double now = Engine::Time::time();
    switch (state) {
      case State::PreGame:
        // PreGame arrives first for the level under test and again when the next one is prepared
        // after the claim. The second arrival is therefore the sign that the level has been played
        // through.
        if (_prepared++ == 0) {
          _levelStart = now;
          // Looks for the highest multiplier among the finish's walls. A finish without a win
          // area, or with no walls, leaves the default of 1.
          if (const EndBehaviour* finish = _parts.assembler->EndChunk.Get())
            if (const auto* area = finish->gameObject().GetComponent<WinAreaBehaviour>())
              for (const auto& wall : area->walls)
                if (wall) _result.topMultiplier = std::max(_result.topMultiplier, wall->Multiplier);
        } else {
          Finish();
        }
        break;
      case State::Game:
        // Restarts the clock that both the time limit and levelSeconds use, so the wait before
        // play is left out of them.
        _levelStart = now;
        break;
      case State::EndGame:
        _fightStart = now;
        _result.gauge = _parts.gauge->CalculateProgress();
        CheckEnemyOnTheRoad();
        break;
      case State::EndScreen:
        _result.ended = true;
        _result.won = _parts.manager->LevelWon;
        _result.fightSeconds = now - _fightStart;
        // The total before the claim is added. Finish subtracts it from the later total to learn
        // what the claim really banked.
        _bankedBefore = _parts.manager->TotalCoins;
        break;
    }
  }

  // Compares the enemy with its marked spot in the finish's own frame, so a turned or raised
  // finish does not disturb the result. Height may differ by 0.3 and the distance along the ground
  // by 1.0: an enemy off by 0.6 in both x and z is about 0.85 away and passes, while 0.8 in both
  // is about 1.13 and fails.
  void CheckEnemyOnTheRoad() {
    const EndBehaviour* finish = _parts.assembler->EndChunk.Get();
    const Engine::GameObject* spot = finish ? finish->EnemyPosition.Get() : nullptr;
    if (!spot) {
      Fail("the enemy on the road at the fight's start", "the finish has no enemy position");
      return;
    }
    const Engine::Transform& frame = finish->transform();
    const glm::vec3 at = frame.InverseTransformPoint(_parts.enemy->transform().position());
    const glm::vec3 want = frame.InverseTransformPoint(spot->transform().position());
    const float off = glm::length(glm::vec2(at.x - want.x, at.z - want.z));
    if (std::abs(at.y - want.y) > 0.3f || off > 1.0f)
      Fail("the enemy on the road at the fight's start",
           Format("it stands at (%.1f, %.1f, %.1f) in the finish's frame", at.x, at.y, at.z) +
               Format(", its place is (%.1f, %.1f, %.1f)", want.x, want.y, want.z));
  }

  // Runs on each frame of the fight. Without a main camera, a brain on it or a registered fight
  // camera there is no view to judge, and the check passes over the frame.
  void CheckFightersInView() {
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::CameraBrain* brain = camera ? camera->gameObject().GetComponent<Engine::CameraBrain>() : nullptr;
    const Engine::GameObject* fightCamera = _parts.registry->SetupCameraFight.Get();
    if (!brain || !fightCamera) return;
    // The view is judged once the fight camera is the one shown, its blend over.
    if (brain->IsBlending() || brain->ActiveVirtualCamera() != fightCamera->GetComponent<Engine::VirtualCamera>())
      return;
    // Seconds since EndGame began, put in the message so that the moment can be found again with
    // the same seed.
    const double into = Engine::Time::time() - _fightStart;
    const std::string player = OutsideView(*camera, Middle(_parts.player->transform()));
    const std::string enemy = OutsideView(*camera, Middle(_parts.enemy->transform()));
    // Each fighter's first time out of view is told.
    if (!player.empty() && !_playerOutOfView) {
      // The flag is needed because the time in the message differs from frame to frame, so Fail
      // would not recognise the repeats as duplicates.
      _playerOutOfView = true;
      Fail("both fighters inside the fight camera's view",
           "the player's monster is " + player + Format(" %.2f s into the fight", into));
    }
    if (!enemy.empty() && !_enemyOutOfView) {
      _enemyOutOfView = true;
      Fail("both fighters inside the fight camera's view",
           "the enemy is " + enemy + Format(" %.2f s into the fight", into));
    }
  }

  // Copies the coins, the multiplier and the shown texts at the moment of the press. Finish
  // compares them later, when the next level is being prepared and the screen may no longer show
  // them.
  void OnClaim(const EndScreenBehaviour& screen, int claim) {
    _claimed = true;
    _result.claim = claim;
    _result.coins = _parts.manager->CoinsThisLevel;
    _result.multiplier = _parts.manager->CoinsMultiplier;
    _sumShown = screen.SumText ? screen.SumText->text : "";
    _buttonShown = screen.ButtonContinueText ? screen.ButtonContinueText->text : "";
  }

  // The next level is prepared: the claim is banked.
  void Finish() {
    // Ends the loop in Run after the current step; the rest settles the claim check from the
    // values OnClaim copied.
    _done = true;
    _result.levelSeconds = Engine::Time::time() - _levelStart;
    const char* check = "the claim banked = coins \u00d7 the multiplier shown";
    if (!_claimed) {
      Fail(check, "the end screen's button was never pressed");
      return;
    }
    const int shown = MultiplierShown(_sumShown);
    const int banked = _parts.manager->TotalCoins - _bankedBefore;
    // A level without coins has its own rule: nothing is banked, the claim is 0 and the button
    // reads "Continue". The sum is not parsed in this case.
    if (_result.coins == 0) {
      if (banked != 0 || _result.claim != 0 || _buttonShown != "Continue")
        Fail(check, "no coin, yet " + std::to_string(banked) + " banked under \"" + _buttonShown + "\"");
      return;
    }
    // MultiplierShown gives 0 when the text has no multiplication sign or no number after it. This
    // is reported apart, before the 0 could turn the expected sum into 0.
    if (shown == 0) {
      Fail(check, "the end screen shows no multiplier (\"" + _sumShown + "\")");
      return;
    }
    // The screen, the game's values and the bank must agree. With 9 coins and "× 3" shown, the
    // claim and the banked amount must both be 27, the game's multiplier 3 and the button "Claim
    // 27".
    const int expected = _result.coins * shown;
    if (banked != expected || _result.claim != expected || shown != _result.multiplier ||
        _buttonShown != "Claim " + std::to_string(expected))
      Fail(check, std::to_string(_result.coins) + " coins, \"" + _sumShown + "\" and \"" + _buttonShown + "\" shown, " +
                      std::to_string(banked) + " banked, multiplier x" + std::to_string(_result.multiplier));
  }

  const PlaytestOptions& _options;
  // Members are destroyed in reverse order, so the connections declared further down are dropped
  // before the simulation that holds the scene. Keep the simulation above them.
  Engine::Testing::Simulation _sim;
  GameSceneParts _parts;
  PlaytestPlay _result;
  Engine::ScopedConnection _states, _claims;
  int _prepared = 0;
  bool _done = false, _claimed = false;
  bool _playerOutOfView = false, _enemyOutOfView = false;
  double _levelStart = 0, _fightStart = 0;
  int _bankedBefore = 0;
  std::string _sumShown, _buttonShown;
};

// Gives each value its rank from 1, in the order of the input. For {5, 1, 5, 9} the sorted order
// is 1, 5, 5, 9; the two fives hold places 2 and 3 and both get 2.5, so the result is {2.5, 1,
// 2.5, 4}.
std::vector<double> Ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    // The run of equal values spans the 0-based places i to j, hence the added 1: places 1 and 2
    // average 1.5, which is rank 2.5.
    const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
    for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = mean;
    i = j + 1;
  }
  return ranks;
}

// Averages one figure over the plays, 0 when there are none. The getter is a plain function
// pointer, so the lambdas passed in cannot capture anything.
double Mean(const std::vector<PlaytestPlay>& plays, double (*of)(const PlaytestPlay&)) {
  if (plays.empty()) return 0;
  double sum = 0;
  for (const PlaytestPlay& p : plays) sum += of(p);
  return sum / static_cast<double>(plays.size());
}

// Prints one level's row. Lost is ended minus won, so a play that never reached the end screen
// shows in neither column: of 10 plays with 9 ended and 6 won, the row says 6 and 3.
void PrintRow(std::FILE* out, int level, const std::string& name, const std::vector<PlaytestPlay>& tapping,
              const std::vector<PlaytestPlay>& slow) {
  auto won = [](const std::vector<PlaytestPlay>& plays) {
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](const PlaytestPlay& p) { return p.won; }));
  };
  auto ended = [](const std::vector<PlaytestPlay>& plays) {
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](const PlaytestPlay& p) { return p.ended; }));
  };
  // The map keeps the multipliers in rising order, giving text such as "x1:2 x3:5". A play whose
  // claim was not pressed keeps the default multiplier and counts under x1.
  std::map<int, int> reached;
  for (const PlaytestPlay& p : tapping) ++reached[p.multiplier];
  std::string histogram;
  for (auto [multiplier, count] : reached)
    histogram += (histogram.empty() ? "" : " ") + ("x" + std::to_string(multiplier)) + ":" + std::to_string(count);
  const int w = won(tapping), s = won(slow);
  std::fprintf(out, "%5d  %-18.18s %5zu %4d %5d %6.2f  %-22s %6.1f %8.1f %8.1f   %3d/%d\n", level, name.c_str(),
               tapping.size(), w, ended(tapping) - w,
               Mean(tapping, [](const PlaytestPlay& p) { return double{p.gauge}; }), histogram.c_str(),
               Mean(tapping, [](const PlaytestPlay& p) { return double(p.coins); }),
               Mean(tapping, [](const PlaytestPlay& p) { return p.fightSeconds; }),
               Mean(tapping, [](const PlaytestPlay& p) { return p.levelSeconds; }), s, ended(slow) - s);
  // Flushed per row, so a long playtest shows each level as soon as it is done, even when the
  // output is a file or a pipe.
  std::fflush(out);
}

}  // namespace

PlaytestPlay PlayLevel(const GameAssets& assets, int level, std::uint64_t seed, bool slowTapper,
                       const PlaytestOptions& options) {
  Play play(assets, level, seed, slowTapper, options);
  return play.Run();
}

// Ranks both lists and takes the ordinary correlation of the ranks. Lists of unequal length are
// compared over the shorter one's length.
double RankCorrelation(const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 2) return 0;
  const std::vector<double> rx = Ranks(std::vector<double>(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n)));
  const std::vector<double> ry = Ranks(std::vector<double>(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n)));
  // Ranks 1 to n average (n + 1) / 2, and sharing a mean rank among ties keeps their sum, so this
  // holds with ties too: 2.5 for four values.
  const double mean = (static_cast<double>(n) + 1.0) / 2.0;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxy += (rx[i] - mean) * (ry[i] - mean);
    sxx += (rx[i] - mean) * (rx[i] - mean);
    syy += (ry[i] - mean) * (ry[i] - mean);
  }
  // When one side's values are all equal its ranks have no spread, and the division would be by
  // zero.
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// A lone number fills both ends, so "4" gives 4 to 4. "3-", "-3", "3-5-7" and "7-3" are refused.
// On failure first and last may already have been changed, so callers should not use them then.
bool ParseLevelRange(const std::string& text, int& first, int& last, std::string& error) {
  auto number = [](std::string_view digits, int& value) {
    // The whole text has to be consumed: from_chars alone would accept "4x" as 4.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() && value >= 1;
  };
  const std::size_t dash = text.find('-');
  const std::string_view all(text);
  const bool ok = dash == std::string::npos ? number(all, first) && number(all, last)
                                            : number(all.substr(0, dash), first) && number(all.substr(dash + 1), last);
  if (!ok || first > last) {
    error = "levels are a level number or a range such as 3-7 (from 1), not \"" + text + "\"";
    return false;
  }
  return true;
}

// Bounds the range to the catalogue, so a last level past its end plays up to the final entry. If
// the first level lies past the end, nothing is played and the table has no rows.
PlaytestResult RunPlaytest(const GameAssets& assets, const PlaytestOptions& options, std::FILE* out, std::FILE* err) {
  PlaytestResult result;
  const auto& levels = assets.catalogue->Levels;
  const int count = static_cast<int>(levels.size());
  const int first = std::max(1, options.firstLevel);
  const int last = options.lastLevel > 0 ? std::min(options.lastLevel, count) : count;
  if (out) {
    std::fprintf(out, "playtest: levels %d-%d, %d seed%s each, by the tapping bot and by a slow tapper\n", first, last,
                 options.seeds, options.seeds == 1 ? "" : "s");
    std::fprintf(out, "level  %-18s %5s %4s %5s %6s  %-22s %6s %8s %8s   %s\n", "name", "plays", "won", "lost", "gauge",
                 "multiplier reached", "coins", "fight s", "level s", "slow won/lost");
  }
  std::vector<double> gauges, multipliers;
  std::map<int, int> topReached;  // plays that reached the top wall, by level
  for (int level = first; level <= last; ++level) {
    std::vector<PlaytestPlay> tapping, slow;
    // The tapping bot goes first, then the slow tapper over the same seeds, so the two halves of a
    // row can be compared seed by seed.
    for (bool slowTapper : {false, true})
      for (int seed = 1; seed <= options.seeds; ++seed) {
        PlaytestPlay play = PlayLevel(assets, level, static_cast<std::uint64_t>(seed), slowTapper, options);
        for (const std::string& failure : play.failures) {
          const std::string line = "level " + std::to_string(level) + " \"" +
                                   levels[static_cast<std::size_t>(level - 1)].LevelName + "\" seed " +
                                   std::to_string(seed) + (slowTapper ? " (slow tapper)" : "") + ": " + failure;
          result.failures.push_back(line);
          if (err) std::fprintf(err, "playtest: %s\n", line.c_str());
        }
        // The correlation and the top-wall count use the tapping bot's wins alone; lost plays and
        // slow taps would say little about how the gauge leads to a wall.
        if (!slowTapper && play.won) {
          gauges.push_back(play.gauge);
          multipliers.push_back(play.multiplier);
          if (play.multiplier >= play.topMultiplier) ++topReached[level];
        }
        (slowTapper ? slow : tapping).push_back(play);
        // Moved here after the copy into the row's list was made, so play must not be read past
        // this point.
        result.plays.push_back(std::move(play));
      }
    if (out) PrintRow(out, level, levels[static_cast<std::size_t>(level - 1)].LevelName, tapping, slow);
  }
  result.rankCorrelation = RankCorrelation(gauges, multipliers);
  if (out) {
    std::fprintf(
        out,
        "gauge and multiplier: rank correlation %.2f over %zu won plays; the top wall reached on %zu of %d levels\n",
        result.rankCorrelation, gauges.size(), topReached.size(), last - first + 1);
    if (result.failures.empty())
      std::fprintf(out, "playtest: every check held\n");
    else
      std::fprintf(out, "playtest: %zu check%s failed\n", result.failures.size(),
                   result.failures.size() == 1 ? "" : "s");
  }
  return result;
}

// The error messages go to stderr and the table to stdout, so the table can be redirected by
// itself.
int RunPlaytestProgram(const PlaytestOptions& options) {
  GameAssets assets;
  try {
    assets = LoadSceneAssets(GameAssets::DefaultFolder());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monster-run: bad designer data: %s\n", e.what());
    return 2;
  }
  const int count = static_cast<int>(assets.catalogue->Levels.size());
  // Only the first level needs refusing, since RunPlaytest shortens the far end: with 10 levels,
  // 3-99 plays 3 to 10.
  if (options.firstLevel > count) {
    std::fprintf(stderr, "monster-run: --playtest-levels: the catalogue has %d levels\n", count);
    return 2;
  }
  const PlaytestResult result = RunPlaytest(assets, options, stdout, stderr);
  return result.failures.empty() ? 0 : 1;
}

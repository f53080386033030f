/*
 * Turns the game manager's state changes and the end screen's claims into counters and one line of
 * text per event. The level number is worked out when a level is prepared and reused in its later
 * lines, so a change of the saved index in between does not alter them. Lines go through Print,
 * which raises OnLine and then writes to the stream if there is one. Claims are counted only after
 * WatchEndScreen has been called.
 */
#include "game/scene/LevelReport.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "game/flow/Character.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/SuccessGaugeBehaviour.h"

LevelReport::LevelReport(MyGameManager& manager, std::FILE* out) : _manager(manager), _out(out) {
  _subscription = manager.OnStateChanged.Subscribe([this](MyGameManager::GameState s) { OnState(s); });
}

void LevelReport::OnState(MyGameManager::GameState state) {
  char time[32];
  std::snprintf(time, sizeof time, "%8.2f s", Engine::Time::time());
  if (state == MyGameManager::GameState::PreGame) {
    // The saved index counts the levels played before this one, across runs.
    const auto* store = _manager._dataManager.get();
    const char* key = MyGameManager::levelIndexKey;
    // No store, no entry or a value that is not an integer counts as 0 and gives level 1; a saved
    // 4 gives level 5.
    const int played = store && store->HasData(key) ? store->GetData(key).AsInt32().value_or(0) : 0;
    _levelNumber = std::int64_t{played} + 1;  // the saved index may stand at its limit
  }
  const std::string level = "level " + std::to_string(_levelNumber);
  switch (state) {
    case MyGameManager::GameState::PreGame:
      // Preparing a level means the ended ones before it are done with, so the count catches up: 3
      // ended and 2 banked become 3 and 3. The first level finds 0 and 0 and changes nothing.
      if (_ended > _banked) _banked = _ended;
      ++_prepared;
      Print(std::string(time) + "  " + level + " prepared: \"" + _manager.CurrentLevel.LevelName + "\", goal " +
            std::string(LimbTypeName(_manager.currentGoodLimbs.front())) + Counters());
      break;
    case MyGameManager::GameState::Game:
      ++_started;
      Print(std::string(time) + "  " + level + " started" + Counters());
      break;
    case MyGameManager::GameState::EndGame:
      ++_finished;
      Print(std::string(time) + "  " + level + " finish reached" + GrownSummary() + Counters());
      break;
    case MyGameManager::GameState::EndScreen:
      ++_ended;
      ++(_manager.LevelWon ? _won : _lost);
      Print(std::string(time) + "  " + level + " ended: " + (_manager.LevelWon ? "won" : "lost") + Counters());
      break;
  }
}

void LevelReport::WatchEndScreen(EndScreenBehaviour& screen) {
  _claims = screen.OnClaim.Connect([this](int claim) {
    ++_claimed;
    char time[32];
    std::snprintf(time, sizeof time, "%8.2f s", Engine::Time::time());
    Print(std::string(time) + "  level " + std::to_string(_levelNumber) + " claimed " + std::to_string(claim) +
          Counters());
  });
}

std::string LevelReport::Counters() const {
  return " | coins " + std::to_string(_manager.CoinsThisLevel) + " x" + std::to_string(_manager.CoinsMultiplier) +
         ", banked " + std::to_string(_manager.TotalCoins);
}

void LevelReport::Print(const std::string& line) {
  // Stored before the signal is raised, so a listener that reads lastLine() gets this line.
  _lastLine = line;
  OnLine.Raise(line);
  if (_out) {
    std::fprintf(_out, "%s\n", line.c_str());
    std::fflush(_out);
  }
}

std::string LevelReport::GrownSummary() const {
  Character* player = ReferenceManager::player();
  const MonsterApearenceBehaviour* monster = player ? player->MonsterApearenceBehaviour.Get() : nullptr;
  const SuccessGaugeBehaviour* gauge = ReferenceManager::successGaugeBehaviour();
  // Without a monster or a gauge the finish line is still printed, just without this part.
  if (!monster || !gauge) return "";
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  char gaugeText[32];
  std::snprintf(gaugeText, sizeof gaugeText, ", gauge %.2f", static_cast<double>(gauge->CalculateProgress()));
  return ": " + count(monster->fullyGrowedLegs.size(), "leg", "legs") + ", " +
         count(monster->fullyGrowedArms.size(), "arm", "arms") + gaugeText;
}

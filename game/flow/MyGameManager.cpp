/*
 * Drives a level through PreGame, Game, EndGame and EndScreen. Reset builds the level and picks
 * its goal family; StartPlaying, ReachEndGame and Success or Fail then each accept one state only
 * and ignore calls made in another. Each transition tells the player, cameras, fight and interface
 * through ReferenceManager and raises OnStateChanged. Progress lives in _dataManager: values are
 * put into the store first and reach the file through SaveProgress.
 */
#include "game/flow/MyGameManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/RandomElement.h"
#include "game/flow/Character.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/fight/FightManager.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/track/SplineChunkAssembler.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace {

void SetCameraActive(Engine::GameObject* camera, bool active) {
  if (camera) camera->SetActive(active);
}

}  // namespace

const char* GameStateName(MyGameManager::GameState state) {
  switch (state) {
    case MyGameManager::GameState::PreGame: return "PreGame";
    case MyGameManager::GameState::Game: return "Game";
    case MyGameManager::GameState::EndGame: return "EndGame";
    case MyGameManager::GameState::EndScreen: return "EndScreen";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "?";
}

// The store is created before the start-up routine begins, because Reset reads the level index and
// coins from it.
void MyGameManager::Awake() {
  _dataManager = std::make_unique<ORV::PrototypeTemplate::DataManagerImpl>(saveFileName);
  // Coins banked since the last level end reach the file when the game closes.
  _quit = Engine::Application::AddQuitListener([this] {
    if (!_coinsUnsaved) return;
    // SaveProgress handles file errors itself; this outer catch keeps other standard exceptions
    // from leaving the quit listener.
    try {
      SaveProgress();
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("MyGameManager: the banked coins could not be saved at quit: ") + e.what());
    }
  });
  StartRoutine(AwakeRoutine());
}

Engine::Routine MyGameManager::AwakeRoutine() {
  for (int i = 0; i < 4; ++i) co_await Engine::NextFrame{};
  // Keeping the returned connection in a member holds the subscription for as long as the manager
  // lives.
  if (startFramework) _frameworkStatus = startFramework(*this);
}

void MyGameManager::GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus status) {
  if (status == ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready) Reset();
}

std::optional<int> MyGameManager::StoredInt(const char* key) const {
  // Neither the level index nor the coin total is ever negative; one that is, is damage.
  return ORV::PrototypeTemplate::ReadStoredInt32(_dataManager.get(), key, 0);
}

// The order matters: the saved index selects the level, the level decides the goal, and the goal
// must be stored before the fight and the interface refresh. Listeners are told last, when the
// level is fully prepared.
void MyGameManager::Reset() {
  _GameState = GameState::PreGame;
  CoinsThisLevel = 0;
  CoinsMultiplier = 1;

  SplineChunkAssembler& assembler = *ReferenceManager::splineChunkAssembler();
  int levelIndex = 0;
  if (assembler.LevelCollection->Levels.empty()) throw std::logic_error("MyGameManager: the level catalogue is empty");
  if (auto stored = StoredInt(levelIndexKey)) {
    const int count = static_cast<int>(assembler.LevelCollection->Levels.size());
    // Wraps an index that grows without limit onto the catalogue, so the levels repeat: with 5
    // levels, a stored 7 gives 7 % 5 = 2. With nothing stored, the first level is used. The empty
    // check above also prevents a division by zero here.
    levelIndex = ((*stored % count) + count) % count;
  }
  // With no stored total, the value in memory is kept.
  if (auto coins = StoredInt(coinsCountKey)) TotalCoins = *coins;

  // The shattering walls' global manager belongs to the previous level's finish.
  if (Engine::GameObject* walls = gameObject().scene().Find("BreakableManager")) Engine::Destroy(walls);

  CurrentLevel = assembler.SpawnLevel(levelIndex);

  // The level's own target is used only when it is one of LimbsInGame; otherwise, or when the
  // level asks for a random goal, one is drawn from that list. LimbsInGame must therefore not be
  // empty.
  LimbType good;
  if (CurrentLevel.RandomTargetLimbs) {
    good = Engine::RandomElement(LimbsInGame);
  } else if (std::find(LimbsInGame.begin(), LimbsInGame.end(), CurrentLevel.targetLimbsTypes) != LimbsInGame.end()) {
    good = CurrentLevel.targetLimbsTypes;
  } else {
    good = Engine::RandomElement(LimbsInGame);
  }
  currentGoodLimbs.clear();
  currentGoodLimbs.push_back(good);
  currentBadLimbs = LimbsInGame;
  // Each branch above takes the goal from LimbsInGame, so the search finds it; erasing at end()
  // would be undefined behaviour. With families A, B and C and goal B, the bad list becomes A and
  // C.
  currentBadLimbs.erase(std::find(currentBadLimbs.begin(), currentBadLimbs.end(), good));

  SetCameraActive(ReferenceManager::setupCameraFight(), false);
  SetCameraActive(ReferenceManager::SetupCameraWin(), false);
  SetCameraActive(ReferenceManager::SetupCameraLose(), false);

  GameUIManager* ui = ReferenceManager::gameUIManager();
  if (ui) ui->SetGoalText("Goal : " + std::string(LimbTypeName(good)));
  if (FightManager* fight = ReferenceManager::fightManager()) fight->OnRefreshLevel();
  // Comes after currentGoodLimbs is filled, since the goal icons are lit by asking IsTypeGood.
  if (ui) ui->OnReloadLevel();
  if (Character* player = ReferenceManager::player()) player->ResetPlayer();
  _GameState = GameState::PreGame;
  _levelPrepared = true;
  OnStateChanged.Raise(_GameState);
}

void MyGameManager::StartPlaying() {
  // A drag during the start-up frames would otherwise run a level that was never prepared.
  if (_GameState != GameState::PreGame || !_levelPrepared) return;
  // The state changes before anyone is notified, so a repeated call, as from continued dragging,
  // stops at the guard above.
  _GameState = GameState::Game;
  if (Character* player = ReferenceManager::player()) player->OnStartPlaying();
  if (GameUIManager* ui = ReferenceManager::gameUIManager()) ui->OnStartPlaying();
  OnStateChanged.Raise(_GameState);
}

void MyGameManager::ReachEndGame() {
  // Lets the fight start only once per run, even if the finish is reported again.
  if (_GameState != GameState::Game) return;
  _GameState = GameState::EndGame;
  SetCameraActive(ReferenceManager::setupCameraFight(), true);
  if (FightManager* fight = ReferenceManager::fightManager()) fight->StartFight();
  if (Character* player = ReferenceManager::player()) player->OnReachEndGame();
  if (GameUIManager* ui = ReferenceManager::gameUIManager()) ui->OnReachEndGame();
  OnStateChanged.Raise(_GameState);
}

// Success and Fail share the EndGame guard, so whichever comes first decides the result and the
// later one is ignored. EndGame runs before the end screen is called, so the state is already
// EndScreen and the next level index is stored by then.
void MyGameManager::Success() {
  if (_GameState != GameState::EndGame) return;
  LevelWon = true;
  if (Character* player = ReferenceManager::player()) player->SucessLevel();
  SetCameraActive(ReferenceManager::SetupCameraWin(), true);
  EndGame();
  if (EndScreenBehaviour* end = ReferenceManager::endBehaviour()) end->EndLevel(true, CurrentLevel);
}

void MyGameManager::Fail() {
  if (_GameState != GameState::EndGame) return;
  LevelWon = false;
  if (Character* player = ReferenceManager::player()) player->FailLevel();
  SetCameraActive(ReferenceManager::SetupCameraLose(), true);
  EndGame();
  if (EndScreenBehaviour* end = ReferenceManager::endBehaviour()) end->EndLevel(false, CurrentLevel);
}

// Runs after a loss as well as a win, so the level index advances either way. A stored 4 becomes
// 5; with nothing stored, level 0 was the one played and 1 is next. The sum is made in 64 bits so
// that it cannot overflow before Saturate sees it.
void MyGameManager::EndGame() {
  _GameState = GameState::EndScreen;
  int next = 1;
  if (auto stored = StoredInt(levelIndexKey)) next = ORV::PrototypeTemplate::Saturate(std::int64_t{*stored} + 1);
  _dataManager->SetData(levelIndexKey, next);
  SaveProgress();
  OnStateChanged.Raise(_GameState);
}

void MyGameManager::AddCoinToTotal(int amount) {
  // Starts from the stored total when there is one, so the store takes precedence over the public
  // TotalCoins field.
  if (auto coins = StoredInt(coinsCountKey)) TotalCoins = *coins;
  TotalCoins = ORV::PrototypeTemplate::Saturate(std::int64_t{TotalCoins} + amount);
  _dataManager->SetData(coinsCountKey, TotalCoins);
  _coinsUnsaved = true;
}

void MyGameManager::SaveProgress() {
  if (!_dataManager) return;
  try {
    _dataManager->SaveData();
    // Cleared only after the write returns; a failed write leaves the flag as it was, so coins
    // still waiting are tried again at quit.
    _coinsUnsaved = false;
  } catch (const Engine::FileError& error) {
    // The progress stays in memory and goes out with the next save; a full disk must not stop a
    // level from ending or a claim from being banked.
    Engine::Log::Error(std::string("Progress could not be saved: ") + error.what());
  }
}

bool MyGameManager::IsTypeGood(LimbType type) const {
  return std::find(currentGoodLimbs.begin(), currentGoodLimbs.end(), type) != currentGoodLimbs.end();
}

// Two good families or two bad ones give false; the order of the arguments does not matter.
bool MyGameManager::AreOppositesTypes(LimbType a, LimbType b) const { return IsTypeGood(a) != IsTypeGood(b); }

void MyGameManager::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::W)) Engine::Log::Info("Debug Win");
}

#include "game/flow/MyGameManager.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/random/RandomElement.h"
#include "game/fight/FightManager.h"
#include "game/flow/Character.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/track/SplineChunkAssembler.h"
#include "template/core/GameReport.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateGraph.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace {

void SetCameraActive(Engine::GameObject* camera, bool active) {
  if (camera) camera->SetActive(active);
}

}  // namespace

const char* GameStateName(MyGameManager::GameState state) {
  switch (state) {
    case MyGameManager::GameState::PreGame:
      return "PreGame";
    case MyGameManager::GameState::Game:
      return "Game";
    case MyGameManager::GameState::EndGame:
      return "EndGame";
    case MyGameManager::GameState::EndScreen:
      return "EndScreen";
  }
  return "?";
}

void MyGameManager::Awake() {
  _dataManager = std::make_unique<ORV::PrototypeTemplate::DataManagerImpl>(saveFileName);
  LoadProgress();
  // Progress put into the store since the last save (coins banked, a claim in flight) reaches the
  // file when the game closes.
  _quit = Engine::Application::AddQuitListener([this] {
    if (!_progressUnsaved) return;
    try {
      SaveProgress();
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("MyGameManager: the progress could not be saved at quit: ") + e.what());
    }
  });
  StartRoutine(AwakeRoutine());
}

Engine::Routine MyGameManager::AwakeRoutine() {
  for (int i = 0; i < 4; ++i) co_await Engine::NextFrame{};
  try {
    if (startFramework) _frameworkStatus = startFramework(*this);
  } catch (const std::exception& e) {
    // Without the framework no level is ever prepared: the game stops instead of running empty.
    startupError = e.what();
    Engine::Log::Error("MyGameManager: the framework did not start: " + startupError);
    Engine::Application::Quit();
  }
}

void MyGameManager::LoadProgress() {
  using ORV::PrototypeTemplate::ReadStoredNumberAsInt32;
  std::string notes;
  bool damaged = false;
  auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : "; ") + text; };
  // Any number is taken as the nearest whole number within range (never below 0); only what is no
  // number is damage. The value used goes into the store, so the next save writes it plainly.
  auto read = [&](const char* key) {
    const ORV::PrototypeTemplate::StoredNumber stored = ReadStoredNumberAsInt32(_dataManager.get(), key, 0);
    if (stored.changed) {
      const int kept = stored.value.value_or(0);
      note(std::string(key) + " " + stored.found + (stored.value ? " read as " : " is not a number, read as ") +
           std::to_string(kept));
      if (!stored.value) damaged = true;
      _dataManager->SetData(key, kept);
      _progressUnsaved = true;
    }
    return stored.value.value_or(0);
  };
  read(levelIndexKey);
  const int coins = read(coinsCountKey);
  const int pending = read(pendingClaimKey);
  TotalCoins = coins;
  if (_dataManager->FindData(pendingClaimKey)) _dataManager->RemoveData(pendingClaimKey);
  if (pending > 0) {
    // The last run ended on an end screen before its claim was banked: bank it now, once.
    TotalCoins = ORV::PrototypeTemplate::Saturate(std::int64_t{coins} + pending);
    _dataManager->SetData(coinsCountKey, TotalCoins);
    note("the claim of " + std::to_string(pending) + " coins left on the last end screen is banked (" +
         std::to_string(coins) + " -> " + std::to_string(TotalCoins) + " coins)");
    _progressUnsaved = true;
  }
  if (damaged) note("the file is kept aside as damaged before the next save");
  if (notes.empty()) return;
  progressNote =
      "save file " + std::string(saveFileName) + ORV::PrototypeTemplate::DataManagerImpl::Extension + ": " + notes;
  Engine::Log::Warning(progressNote);
}

void MyGameManager::GameCoordinatorStatusChanged(ORV::PrototypeTemplate::GameCoordinatorInitializationStatus status) {
  if (status == ORV::PrototypeTemplate::GameCoordinatorInitializationStatus::Ready) Reset();
}

std::optional<int> MyGameManager::StoredInt(const char* key) const {
  // The start-up has put every number into its plain form; neither is ever negative.
  return ORV::PrototypeTemplate::ReadStoredNumberAsInt32(_dataManager.get(), key, 0).value;
}

void MyGameManager::Reset() {
  if (_pendingClaim > 0) {
    // Prepared again before the claim was banked (a second Ready): the claim is not lost.
    AddCoinToTotal(_pendingClaim);
    SaveProgress();
  }
  _claimFixed = false;
  _GameState = GameState::PreGame;
  CoinsThisLevel = 0;
  CoinsMultiplier = 1;

  SplineChunkAssembler& assembler = *ReferenceManager::splineChunkAssembler();
  int levelIndex = 0;
  if (assembler.LevelCollection->Levels.empty()) throw std::logic_error("MyGameManager: the level catalogue is empty");
  if (auto stored = StoredInt(levelIndexKey)) {
    const int count = static_cast<int>(assembler.LevelCollection->Levels.size());
    levelIndex = ((*stored % count) + count) % count;
  }
  if (auto coins = StoredInt(coinsCountKey)) TotalCoins = *coins;

  // The shattering walls' global manager belongs to the previous level's finish.
  if (Engine::GameObject* walls = gameObject().scene().Find("BreakableManager")) Engine::Destroy(walls);

  CurrentLevel = assembler.SpawnLevel(levelIndex);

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
  currentBadLimbs.erase(std::find(currentBadLimbs.begin(), currentBadLimbs.end(), good));

  SetCameraActive(ReferenceManager::setupCameraFight(), false);
  SetCameraActive(ReferenceManager::SetupCameraWin(), false);
  SetCameraActive(ReferenceManager::SetupCameraLose(), false);

  GameUIManager* ui = ReferenceManager::gameUIManager();
  if (ui) ui->SetGoalText("Goal : " + std::string(LimbTypeName(good)));
  // Counted from 1 over every level played, not the catalogue entry's place.
  LevelNumber = ORV::PrototypeTemplate::Saturate(std::int64_t{StoredInt(levelIndexKey).value_or(0)} + 1);
  if (ui) ui->SetLevel(LevelNumber, CurrentLevel.LevelName);
  if (FightManager* fight = ReferenceManager::fightManager()) fight->OnRefreshLevel();
  if (ui) ui->OnReloadLevel();
  if (Character* player = ReferenceManager::player()) player->ResetPlayer();
  CutToRunCamera();
  _GameState = GameState::PreGame;
  _levelPrepared = true;
  OnStateChanged.Raise(_GameState);
}

void MyGameManager::CutToRunCamera() {
  // The last level's finish is gone: a blend (or the run camera's damping) from there would show
  // empty ground for most of a second. The run camera starts afresh behind the player, shown at once.
  Engine::GameObject* run = ReferenceManager::SetupCameraGame();
  Engine::GameObject* main = ReferenceManager::mainCamera();
  Engine::CameraBrain* brain = main ? main->GetComponent<Engine::CameraBrain>() : nullptr;
  if (!run || !brain || !run->activeSelf()) return;
  run->SetActive(false);
  run->SetActive(true);
  const float blend = brain->defaultBlend;
  brain->defaultBlend = 0.0f;
  brain->ManualUpdate(0.0f);
  brain->defaultBlend = blend;
}

void MyGameManager::StartPlaying() {
  // A drag during the start-up frames would otherwise run a level that was never prepared.
  if (_GameState != GameState::PreGame || !_levelPrepared) return;
  _GameState = GameState::Game;
  if (ORV::PrototypeTemplate::IGameCoordinator* coordinator = Coordinator()) coordinator->StartLevel(LevelNumber);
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

ORV::PrototypeTemplate::IGameCoordinator* MyGameManager::Coordinator() const {
  // The framework's coordinator once it has started; scenes without the framework (tools, tests of
  // the flow) report nothing.
  ORV::PrototypeTemplate::TemplateGraph* graph = ORV::PrototypeTemplate::TemplateGraph::TryGet();
  return graph ? &graph->GameCoordinator() : nullptr;
}

void MyGameManager::EndGame() {
  _GameState = GameState::EndScreen;
  // The level's end goes to the framework as it is decided, with the claim as it stands (walls the
  // beaten enemy breaks afterwards raise what the player claims, not what was reported).
  if (ORV::PrototypeTemplate::IGameCoordinator* coordinator = Coordinator()) {
    const float score =
        static_cast<float>(ORV::PrototypeTemplate::Saturate(std::int64_t{CoinsThisLevel} * CoinsMultiplier));
    coordinator->EndLevel(std::make_shared<ORV::PrototypeTemplate::GameReport>(
        LevelNumber, score,
        LevelWon ? ORV::PrototypeTemplate::GameResultState::Win : ORV::PrototypeTemplate::GameResultState::Lose));
  }
  int next = 1;
  if (auto stored = StoredInt(levelIndexKey)) next = ORV::PrototypeTemplate::Saturate(std::int64_t{*stored} + 1);
  _dataManager->SetData(levelIndexKey, next);
  // The level's claim goes into the same write as the index: one save holds both or neither.
  _claimFixed = false;
  SetPendingClaim(ORV::PrototypeTemplate::Saturate(std::int64_t{CoinsThisLevel} * CoinsMultiplier));
  SaveProgress();
  OnStateChanged.Raise(_GameState);
}

void MyGameManager::SetPendingClaim(int claim) {
  _pendingClaim = std::max(claim, 0);
  if (_pendingClaim > 0) {
    _dataManager->SetData(pendingClaimKey, _pendingClaim);
  } else if (_dataManager->FindData(pendingClaimKey)) {
    _dataManager->RemoveData(pendingClaimKey);
  }
  _progressUnsaved = true;
}

void MyGameManager::BeginClaim(int claim) {
  if (_GameState != GameState::EndScreen || _claimFixed) return;
  _claimFixed = true;
  if (std::max(claim, 0) == _pendingClaim) return;
  SetPendingClaim(claim);
  SaveProgress();
}

void MyGameManager::AddCoinToTotal(int amount) {
  if (auto coins = StoredInt(coinsCountKey)) TotalCoins = *coins;
  TotalCoins = ORV::PrototypeTemplate::Saturate(std::int64_t{TotalCoins} + amount);
  _dataManager->SetData(coinsCountKey, TotalCoins);
  if (_pendingClaim > 0) SetPendingClaim(_pendingClaim - std::min(amount, _pendingClaim));
  _progressUnsaved = true;
}

void MyGameManager::SaveProgress() {
  if (!_dataManager) return;
  try {
    Engine::Ref<MyGameManager> self(this);
    _dataManager->SaveDataInBackground([self](const std::string& error) {
      MyGameManager* manager = self.Get();
      if (!manager) return;
      manager->_lastSaveFailed = !error.empty();
      if (error.empty()) return;
      manager->_progressUnsaved = true;  // the next save (or the quit) tries again
      Engine::Log::Warning("Progress could not be saved: " + error);
    });
    _progressUnsaved = false;
  } catch (const Engine::FileError& error) {
    // The progress stays in memory and goes out with the next save; a full disk must not stop a
    // level from ending or a claim from being banked. The program tells the player once; the log
    // has every failure.
    _lastSaveFailed = true;
    Engine::Log::Warning(std::string("Progress could not be saved: ") + error.what());
  }
}

bool MyGameManager::IsTypeGood(LimbType type) const {
  return std::find(currentGoodLimbs.begin(), currentGoodLimbs.end(), type) != currentGoodLimbs.end();
}

// Two good families or two bad ones give false; the order of the arguments does not matter.
bool MyGameManager::AreOppositesTypes(LimbType a, LimbType b) const { return IsTypeGood(a) != IsTypeGood(b); }

void MyGameManager::Update() {
  // Walls broken after the fight raise the multiplier: the saved claim follows until it is claimed.
  if (_GameState == GameState::EndScreen && !_claimFixed) {
    const int claim = ORV::PrototypeTemplate::Saturate(std::int64_t{CoinsThisLevel} * CoinsMultiplier);
    if (std::max(claim, 0) != _pendingClaim) {
      SetPendingClaim(claim);
      SaveProgress();
    }
  }
  if (Engine::Input::GetKeyDown(Engine::KeyCode::W)) Engine::Log::Info("Debug Win");
}

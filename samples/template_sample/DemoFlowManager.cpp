/*
 * Drives the sample from start-up through a repeating level cycle. Start wires the services and
 * waits for the coordinator's Ready, which lays out the first board. The game manager then calls
 * StartLevel and LevelWon or LevelLost, and the closing of the end window leads to LevelWonClosed
 * or LevelLoseClosed, which save and reset. The report in _current is filled along the way and
 * cleared by Reset.
 */
#include "samples/template_sample/DemoFlowManager.h"

#include <exception>
#include <memory>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "samples/template_sample/DemoCameraManager.h"
#include "samples/template_sample/DemoGameManager.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "samples/template_sample/DemoSounds.h"
#include "samples/template_sample/DemoUIManager.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/EventKitConfig.h"
#include "template/core/GameReport.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/InFlightPostsDrain.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "template/services/ICurrency.h"
#include "template/services/IDataManager.h"
#include "template/services/ILevel.h"

namespace ORV::PrototypeTemplate::Demo {

void DemoFlowManager::Start() {
  // A start-up that raises ends the run (the program stops its loop on it) with one line saying why.
  try {
    // The order matters: the sample's graph needs the framework's, and the windows and pools are
    // reached through the sample's graph. They must be ready before the coordinator's Init,
    // because Ready leads to Reset, which picks cubes and opens the menu.
    TemplateGraph::Init();
    DemoGraph::Init();
    DemoGraph::DemoUIManager().Init();
    DemoGraph::DemoPoolManager().Init();
    IGameCoordinator& coordinator = TemplateGraph::GameCoordinator();
    // Subscribed before Init, so a status raised while Init is still running is not missed.
    _coordinatorStatus = coordinator.OnStatusChanged().Subscribe(
        [this](GameCoordinatorInitializationStatus status) { GameCoordinatorStatusChanged(status); });
    // Before the coordinator's Init, so that at quit it runs before the sender stores what is unsent.
    InFlightPostsDrain::InstallForTemplateGraph();
    const std::string storeId = iosStoreId.empty() ? DeploymentSettings::InstalledIosStoreId() : iosStoreId;
    coordinator.Init(EventKitConfig::GetPrototypeConfig(this, TemplateGraph::DeviceManager(),
                                                        &TemplateGraph::MarketDistributionBehaviour(),
                                                        TemplateStartup::PrototypeKey, storeId));
  } catch (const std::exception& error) {
    _startupError = TemplateStartup::FailureLine(error);
    TemplateStartup::RecordFailure(error);  // the program stops its loop on it
  }
}

void DemoFlowManager::GameCoordinatorStatusChanged(GameCoordinatorInitializationStatus status) {
  _status = status;
  // Other statuses are just remembered; no board is laid out until Ready arrives.
  if (status == GameCoordinatorInitializationStatus::Ready) Reset();
}

void DemoFlowManager::Reset() {
  _current = DemoLevelReport{};
  DemoGraph::DemoGameManager().Reset();
  DemoGraph::DemoUIManager().OpenMenu();
}

void DemoFlowManager::StartLevel() {
  _current.levelId = DemoGraph::Level().Level();
  _current.startReported = true;
  TemplateGraph::GameCoordinator().StartLevel(_current.levelId);
  if (TutoWindow* tuto = DemoGraph::DemoUIManager()._tutoWindow.Get()) tuto->Close();
}

void DemoFlowManager::EndLevel(GameResultState result) {
  _current.levelId = DemoGraph::Level().Level();
  _current.endReported = true;
  _current.result = result;
  // The game manager counts the tap and sets the progression before it ends the level, so the
  // deciding tap is included: a win after four right cubes records 4 taps.
  _current.taps = DemoGraph::DemoGameManager().Count();
  _current.progression = DemoGraph::Level().Progression();
  TemplateGraph::GameCoordinator().EndLevel(std::make_shared<GameReport>(_current.levelId, 0.0f, result));
  _onLevelEnded.Raise(result);
}

void DemoFlowManager::LevelWon() {
  // The result is reported and OnLevelEnded raised before the window opens, so the level counts as
  // ended even if the run stops with the window still open.
  EndLevel(GameResultState::Win);
  PlayDemoSound(DemoSound::Win);
  DemoGraph::DemoUIManager().OpenWinWindow();
  DemoGraph::DemoCameraManager().ZoomIn();
}

void DemoFlowManager::LevelLost() {
  EndLevel(GameResultState::Lose);
  PlayDemoSound(DemoSound::Lose);
  DemoGraph::DemoUIManager().OpenLoseWindow();
  DemoGraph::DemoCameraManager().ZoomIn();
}

void DemoFlowManager::EndWindowStartClose() { DemoGraph::DemoCameraManager().ZoomOut(); }

void DemoFlowManager::LevelWonClosed() {
  // The counter moves before the save, so the store holds the level to play next, not the one just
  // won.
  DemoGraph::Level().LevelUp();
  SaveProgress();
  FinishLevel();
}

void DemoFlowManager::LevelLoseClosed() {
  DemoGraph::Level().ResetCurrentLevel();
  SaveProgress();
  FinishLevel();
}

void DemoFlowManager::SaveProgress() {
  try {
    // File errors stop here, so FinishLevel still runs; other exceptions pass through to the
    // caller.
    DemoGraph::ProtoDataManager().SaveData();
  } catch (const Engine::FileError& error) {
    // A disk that takes no write: the level still ends and the next one follows; the program
    // says at its end that nothing was kept.
    Engine::Log::Warning(std::string("The demo's progress could not be saved: ") + error.what());
  }
}

void DemoFlowManager::FinishLevel() {
  // The after values are read once the counter has moved: winning level 3 gives levelId 3 and
  // levelAfter 4 if LevelUp adds one. Listeners get this copy before Reset clears _current and
  // lays out the next board.
  DemoLevelReport report = _current;
  report.levelAfter = DemoGraph::Level().Level();
  report.currencyAfter = DemoGraph::Currency().Value();
  _onLevelReported.Raise(report);
  Reset();
}

}  // namespace ORV::PrototypeTemplate::Demo

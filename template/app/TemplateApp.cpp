#include "template/app/TemplateApp.h"

#include <cstdio>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/window/WindowPresenter.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"

namespace ORV::PrototypeTemplate {
namespace {

Engine::WindowOptions WindowOf(const GameIdentity& game) {
  if (game.window) return *game.window;
  Engine::WindowOptions window;
  window.title = game.name;
  window.width = 540;
  window.height = 960;
  return window;
}

}  // namespace

TemplateApp::TemplateApp(Engine::AppOptions options, GameIdentity game)
    : _options(std::move(options)), _game(std::move(game)) {
  // The name becomes a folder and a file name: one plain name, never a path out of the data home.
  if (_game.name.empty() || _game.name == "." || _game.name == ".." ||
      _game.name.find_first_of("/\\") != std::string::npos || _game.name.find('\0') != std::string::npos)
    throw TemplateAppError("the game's name \"" + _game.name +
                               "\" cannot name its data folder: give GameIdentity a plain name (say tap-race)",
                           2);
  // The kit talks from the first frames: the HTTP library opens meanwhile.
  Engine::HttpClient::Preload();
  // Checked before anything starts, so that a bad file stops the program with nothing begun.
  std::optional<DeploymentSettings> settings;
  const std::filesystem::path settingsPath = _options.config ? std::filesystem::path(*_options.config) : _game.settings;
  // A game's settings are where its build put them (or --config): the repository's advice does not apply.
  if (std::error_code error; !std::filesystem::exists(settingsPath, error))
    throw TemplateAppError(_game.name + ": bad deployment settings: " + settingsPath.string() +
                               ": no such file; give the game's settings file with --config FILE",
                           2);
  try {
    settings = DeploymentSettings::Load(settingsPath);
  } catch (const DeploymentSettingsError& error) {
    throw TemplateAppError(_game.name + ": bad deployment settings: " + error.what(), 2);
  }
  // The folder is named after the game even when the options were parsed under another name.
  _options.program = _game.name;
  _loop = std::make_unique<Engine::GameLoop>(_options);
  DeploymentSettings::Install(_loop->runtime(), std::move(*settings));
  _console.emplace(Engine::ConsoleSink::ForStderr(_options.TerminalLevel()));
  try {
    _logFile =
        std::make_shared<Engine::FileSink>((Engine::Files::PersistentDataPath() / (_game.name + ".log")).string());
    _file.emplace(_logFile);
    if (!_logFile->ok())
      std::fprintf(stderr, "%s: cannot write the log file %s\n", _game.name.c_str(), _logFile->path().c_str());
  } catch (const Engine::FileError&) {
    // The framework's start-up meets the same folder, says why and ends the run.
  }
  Engine::PresentInWindowOrHeadless(*_loop, _options, WindowOf(_game));
  if (_game.startFramework) {
    TemplateGraph& graph = TemplateStartup::CreateBootstrap(scene());
    _starter = &graph.gameObject().AddComponent<TemplateStartupBehaviour>();
    _starter->appKey = _game.appKey;
  }
}

TemplateApp::~TemplateApp() {
  _file.reset();
  _console.reset();
  _loop.reset();
  // No exit handler may run while the HTTP library is still being mapped on its helper thread.
  Engine::HttpClient::FinishPreload();
}

int TemplateApp::Main(Engine::AppOptions options, GameIdentity game,
                      const std::function<std::function<bool()>(TemplateApp&)>& build) {
  const std::string name = game.name;
  try {
    TemplateApp app(std::move(options), std::move(game));
    std::function<bool()> done = build ? build(app) : std::function<bool()>();
    return app.Run(std::move(done)).exitCode;
  } catch (const TemplateAppError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    Engine::HttpClient::FinishPreload();
    return error.exitCode();
  } catch (const std::exception& error) {
    // The game's own build (a file it reads, a link it forgot) raised: one line, not an abort.
    std::fprintf(stderr, "%s: the game could not be built: %s\n", name.c_str(), error.what());
    Engine::HttpClient::FinishPreload();
    return 1;
  }
}

Engine::Scene& TemplateApp::scene() { return _loop->runtime().scene(); }

std::optional<std::filesystem::path> TemplateApp::logFile() const {
  if (!_logFile || !_logFile->ok()) return std::nullopt;
  return std::filesystem::path(_logFile->path());
}

GameCoordinatorInitializationStatus TemplateApp::status() const {
  if (_starter) return _starter->status();
  if (TemplateGraph::TryGet()) return TemplateGraph::GameCoordinator().GetStatus();
  return GameCoordinatorInitializationStatus::Idle;
}

IGameCoordinator& TemplateApp::coordinator() const { return TemplateGraph::GameCoordinator(); }

Engine::LoopResult TemplateApp::Run(std::function<bool()> done) {
  _loop->SetStopCondition([done = std::move(done)] { return TemplateStartup::Failure() || (done && done()); });
  Engine::LoopResult result = _loop->Run();
  if (const auto failure = TemplateStartup::Failure()) {
    std::fprintf(stderr, "%s: the framework did not start: %s\n", _game.name.c_str(), failure->c_str());
    if (result.exitCode == 0) result.exitCode = 1;
  } else if (Engine::Files::ReportFailedWrites(_game.name.c_str()) && result.exitCode == 0) {
    result.exitCode = 1;
  }
  return result;
}

}  // namespace ORV::PrototypeTemplate

#pragma once
// A game's start-up on the framework, in one call: everything a program does before it builds its
// scene, and the run after it.
//
//   int main(int argc, char** argv) {
//     auto parsed = Engine::ParseAppOptions(argc, argv, "tap-race", "Tap ten times in four seconds.");
//     if (!parsed.options) return parsed.exitCode;
//     return TemplateApp::Main(*parsed.options, {"tap-race", "tap_race", "config/deployment.json"},
//                              [](TemplateApp& app) { /* build the scene in app.scene() */ return StopWhen; });
//   }
//
// The framework starts four frames into the run with the game's app key; a start-up that raises
// stops the run, and the program ends with 1 and one line: the reason and what to do.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/app/GameLoop.h"
#include "engine/core/Connection.h"
#include "engine/log/Log.h"
#include "engine/options/AppOptions.h"
#include "engine/window/GlRenderer.h"
#include "template/core/EventSource.h"
#include "template/core/GameCoordinatorEnums.h"
#include "template/core/IGameCoordinator.h"

namespace ORV::PrototypeTemplate {

class TemplateStartupBehaviour;

/// Who the game is: what its start-up needs to know.
struct GameIdentity {
  /// The program's name, as it parsed its options with: its data folder ($XDG_DATA_HOME/<name>
  /// unless --data-dir), its log file (<name>.log there) and the start of its messages. A plain
  /// name: one with a slash, or "." or "..", is refused (TemplateAppError, exit code 2).
  std::string name;
  /// The game's key, "app_key" in every event the coordinator sends.
  std::string appKey;
  /// The deployment settings read when --config is not given.
  std::filesystem::path settings;
  /// The window (a headless run has none); by default a 540 × 960 portrait one titled by the name.
  std::optional<Engine::WindowOptions> window = {};
  /// True: the bootstrap starts the framework itself, four frames into the run. False: the game's
  /// own manager creates the bootstrap and starts the framework (as the framework's sample does),
  /// and records a failure with TemplateStartup::RecordFailure.
  bool startFramework = true;
};

/// A start-up that could not go on before the loop: the one line to print and the exit code.
class TemplateAppError : public std::runtime_error {
 public:
  TemplateAppError(const std::string& line, int exitCode) : std::runtime_error(line), _exitCode(exitCode) {}
  int exitCode() const { return _exitCode; }

 private:
  int _exitCode;
};

class TemplateApp {
 public:
  /// Reads the deployment settings (--config, else `game.settings`; a bad file raises
  /// TemplateAppError with exit code 2), makes the loop (data folder, seed, log level and tags
  /// from the options), installs the settings on it, shows the log on stderr from --log-level up
  /// (errors by default) and writes all of it to <name>.log in the data folder, opens a window
  /// unless --headless or none can be opened (options().headless then says which), and, when
  /// `game.startFramework`, puts the framework's bootstrap into the first scene.
  TemplateApp(Engine::AppOptions options, GameIdentity game);
  ~TemplateApp();
  TemplateApp(const TemplateApp&) = delete;
  TemplateApp& operator=(const TemplateApp&) = delete;

  /// Everything a main does: the start-up above, `build` (which builds the scene and returns the
  /// game's stop condition, or an empty one), then Run. Prints a start-up error as one line on
  /// stderr and returns the process exit code; what `build` raises is such an error too (exit 1).
  static int Main(Engine::AppOptions options, GameIdentity game,
                  const std::function<std::function<bool()>(TemplateApp&)>& build);

  Engine::GameLoop& loop() { return *_loop; }
  Engine::Scene& scene();
  const Engine::AppOptions& options() const { return _options; }
  const GameIdentity& game() const { return _game; }
  /// The log file, when it could be opened.
  std::optional<std::filesystem::path> logFile() const;

  /// The coordinator's status as the bootstrap saw it (Idle until the framework starts).
  GameCoordinatorInitializationStatus status() const;
  /// True once the coordinator reported Ready.
  bool ready() const { return status() == GameCoordinatorInitializationStatus::Ready; }
  /// The framework's coordinator; raises as TemplateGraph does before the framework started.
  IGameCoordinator& coordinator() const;

  /// Runs frames until `done` (checked after each frame), --seconds, a quit, a closed window or a
  /// start-up failure; the quit posts the events still waiting. The result's exit code is 1 when
  /// the framework did not start (its reason printed as "<name>: the framework did not start:
  /// <reason>") or when a save could not be written, else the loop's.
  Engine::LoopResult Run(std::function<bool()> done = {});

 private:
  Engine::AppOptions _options;
  GameIdentity _game;
  std::unique_ptr<Engine::GameLoop> _loop;
  std::optional<Engine::ScopedLogSink> _console;
  std::shared_ptr<Engine::FileSink> _logFile;
  std::optional<Engine::ScopedLogSink> _file;
  TemplateStartupBehaviour* _starter = nullptr;
};

}  // namespace ORV::PrototypeTemplate

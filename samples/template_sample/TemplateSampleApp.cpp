#include "samples/template_sample/TemplateSampleApp.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/GameLoop.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/window/WindowPresenter.h"
#include "kit/event/EventSender.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoScene.h"
#include "samples/template_sample/DemoSounds.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/services/SoundManagerImpl.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

constexpr int kDefaultHeadlessLevels = 4;
// In the data folder, rewritten by every run.
constexpr const char* kLogFileName = "template-sample.log";

// Checked before anything starts; installed on the loop's runtime once it exists.
std::optional<DeploymentSettings> LoadDeploymentSettings(const Engine::AppOptions& options) {
  std::filesystem::path config = DeploymentSettings::DefaultPath;
  if (options.config)
    config = *options.config;
  else if (!std::filesystem::exists(config))
    config = std::filesystem::path(TEMPLATE_SAMPLE_SOURCE_DIR) / config;
  try {
    return DeploymentSettings::Load(config);
  } catch (const DeploymentSettingsError& error) {
    std::fprintf(stderr, "template-sample: bad deployment settings: %s\n", error.what());
    return std::nullopt;
  }
}

// The counters line only: delivery itself goes through the coordinator's interface.
const Kit::EventKit::EventSender* Sender() {
  if (!TemplateGraph::TryGet()) return nullptr;
  auto* coordinator = dynamic_cast<GameCoordinatorImpl*>(&TemplateGraph::GameCoordinator());
  return coordinator ? coordinator->EventSender() : nullptr;
}

void PrintEventCounters() {
  const auto* sender = Sender();
  if (!sender) return;
  const auto& c = sender->counters();
  std::printf("events: %lld accepted, %lld delivered, %lld stored offline, %lld returned to the store, %lld dropped\n",
              static_cast<long long>(c.accepted), static_cast<long long>(c.delivered),
              static_cast<long long>(c.storedOffline), static_cast<long long>(c.returnedToStore),
              static_cast<long long>(c.dropped()));
}

const char* ResultName(GameResultState result) {
  switch (result) {
    case GameResultState::Win:
      return "Win";
    case GameResultState::Lose:
      return "Lose";
    case GameResultState::Undefined:
      break;
  }
  return "Undefined";
}

void PrintLevel(int number, const DemoLevelReport& r) {
  std::string reports;
  if (r.startReported) reports += "StartLevel(" + std::to_string(r.levelId) + ")";
  if (r.endReported) {
    if (!reports.empty()) reports += " then ";
    reports += "EndLevel(" + std::to_string(r.levelId) + ", " + ResultName(r.result) + ")";
  }
  std::printf("level %d %s: coordinator %s; taps %d, progression %.2f; level counter %d, currency %d\n", number,
              r.result == GameResultState::Win ? "won" : "lost", reports.c_str(), r.taps, r.progression, r.levelAfter,
              r.currencyAfter);
  std::fflush(stdout);
}

}  // namespace

int RunTemplateSample(Engine::AppOptions options, TemplateSampleOptions sample) {
  Engine::HttpClient::Preload();  // the kit talks from the first frames
  auto settings = LoadDeploymentSettings(options);
  if (!settings) return 2;
  Engine::GameLoop loop(options);
  Engine::Runtime& runtime = loop.runtime();
  DeploymentSettings::Install(runtime, std::move(*settings));
  // The terminal shows errors only, unless --verbose; the log file in the data folder has it all.
  if (options.verbose) Engine::Log::SetMinimumLevel(Engine::LogLevel::Verbose);
  Engine::ScopedLogSink console(
      Engine::ConsoleSink::ForStderr(options.verbose ? Engine::LogLevel::Verbose : Engine::LogLevel::Error));
  std::shared_ptr<Engine::FileSink> logFile;
  std::optional<Engine::ScopedLogSink> file;
  try {
    logFile = std::make_shared<Engine::FileSink>((Engine::Files::PersistentDataPath() / kLogFileName).string());
    file.emplace(logFile);
    if (!logFile->ok())
      std::fprintf(stderr, "template-sample: cannot write the log file %s\n", logFile->path().c_str());
  } catch (const Engine::FileError& error) {
    // The framework's start-up meets the same folder, says why and ends the run.
    std::fprintf(stderr, "template-sample: no log file: %s\n", error.what());
  }
  Engine::WindowOptions window;
  window.title = "Template sample";
  window.width = 540;
  window.height = 960;
  Engine::PresentInWindowOrHeadless(loop, options, window);
  if (options.headless && !options.seconds && !options.levels) options.levels = kDefaultHeadlessLevels;
  // Sound in a window only (a headless run never opens SDL's audio): the saved switch, --mute for
  // this run, M to toggle.
  std::unique_ptr<SoundManagerImpl> sound;
  Engine::ScopedConnection soundKey;
  if (!options.headless) {
    try {
      LoadDemoSounds(DemoSoundsFolder());
      sound = std::make_unique<SoundManagerImpl>(options.mute);
      soundKey = sound->WatchToggleKey();
      Engine::Audio::Current().OpenOutput();
    } catch (const Engine::AudioError& error) {
      std::fprintf(stderr, "template-sample: sounds not loaded, playing silently: %s\n", error.what());
    }
  }

  DemoSceneOptions sceneOptions;
  sceneOptions.bot = options.headless || sample.bot;
  DemoSceneParts parts = BuildDemoScene(runtime.scene(), sceneOptions);
  // A level counts as played when it ends, as the coordinator is told, even if the run stops
  // before its window closes; its line is printed once the window has closed and the store is saved.
  int played = 0, won = 0, reported = 0;
  bool lastLevelEnd = false;
  Engine::ScopedConnection ends = parts.flow->OnLevelEnded().Subscribe([&](GameResultState result) {
    ++played;
    if (result == GameResultState::Win) ++won;
  });
  Engine::ScopedConnection reports = parts.flow->OnLevelReported().Subscribe([&](const DemoLevelReport& report) {
    ++reported;
    PrintLevel(reported, report);
    if (options.levels && reported == *options.levels) lastLevelEnd = true;
  });
  loop.SetStopCondition([&] {
    // The start-up runs within the first frame: not Ready after it means it raised.
    if (!parts.flow->startupError().empty() || parts.flow->status() != GameCoordinatorInitializationStatus::Ready)
      return true;
    // Once the last level has been saved the run ends: the quit posts its events and waits for
    // their answers (a bounded wait; what is not confirmed is stored for the next run).
    return lastLevelEnd;
  });
  Engine::LoopResult result = loop.Run();
  PrintEventCounters();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "template-sample: %d levels played, %d won, %d lost; %llu frames, %.2f s of game time in %.2f s",
                played, won, played - won, static_cast<unsigned long long>(result.frames), result.gameSeconds,
                result.wallSeconds);
  std::printf("%s\n", summary);
  Engine::Log::Write(Engine::LogLevel::Normal, summary);
  if (logFile && logFile->ok()) std::printf("full log: %s\n", logFile->path().c_str());
  if (parts.flow->status() != GameCoordinatorInitializationStatus::Ready) {
    // The start-up raised: not a successful run, and the last line says why.
    const std::string& why = parts.flow->startupError();
    std::fprintf(stderr, "template-sample: the framework did not start%s%s\n", why.empty() ? "" : ": ", why.c_str());
    return result.exitCode != 0 ? result.exitCode : 1;
  }
  if (Engine::Files::ReportFailedWrites("template-sample") && result.exitCode == 0) return 1;
  return result.exitCode;
}

}  // namespace ORV::PrototypeTemplate::Demo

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
#include "kit/event/DeliverySummary.h"
#include "kit/event/EventSender.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoScene.h"
#include "samples/template_sample/DemoSounds.h"
#include "template/app/TemplateApp.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "template/services/SoundManagerImpl.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

constexpr int kDefaultHeadlessLevels = 4;

// --config, else config/deployment.json in the working folder, else the source tree's.
std::filesystem::path DefaultSettings() {
  const std::filesystem::path config = DeploymentSettings::DefaultPath;
  return std::filesystem::exists(config) ? config : std::filesystem::path(TEMPLATE_SAMPLE_SOURCE_DIR) / config;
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
  std::printf("%s\n", ORV::Kit::EventKit::DeliverySummary(c, sender->EventUrl(), sender->PersistedCount()).c_str());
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

int RunTemplateSample(Engine::AppOptions parsed, TemplateSampleOptions sample) {
  // The sample's flow manager starts the framework itself, as the framework's sample level does.
  GameIdentity game{.name = "template-sample",
                    .appKey = TemplateStartup::PrototypeKey,
                    .settings = DefaultSettings(),
                    .window = {},
                    .startFramework = false};
  std::optional<TemplateApp> app;
  try {
    app.emplace(parsed, game);
  } catch (const TemplateAppError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return error.exitCode();
  }
  Engine::AppOptions options = app->options();
  Engine::Runtime& runtime = app->loop().runtime();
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
  // A start-up that raised stops the run and ends it with its reason. Once the last level has been
  // saved the run ends: the quit posts its events and waits for their answers (a bounded wait;
  // what is not confirmed is stored for the next run).
  Engine::LoopResult result = app->Run([&] { return lastLevelEnd; });
  PrintEventCounters();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "template-sample: %d levels played, %d won, %d lost; %llu frames, %.2f s of game time in %.2f s",
                played, won, played - won, static_cast<unsigned long long>(result.frames), result.gameSeconds,
                result.wallSeconds);
  std::printf("%s\n", summary);
  Engine::Log::Write(Engine::LogLevel::Normal, summary);
  if (const auto log = app->logFile()) std::printf("full log: %s\n", log->c_str());
  return result.exitCode;
}

}  // namespace ORV::PrototypeTemplate::Demo

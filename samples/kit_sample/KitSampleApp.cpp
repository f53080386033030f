#include "samples/kit_sample/KitSampleApp.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/app/GameLoop.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/window/WindowPresenter.h"
#include "kit/event/EventSender.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "samples/kit_sample/EventGraph.h"
#include "samples/kit_sample/KitSampleBot.h"
#include "samples/kit_sample/KitSampleScene.h"
#include "samples/kit_sample/KitSampleSettings.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

// After the tester's last step, how long the run waits for its events to be posted before it quits.
constexpr double kSettleSeconds = 3.0;

std::optional<KitSampleSettings> LoadSettings(const Engine::AppOptions& options) {
  std::filesystem::path config = KitSampleSettings::DefaultPath;
  if (options.config)
    config = *options.config;
  else if (!std::filesystem::exists(config))
    config = std::filesystem::path(KIT_SAMPLE_SOURCE_DIR) / config;
  try {
    return KitSampleSettings::Load(config);
  } catch (const KitSampleSettingsError& error) {
    std::fprintf(stderr, "kit-sample: bad kit sample settings: %s\n", error.what());
    return std::nullopt;
  }
}

bool Settled(const EventSender* sender) {
  return !sender || (sender->PendingCount() == 0 && sender->InFlightCount() == 0 && !sender->SendJobScheduled());
}

}  // namespace

int RunKitSample(Engine::AppOptions options, KitSampleOptions sample) {
  Engine::HttpClient::Preload();  // the kit talks from the first frames
  const std::optional<KitSampleSettings> settings = LoadSettings(options);
  if (!settings) return 2;
  Engine::Log::AddSink(Engine::ConsoleSink::ForStderr(options.TerminalLevel(Engine::LogLevel::Normal)));
  Engine::GameLoop loop(options);
  Engine::Runtime& runtime = loop.runtime();
  Engine::WindowOptions window;
  window.title = "Kit sample";
  window.width = 540;
  window.height = 960;
  Engine::PresentInWindowOrHeadless(loop, options, window);

  KitSampleParts parts = BuildKitSampleScene(runtime.scene(), *settings, options.headless || sample.bot);
  const EventGraph* graph = parts.graph;
  const bool untilDone = parts.bot && !options.seconds;
  {
    std::optional<double> doneAt;
    loop.SetStopCondition([&parts, graph, doneAt, untilDone]() mutable {
      // The graph wires the kit when the scene is built: no sender means the wiring raised.
      if (!graph->Sender()) return true;
      if (!untilDone || !parts.bot->done()) return false;
      if (!doneAt) doneAt = Engine::Time::time();
      return Settled(graph->Sender().get()) || Engine::Time::time() - *doneAt >= kSettleSeconds;
    });
  }
  Engine::LoopResult result = loop.Run();
  if (const EventSender* sender = graph->Sender().get()) {
    const auto& c = sender->counters();
    std::printf(
        "events: %lld accepted, %lld delivered, %lld stored offline, %lld returned to the store, %lld dropped (%lld by "
        "an interceptor)\n",
        static_cast<long long>(c.accepted), static_cast<long long>(c.delivered),
        static_cast<long long>(c.storedOffline), static_cast<long long>(c.returnedToStore),
        static_cast<long long>(c.dropped()), static_cast<long long>(c.droppedInterceptorError));
  }
  if (const auto* pinger = graph->Pinger().get())
    std::printf("pings: %d sent, %s\n", pinger->pingsSent(), pinger->IsPinging() ? "still pinging" : "stopped");
  std::printf("kit-sample: %llu frames, %.2f s of game time in %.2f s (%s)\n",
              static_cast<unsigned long long>(result.frames), result.gameSeconds, result.wallSeconds,
              options.headless ? "headless" : "window");
  if (!graph->Sender()) {
    // The wiring raised (the log says what): not a successful run.
    std::fprintf(stderr, "kit-sample: the kit could not be wired\n");
    return result.exitCode != 0 ? result.exitCode : 1;
  }
  if (Engine::Files::ReportFailedWrites("kit-sample") && result.exitCode == 0) return 1;
  return result.exitCode;
}

}  // namespace ORV::Kit::EventKit::Demo

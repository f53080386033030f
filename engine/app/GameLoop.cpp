#include "engine/app/GameLoop.h"

#include <atomic>
#include <chrono>
#include <csignal>

#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

namespace Engine {
namespace {

// A signal cannot be told which runtime to stop: the loop that installs the handler names its own.
std::atomic<Runtime*> gInterruptTarget{nullptr};
static_assert(std::atomic<Runtime*>::is_always_lock_free, "the signal handler reads it");

void OnInterrupt(int) {
  if (Runtime* runtime = gInterruptTarget.load()) runtime->Interrupt();
}

}  // namespace

GameLoop::GameLoop(const AppOptions& options) : _options(options) {
  _runtime = std::make_unique<Runtime>();
  _runtime->isPlaying = true;
  _driver = std::make_unique<FrameDriver>(*_runtime, std::make_unique<Presenter>());
  if (options.dataDir) Files::SetPersistentDataPath(*options.dataDir);  // the runtime's, now current
  // Without --data-dir the folder is named after the program: each program keeps its own saves.
  if (!options.program.empty()) Files::SetProgramName(options.program);
  if (options.seed) Random::InitState(*options.seed);
  // The runtime's log keeps what the terminal is to show (--log-level, --verbose) and the tags
  // asked for (--log-tags); files and sinks of the program still get every Normal line.
  LogSinks& log = Log::Current();
  if (IsBelow(options.TerminalLevel(), log.minimumLevel())) log.SetMinimumLevel(options.TerminalLevel());
  if (!options.logTags.empty()) log.SetTagFilter(options.logTags);
  gInterruptTarget.store(_runtime.get());
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  // Past a file-size limit the kernel kills the process by default; ignored, the write fails with
  // EFBIG and the save reports it, keeping the old file.
  Files::SurviveFileSizeLimit();
}

GameLoop::~GameLoop() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // SIGXFSZ stays ignored: the program still writes its last lines and files after the loop.
  gInterruptTarget.store(nullptr);
  _driver.reset();
  _runtime.reset();
}

LoopResult GameLoop::Run() {
  using SteadyClock = std::chrono::steady_clock;
  LoopResult result;
  const auto started = SteadyClock::now();
  if (_options.screenshot && _options.at) _driver->ScheduleScreenshot(*_options.screenshot, *_options.at);
  for (;;) {
    if (_runtime->interrupted()) {
      Log::Info("Interrupted: quitting");
      break;
    }
    if (!_driver->Step()) break;
    ++result.frames;
    if (auto taken = _driver->screenshotResult()) {
      if (!*taken) result.exitCode = 1;
      break;
    }
    const double now = _runtime->clock().time();
    if (_options.seconds && now + 1e-9 >= *_options.seconds) break;
    if (_done && _done()) break;
    if (_runtime->quitRequested) break;
  }
  Application::Quit();
  // What the game saved, at the quit too, is on disk before the loop is said to be done.
  Files::FlushWrites();
  result.gameSeconds = _runtime->clock().time();
  result.wallSeconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
  return result;
}

}  // namespace Engine

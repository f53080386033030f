#include "template/core/InFlightPostsDrain.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace ORV::PrototypeTemplate {
namespace {

using Clock = std::chrono::steady_clock;

// Tells whether the runtime is inside Frame: set by the first phase, cleared by the last.
struct FrameWatch {
  bool inFrame = false;
};

}  // namespace

void InFlightPostsDrain::Install(InFlightCounter inFlight, double maximumSeconds) {
  Engine::Runtime& runtime = Engine::Runtime::Current();
  auto watch = std::make_shared<FrameWatch>();
  runtime.AddSystem(Engine::FramePhase::Input, watch.get(), [watch] { watch->inFrame = true; });
  runtime.AddSystem(Engine::FramePhase::Render, watch.get(), [watch] { watch->inFrame = false; });
  Engine::Application::AddQuitListener([&runtime, watch, inFlight = std::move(inFlight), maximumSeconds] {
    if (inFlight() == 0) return;
    if (watch->inFrame) {
      Engine::Log::Warning("Quit asked during a frame: events in flight are stored without waiting for answers");
      return;
    }
    if (!Drain(runtime, inFlight, maximumSeconds))
      Engine::Log::Info("Quit: " + std::to_string(inFlight()) +
                        " events still unconfirmed after the wait; they are stored for the next run");
  });
}

bool InFlightPostsDrain::Drain(Engine::Runtime& runtime, const InFlightCounter& inFlight, double maximumSeconds) {
  const auto started = Clock::now();
  const auto deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maximumSeconds));
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  auto last = started;
  while (inFlight() > 0) {
    const auto due = std::min(last + step, deadline);
    std::this_thread::sleep_until(due);
    const auto now = Clock::now();
    if (now >= deadline) break;
    runtime.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  return inFlight() == 0;
}

}  // namespace ORV::PrototypeTemplate

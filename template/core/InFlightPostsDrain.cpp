/*
 * Holds a quit back while event posts are still unanswered. Install ties a counter and a time
 * limit to a quit listener; at quit the listener asks the counter and, outside a frame, hands over
 * to Drain, which has the frame driver run frames until the count is 0 or the time is up.
 * InstallForTemplateGraph goes the same way with a counter that reads the coordinator.
 */
#include "template/core/InFlightPostsDrain.h"

#include <string>

#include "engine/app/FrameDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateGraph.h"

namespace ORV::PrototypeTemplate {

void InFlightPostsDrain::Install(InFlightCounter inFlight, double maximumSeconds) {
  Engine::Runtime& runtime = Engine::Runtime::Current();
  // Lives as long as the runtime, the only thing it refers to.
  Engine::Application::AddQuitListener([&runtime, inFlight = std::move(inFlight), maximumSeconds] {
    // Asked first, so a quit with nothing in flight gives no warning, even from inside a frame.
    if (inFlight() == 0) return;
    if (runtime.inFrame()) {
      Engine::Log::Warning("Quit asked during a frame: events in flight are stored without waiting for answers");
      return;
    }
    if (!Drain(runtime, inFlight, maximumSeconds))
      Engine::Log::Info("Quit: " + std::to_string(inFlight()) +
                        " events still unconfirmed after the wait; they are stored for the next run");
  }).Release();
}

void InFlightPostsDrain::InstallForTemplateGraph(double maximumSeconds) {
  // The graph is looked up at each count, so this may be installed before TemplateGraph::Init.
  Install([] { return TemplateGraph::TryGet() ? TemplateGraph::GameCoordinator().EventsInFlight() : std::size_t{0}; },
          maximumSeconds);
}

bool InFlightPostsDrain::Drain(Engine::Runtime& runtime, const InFlightCounter& inFlight, double maximumSeconds) {
  Engine::FrameDriver* driver = runtime.driver();
  if (!driver) {
    Engine::Log::Warning("Quit: no frame driver runs this runtime, so events in flight cannot be waited for");
    return inFlight() == 0;
  }
  // The driver's pacing keeps game time within wall time while the posts are in flight.
  return driver->RunWhile([&] { return inFlight() > 0; }, maximumSeconds);
}

}  // namespace ORV::PrototypeTemplate

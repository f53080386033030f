#pragma once
// At quit, gives the events a last chance to leave: the pending ones are posted at once (the quiet
// period is not waited for), then the runtime's frame driver keeps running frames (game time held
// to wall time) while any post is in flight, for at most 2 s of real time. Whatever is still not
// confirmed afterwards (or could not be posted: offline, a failed post) is stored by the event
// sender's own quit listener, which must come after this one (install this first).

#include <cstddef>
#include <functional>

namespace Engine {
class Runtime;
}

namespace ORV::PrototypeTemplate {

class InFlightPostsDrain {
 public:
  static constexpr double MaximumSeconds = 2.0;
  /// Counts the events whose post is in flight (0 when there is no sender).
  using InFlightCounter = std::function<std::size_t()>;

  /// Posts the waiting events now (nothing when there is no sender).
  using Flusher = std::function<void()>;

  /// Adds the quit listener to the current runtime. A quit asked from inside a frame (a component
  /// calling Application::Quit) cannot run frames: it skips the flush and the wait with a warning.
  static void Install(Flusher flush, InFlightCounter inFlight, double maximumSeconds = MaximumSeconds);
  /// The same for the coordinator of the registered TemplateGraph (looked up at quit).
  static void InstallForTemplateGraph(double maximumSeconds = MaximumSeconds);
  /// Runs frames of `runtime` through its frame driver while `inFlight()` > 0, at most
  /// `maximumSeconds` of real time; true when nothing was left in flight.
  static bool Drain(Engine::Runtime& runtime, const InFlightCounter& inFlight, double maximumSeconds);
};

}  // namespace ORV::PrototypeTemplate

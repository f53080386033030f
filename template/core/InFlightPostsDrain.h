#pragma once
// At quit, gives the posts already on the wire a last chance: the runtime's frame driver keeps
// running frames (game time held to wall time) while any post is in flight, for at most 2 s of
// real time. The event sender's own quit listener, which must come after this one (install this
// first), then posts the events still pending (without frames) and stores whatever is not
// confirmed.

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

  /// Adds the quit listener to the current runtime. A quit asked from inside a frame (a component
  /// calling Application::Quit) cannot run frames: it skips the wait with a warning.
  static void Install(InFlightCounter inFlight, double maximumSeconds = MaximumSeconds);
  /// The same for the coordinator of the registered TemplateGraph (looked up at quit).
  static void InstallForTemplateGraph(double maximumSeconds = MaximumSeconds);
  /// Runs frames of `runtime` through its frame driver while `inFlight()` > 0, at most
  /// `maximumSeconds` of real time; true when nothing was left in flight.
  static bool Drain(Engine::Runtime& runtime, const InFlightCounter& inFlight, double maximumSeconds);
};

}  // namespace ORV::PrototypeTemplate

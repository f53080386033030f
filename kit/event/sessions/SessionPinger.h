#pragma once

namespace ORV::Kit::EventKit::Sessions {

/// Tells the session service, at a fixed rhythm, that this installation is running.
class SessionPinger {
 public:
  virtual ~SessionPinger() = default;
  /// Stops a running loop, then starts a new one whose first ping leaves within the call.
  virtual void StartPing() = 0;
  /// Stops the loop; a ping in flight is let finish and its answer ignored.
  virtual void StopPing() = 0;
};

}  // namespace ORV::Kit::EventKit::Sessions

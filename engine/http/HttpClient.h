#pragma once
// The platform's HTTP client: transfers run inside it and advance only when Poll() is called, once
// per frame. Poll never waits on the network, so a slow or silent server never stalls a frame.
//
// As a runtime service (`runtime.Service<Engine::HttpClient>()`) it polls itself in the frame's
// network phase and holds game time to wall time while a transfer is in flight. Built standalone
// (`HttpClient client;`), the owner calls Poll() itself.
//
// Redirects are never followed: a 3xx answer ends the transfer as it is (its code, headers and
// body; neither a network nor an HTTP error), and the caller decides what it means.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Connection.h"

namespace Engine {

class HttpRequest;
class Runtime;

class HttpClient {
 public:
  /// Starts opening the HTTP library on a helper thread, for a program that will talk to the network
  /// (the first client otherwise opens it itself, in the frame that needs it). Safe to call often.
  static void Preload();
  /// Waits until a preload's helper thread has finished (at once when none was started). A program
  /// calls it before it returns from main, so that no exit handler runs while that thread is
  /// still mapping libraries.
  static void FinishPreload();

  /// A standalone client; the owner calls Poll(). Without the HTTP library every transfer it is
  /// given ends at once with a network error saying so (logged once, when the client is made).
  HttpClient();
  /// A client that polls in `runtime`'s network phase and holds real time while transfers run.
  explicit HttpClient(Runtime& runtime);
  /// Aborts every transfer still in flight (their requests end aborted) and leaves the runtime.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts the transfer of `request`, which must stay alive or be aborted/destroyed (both safe).
  /// Raises std::logic_error when it was already sent, aborted or disposed of; a URL the client
  /// cannot use (bad scheme, say) ends the request at the next Poll with a network error.
  void Send(HttpRequest& request);
  /// Advances every transfer without waiting and finishes the ones that ended. Well under a
  /// millisecond; does nothing when no transfer is in flight.
  void Poll();
  /// Transfers sent and not yet done.
  std::size_t InFlightCount() const { return _inFlight.size(); }
  /// Waits up to `seconds` of wall time on the network for a transfer in flight to end, advancing
  /// transfers but finishing none (the next Poll does); true when one has ended (or none is in
  /// flight). What a paced loop waits on instead of sleeping a whole frame.
  bool WaitForAnswer(double seconds);

 private:
  friend class HttpRequest;

  void Detach(HttpRequest& request);
  void Complete(HttpRequest& request, int curlResult);
  void Configure(HttpRequest& request);

  void* _multi = nullptr;       // null when the HTTP library could not be opened
  std::string _unavailable;     // why, then
  Runtime* _runtime = nullptr;  // the runtime it serves, if any
  std::vector<HttpRequest*> _inFlight;
  ScopedConnection _poll, _hold;
};

}  // namespace Engine
